/*
 * Builds and sends the phone messages. notice_body fills placeholders through json_escaped, which
 * checks UTF-8 sequence by sequence. address_for_log and address_problem cut an address after its
 * scheme and at its first '/', '?' or '#'. send queues bodies under a mutex, and a detached thread
 * posts them one at a time, logging only changes between failing and succeeding.
 */
#include "app/notice.h"

#include <cstdio>
#include <thread>

namespace vxmr::app {
namespace {

// The length of the UTF-8 sequence that starts text at i, 0 when it is none
// (a stray continuation byte, an overlong or cut-off sequence, a surrogate).
size_t utf8_length(std::string_view text, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = b(i);
  // The lead byte sets the length: (0xE4 >> 4) == 0xE gives 3, while a byte 10xxxxxx or 11111xxx
  // gives 0.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  }
  if (n == 2 && c < 0xC2) return 0;
  // After 0xE0, a second byte below 0xA0 is overlong; after 0xED, one from 0xA0 up encodes a
  // UTF-16 surrogate.
  if (n == 3 && ((c == 0xE0 && b(i + 1) < 0xA0) || (c == 0xED && b(i + 1) >= 0xA0))) return 0;
  // 0xF0 followed by a byte below 0x90 is overlong; a lead above 0xF4, or 0xF4 followed by 0x90 or
  // more, lies past U+10FFFF.
  if (n == 4 && ((c == 0xF0 && b(i + 1) < 0x90) || c > 0xF4 || (c == 0xF4 && b(i + 1) >= 0x90))) return 0;
  return n;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The scheme's length ("https://" or "http://"), 0 for neither.
size_t scheme_length(std::string_view address) {
  if (starts_with_ignoring_case(address, "https://")) return 8;
  if (starts_with_ignoring_case(address, "http://")) return 7;
  return 0;
}

}  // namespace

std::string json_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t n = utf8_length(text, i);
    if (n == 0) {
      out += "\\ufffd";
      // Only the one bad byte is skipped, so the bytes after it are examined afresh.
      ++i;
      continue;
    }
    if (n > 1) {
      out.append(text.substr(i, n));
    } else if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(char(c));
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char u[8];
      std::snprintf(u, sizeof u, "\\u%04x", c);
      out += u;
    } else {
      out.push_back(char(c));
    }
    i += n;
  }
  return out;
}

std::string notice_body(std::string_view body_template, const NoticeFields& fields) {
  const std::pair<std::string_view, const std::string*> placeholders[] = {
      {"{title}", &fields.title}, {"{day}", &fields.day}, {"{picture}", &fields.picture}};
  std::string out;
  for (size_t i = 0; i < body_template.size();) {
    bool replaced = false;
    for (const auto& [name, value] : placeholders) {
      // Replaced text is appended, not rescanned, so a title holding "{day}" stays literal; a '{'
      // that starts no placeholder falls through to the plain copy.
      if (body_template.substr(i, name.size()) == name) {
        out += json_escaped(*value);
        i += name.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out.push_back(body_template[i++]);
  }
  return out;
}

std::string address_for_log(std::string_view address) {
  const size_t scheme = scheme_length(address);
  std::string_view rest = address.substr(scheme);
  const size_t host_end = std::min(rest.find_first_of("/?#"), rest.size());
  std::string_view authority = rest.substr(0, host_end);
  // A user name and password before the host are as secret as a token.
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string out(address.substr(0, scheme));
  out.append(authority);
  if (host_end < rest.size()) out += "/…";
  return out;
}

std::string address_problem(std::string_view address) {
  if (address.empty()) return "no address";
  if (scheme_length(address) == 0) return "it does not begin with https:// or http://";
  for (char c : address) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == ' ') return "it holds a blank or a control character";
  }
  const std::string_view rest = address.substr(scheme_length(address));
  if (rest.empty() || rest.find_first_of("/?#:@") == 0) return "it names no host";
  return {};
}

