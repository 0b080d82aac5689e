// What happens around the game rather than in it: the connection to the
// game's server, the page that holds the game, the player's session and the
// browser itself. Each break is planned in the scenario and may recur:
//
// - disconnect: the reconnect dialog (title 断开连接, button 重新连接) shows
//   over the game and refuses every other click. While the network is down
//   (`lasts`) 重新连接 fails visibly (the dialog says so and stays); after
//   it, 重新连接 brings the game back as it was.
// - page_error: the browser's error page shows instead of the game, and
//   nothing of the world reaches the player: its happenings wait until the
//   page is back. Only a reload (F5 to the browser) brings the game back, at
//   its entry screen; a reload while the network is down gives the error page
//   again.
// - logout: the entry screen with 进入游戏 shows; a click on it returns to the
//   world as it was (quests, hunts, the character are the server's, and went
//   on meanwhile).
// - browser_closes: the browser's window goes away while the world goes on.
//   Launching the browser again with the address (reopen) opens the game at
//   its entry screen; launched while its window is still open, the browser
//   loads the page anew there (as a reload).
//
// A break that falls due while another is under way (a dialog, an error
// page, the entry screen, a closed browser) is skipped and logged: the
// session is already broken.
#pragma once

#include <optional>
#include <string>

#include "sim/agenda.h"
#include "sim/flow.h"
#include "sim/ui.h"

namespace vxmr::sim {

// The key the browser reloads its page on.
inline constexpr int kReloadKey = 0x74;  // VK_F5

class Session {
 public:
  explicit Session(const Scenario& scenario);

  std::optional<Ms> next_due() const;
  void tick(const Context& ctx);

  // The game's own pixels are not shown: the error page, the entry screen or
  // no browser at all.
  bool covers_game() const { return page_error_ || entry_screen_ || closed_; }
  // The page failed: nothing of the world reaches the player.
  bool holds_world() const { return page_error_; }
  // The reconnect dialog takes every click but its own.
  bool refuses(Owner owner) const { return dialog_ && owner != Owner::Session && owner != Owner::None; }
  bool browser_open() const { return !closed_; }

  void collect(Ui& ui, const Context& ctx) const;
  void on_click(int code, const Context& ctx);
  // F5 to the browser: the page loads anew.
  void reload(const Context& ctx);
  // The browser launched again with the game's address; nothing while one is open.
  void reopen(const Context& ctx);

 private:
  bool under_way() const { return dialog_ || page_error_ || entry_screen_ || closed_; }
  bool network_down(Ms now) const { return network_back_at_ && now < *network_back_at_; }
  void start_break(const Occurrence& o, const Context& ctx);
  void show_entry(std::string after);
  void collect_dialog(Ui& ui, const Context& ctx) const;
  void collect_entry(Ui& ui, const Context& ctx) const;

  const Scenario& scenario_;
  Agenda disconnects_;
  Agenda breaks_;
  std::optional<Ms> network_back_at_;  // the network is down until then
  bool dialog_ = false;
  bool retry_failed_ = false;
  bool page_error_ = false;
  bool entry_screen_ = false;
  std::string entry_after_;  // what led to the entry screen: "logout", "reload" or "reopen"
  bool closed_ = false;
};

}  // namespace vxmr::sim
