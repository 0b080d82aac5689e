// A message to the player's phone: at the end of each run and at a give-up,
// one HTTP POST to an address the player sets, with a body made from a
// template, so it can point at whatever push service the player uses.
//
// The settings (section "option" of vxmr.ini, not written by the program):
//   通知地址  the address, "https://..." (or "http://..."); none: no message
//   通知内容  the body, with {title}, {day} and {picture} where the message's
//             title, the day's line and the give-up picture's name go, each
//             escaped for a JSON string; kDefaultNoticeTemplate when unset
// An address may carry the service's token, and a template a key: neither is
// ever written to the run log in full (the log names the scheme and host).
//
// Messages go out from a thread of their own, one at a time, each within
// the HTTP client's deadline: nothing that sends waits for the network. A
// failure is logged once with its reason (not again while the next ones
// fail the same way); every message is tried anew.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace vxmr::app {

namespace setting_key {
inline constexpr std::string_view kNoticeAddress = "通知地址";
inline constexpr std::string_view kNoticeTemplate = "通知内容";
}  // namespace setting_key

inline constexpr std::string_view kDefaultNoticeTemplate = R"({"title":"{title}","text":"{day}","picture":"{picture}"})";

// text as the inside of a JSON string: quote, backslash and control
// characters escaped, a byte that is not UTF-8 made U+FFFD.
std::string json_escaped(std::string_view text);

struct NoticeFields {
  std::string title;
  std::string day;
  std::string picture;
};
// The template with each placeholder replaced by its field, escaped; any
// other brace stays as it is.
std::string notice_body(std::string_view body_template, const NoticeFields& fields);

// What the run log may say of an address: its scheme, host and port, with
// "/…" for whatever follows (a path or query may hold a token) and nothing
// of a user name or password before the host.
std::string address_for_log(std::string_view address);
// Why an address cannot be sent to ("" when it can): it must begin with
// http:// or https:// and name a host.
std::string address_problem(std::string_view address);

// The HTTP status of a raw response header block ("HTTP/1.1 200 OK" first),
// 0 when it has none.
int http_status(std::string_view raw_headers);

// How one POST went: "" when the server took it, else why not.
using NoticePost = std::function<std::string(const std::string& body)>;
using NoticeLog = std::function<void(const std::string& line)>;

class NoticeSender {
 public:
  // post runs on the sender's thread; the log lines name the address as
  // logged_address.
  NoticeSender(NoticePost post, NoticeLog log, std::string logged_address);
  // Drops what is still queued and returns at once; a POST under way ends
  // by its own deadline. (At the program's end, wait_idle first.)
  ~NoticeSender();
  NoticeSender(const NoticeSender&) = delete;
  NoticeSender& operator=(const NoticeSender&) = delete;

  // Queues one message and returns at once. Past kQueueBound waiting, the
  // oldest gives way (and the log says so once).
  void send(std::string body);
  // Waits until the queue is empty and no POST is under way, at most bound;
  // true when it is.
  bool wait_idle(std::chrono::milliseconds bound);

  static constexpr std::size_t kQueueBound = 16;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace vxmr::app