int http_status(std::string_view raw) {
  if (!starts_with_ignoring_case(raw, "http/")) return 0;
  const size_t space = raw.find(' ');
  // The three digits must follow the first space: in "HTTP/1.1 200 OK" the space is at 8 and bytes
  // 9..11 read 200, while "HTTP/1.1 20" gives 0.
  if (space == std::string_view::npos || space + 4 > raw.size()) return 0;
  int status = 0;
  for (size_t i = space + 1; i < space + 4; ++i) {
    if (raw[i] < '0' || raw[i] > '9') return 0;
    status = status * 10 + (raw[i] - '0');
  }
  return status;
}

// What the sender's thread and its owner share; the thread keeps its own
// share, so an owner that stops waiting for a hung POST can leave.
struct NoticeSender::Shared {
  NoticePost post;
  NoticeLog log;
  std::string address;

  std::mutex mu;
  std::condition_variable changed;
  std::deque<std::string> queue;
  bool busy = false;
  bool closing = false;
  bool failing = false;   // the last message failed (its reason is logged)
  bool dropped = false;   // a message gave way to the bound since the last log

  void run() {
    std::unique_lock lock(mu);
    for (;;) {
      changed.wait(lock, [&] { return closing || !queue.empty(); });
      // Waking to an empty queue means closing; the destructor empties the queue, so the thread
      // ends after any POST under way.
      if (queue.empty()) return;
      std::string body = std::move(queue.front());
      queue.pop_front();
      // busy is set before the lock is released for the POST, so send never waits on the network
      // and wait_idle cannot see idle mid-POST.
      busy = true;
      lock.unlock();
      const std::string error = post(body);
      lock.lock();
      busy = false;
      tell(error);
      changed.notify_all();
    }
  }

  // The run log hears of the first failure and of the first success after
  // failures, not of every message of a server that stays away.
  void tell(const std::string& error) {
    if (!error.empty() && !failing) {
      log("notice: not sent to " + address + ": " + error + " (further failures are not logged until one is sent)");
    } else if (error.empty() && failing) {
      log("notice: sent to " + address + " again");
    }
    // Fail, fail, succeed logs the first failure and one "again" line.
    failing = !error.empty();
  }
};

NoticeSender::NoticeSender(NoticePost post, NoticeLog log, std::string logged_address)
    : shared_(std::make_shared<Shared>()) {
  shared_->post = std::move(post);
  shared_->log = std::move(log);
  shared_->address = std::move(logged_address);
  // The thread is detached because nothing joins it; its captured copy of shared_ keeps Shared
  // alive until run returns.
  std::thread([shared = shared_] { shared->run(); }).detach();
}

NoticeSender::~NoticeSender() {
  std::lock_guard lock(shared_->mu);
  shared_->closing = true;
  // The queue is cleared under the lock, so the woken thread finds closing with nothing left and
  // returns instead of posting the rest.
  shared_->queue.clear();
  shared_->changed.notify_all();
}

void NoticeSender::send(std::string body) {
  std::lock_guard lock(shared_->mu);
  // With 16 already waiting, the oldest is popped before the push, so at most 16 wait.
  if (shared_->queue.size() >= kQueueBound) {
    shared_->queue.pop_front();
    if (!shared_->dropped) shared_->log("notice: messages are waiting for " + shared_->address + "; the oldest gave way");
    shared_->dropped = true;
  } else if (shared_->queue.empty()) {
    shared_->dropped = false;
  }
  shared_->queue.push_back(std::move(body));
  shared_->changed.notify_all();
}

bool NoticeSender::wait_idle(std::chrono::milliseconds bound) {
  std::unique_lock lock(shared_->mu);
  // wait_for returns the predicate's last value, so an idle sender found at the deadline still
  // gives true.
  return shared_->changed.wait_for(lock, bound, [&] { return shared_->queue.empty() && !shared_->busy; });
}

}  // namespace vxmr::app
