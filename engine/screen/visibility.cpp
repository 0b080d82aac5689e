/*
 * Builds the run log's and the tray balloon's texts about the parts of the game that cannot be
 * seen, and hands text to a notice callback the program installs. The callback sits behind a mutex
 * in a holder that lives as long as the process. Telling copies the callback out under the lock
 * and calls it after the lock is released.
 */
#include "engine/screen/visibility.h"

#include <mutex>
#include <utility>
#include <vector>

namespace vxmr::engine {
namespace {

struct Notice {
  std::mutex mu;
  std::function<void(const std::string&)> tell;
};
Notice& notice() {
  static auto* n = new Notice;  // never destroyed: a worker may still search while the process exits
  return *n;
}

// Lists each cut-off side with its hidden and total pixels. A left side within the docked margin
// is left out, and a side with nothing hidden adds nothing.
std::string hidden_sides(const OnScreen& s) {
  std::vector<std::string> parts;
  const auto side = [&](int px, const char* name, int of) {
    if (px > 0) parts.push_back(std::string("the ") + name + " " + std::to_string(px) + " of " + std::to_string(of) + " px");
  };
  if (s.hidden_left > kDockedPastLeftEdge) side(s.hidden_left, "left", s.width);
  side(s.hidden_top, "top", s.height);
  side(s.hidden_right, "right", s.width);
  side(s.hidden_bottom, "bottom", s.height);
  std::string text;
  // Joins the parts with commas and a final "and": three parts give "a, b and c", one gives just
  // "a".
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return text;
}

}  // namespace

std::string visibility_line(const OnScreen& before, const OnScreen& now) {
  // Nothing is said when the two are equal, or when both are whole even though their pixel counts
  // differ.
  if (now == before || (now.whole() && before.whole())) return {};
  if (now.whole()) return "screen: the game can be seen whole again";
  return "screen: the game cannot be seen whole: " + hidden_sides(now) +
         " lie outside what the screen shows (past the browser's page, the screen's edge or under the task bar); "
         "a lower zoom in the browser or a larger screen would show all of it; playing what can be seen";
}

std::string visibility_balloon(const OnScreen& now) {
  return "The game cannot be seen whole (" + hidden_sides(now) +
         "): a lower browser zoom or a larger screen would show all of it.";
}

void set_visibility_notice(std::function<void(const std::string& text)> tell) {
  std::lock_guard lock(notice().mu);
  notice().tell = std::move(tell);
}

void tell_visibility(const std::string& text) {
  std::function<void(const std::string&)> tell;
  {
    std::lock_guard lock(notice().mu);
    tell = notice().tell;
  }
  if (tell) tell(text);
}

}  // namespace vxmr::engine
