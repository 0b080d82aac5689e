/*
 * Turns events into JSON and reads them back for tests. Field lookups scan the event's field list,
 * and to_json writes t, event and then each field in the order it was added. JsonLinesSink writes
 * one line per event. EventRecorder keeps events in memory and replays window opens and closes to
 * find the windows still open.
 */
#include "sim/event_log.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace vxmr::sim {
namespace {

void append_string(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", u);
          out += buf;
        } else {
          out += c;  // UTF-8 passes through
        }
    }
  }
  out += '"';
}

}  // namespace

// Returns the first field with this key, so a later field added by with() under the same key is
// never found.
const Field* Event::find(std::string_view key) const {
  for (const auto& [k, v] : fields)
    if (k == key) return &v;
  return nullptr;
}

std::string Event::text(std::string_view key) const {
  const Field* f = find(key);
  return f && std::holds_alternative<std::string>(*f) ? std::get<std::string>(*f) : std::string();
}

std::int64_t Event::number(std::string_view key, std::int64_t fallback) const {
  const Field* f = find(key);
  return f && std::holds_alternative<std::int64_t>(*f) ? std::get<std::int64_t>(*f) : fallback;
}

std::string to_json(const Event& e) {
  std::string out = "{\"t\":" + std::to_string(e.t) + ",\"event\":";
  append_string(out, e.name);
  for (const auto& [key, value] : e.fields) {
    out += ',';
    append_string(out, key);
    out += ':';
    if (const auto* n = std::get_if<std::int64_t>(&value))
      out += std::to_string(*n);
    else if (const auto* s = std::get_if<std::string>(&value))
      append_string(out, *s);
    else
      out += std::get<bool>(value) ? "true" : "false";
  }
  out += '}';
  return out;
}

void JsonLinesSink::record(const Event& e) { out_ << to_json(e) << '\n' << std::flush; }

std::vector<std::string> EventRecorder::names(bool world_only) const {
  std::vector<std::string> out;
  for (const Event& e : events_)
    if (!world_only || (e.name != "mouse" && e.name != "click" && e.name != "hover")) out.push_back(e.name);
  return out;
}

std::vector<std::string> EventRecorder::open_windows() const {
  std::vector<std::string> open;
  for (const Event& e : events_) {
    std::string key = e.text("window");
    // Pop-ups are keyed by window and button, so a close of "popup:shiyong" removes only that
    // pop-up. Each close removes one matching open, and a close with no matching open is ignored.
    if (const std::string button = e.text("button"); !button.empty()) key += ":" + button;
    if (e.name == "window_opened") open.push_back(key);
    if (e.name == "window_closed") {
      auto it = std::find(open.begin(), open.end(), key);
      if (it != open.end()) open.erase(it);
    }
  }
  return open;
}

}  // namespace vxmr::sim
