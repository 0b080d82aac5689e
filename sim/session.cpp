/*
 * Tracks the breaks around the game: tick takes due disconnects and breaks from two Agendas and
 * sets one of dialog_, page_error_, entry_screen_ or closed_, while on_click, reload and reopen
 * clear them. network_back_at_ outlives the dialog, so a reload or reopen during an outage leads
 * to the error page. collect draws only one state on the System layer, by precedence: closed
 * browser, then error page, then entry screen, then dialog. next_due is the earliest of the two
 * agendas and the network's return.
 */
#include "sim/session.h"

namespace vxmr::sim {
namespace {

// Codes of the buttons this Session draws, matched in on_click.
constexpr int kReconnect = 1;
constexpr int kEnter = 2;

constexpr scan::Argb kBlack = 0xff000000;
constexpr scan::Argb kErrorPage = 0xffffffff;
constexpr scan::Argb kErrorTitle = 0xff3c4043;
constexpr scan::Argb kErrorText = 0xff70757a;
constexpr scan::Argb kErrorIcon = 0xffdadce0;

// Gives the name used when a skipped break is logged, and "" for a value outside the switch.
std::string_view break_name(Break kind) {
  switch (kind) {
    case Break::kPageError: return "page_error";
    case Break::kLogout: return "logout";
    case Break::kBrowserCloses: return "browser_closes";
  }
  return "";
}

Rect whole(const Context& ctx) { return {0, 0, ctx.layout->width, ctx.layout->height}; }

}  // namespace

Session::Session(const Scenario& scenario)
    : scenario_(scenario), disconnects_(scenario.disconnects), breaks_(scenario.breaks) {}

std::optional<Ms> Session::next_due() const {
  std::optional<Ms> due;
  // Each unset time is ignored, so the result is empty only when nothing is pending.
  for (std::optional<Ms> t : {disconnects_.next_due(), breaks_.next_due(), network_back_at_})
    if (t) due = due ? std::min(*due, *t) : *t;
  return due;
}

void Session::tick(const Context& ctx) {
  // The network coming back only emits an event. The dialog stays until the player clicks 重新连接,
  // which then succeeds.
  if (network_back_at_ && ctx.now >= *network_back_at_) {
    network_back_at_.reset();
    ctx.emit(ev("network_back"));
  }
  while (const auto o = disconnects_.take(ctx.now)) {
    // The first disconnect taken makes under_way() true, so any further one due in the same tick
    // is skipped, and a skipped disconnect does not cut the network either.
    if (under_way()) {
      ctx.emit(skipped("disconnect", *o));
      continue;
    }
    const Ms lasts = scenario_.disconnects[o->plan].lasts;
    dialog_ = true;
    retry_failed_ = false;
    // The outage runs from the tick's time, not the planned due time. For example, lasts=5000 at
    // now=12000 keeps the network down until 17000.
    network_back_at_ = ctx.now + lasts;
    ctx.emit(planned(ev("disconnected").with("lasts", lasts), *o));
    ctx.emit(ev("window_opened").with("window", "reconnect"));
  }
  while (const auto o = breaks_.take(ctx.now)) start_break(*o, ctx);
}

void Session::start_break(const Occurrence& o, const Context& ctx) {
  const Break kind = scenario_.breaks[o.plan].kind;
  if (under_way()) {
    ctx.emit(skipped(break_name(kind), o));
    return;
  }
  switch (kind) {
    case Break::kPageError:
      // An error page leaves network_back_at_ alone. A reload clears it unless the network is
      // still down.
      page_error_ = true;
      ctx.emit(planned(ev("page_error"), o));
      break;
    case Break::kLogout:
      show_entry("logout");
      ctx.emit(planned(ev("logged_out"), o));
      break;
    case Break::kBrowserCloses:
      closed_ = true;
      ctx.emit(planned(ev("browser_closed"), o));
      break;
  }
}

void Session::show_entry(std::string after) {
  entry_screen_ = true;
  entry_after_ = std::move(after);
}

void Session::on_click(int code, const Context& ctx) {
  // Codes for buttons that belong to a state not shown are ignored. A failed retry sets
  // retry_failed_, which only changes the dialog's text, and the dialog stays open.
  if (code == kReconnect && dialog_) {
    if (network_down(ctx.now)) {
      retry_failed_ = true;
      ctx.emit(ev("reconnect_failed"));
      return;
    }
    dialog_ = false;
    ctx.emit(ev("window_closed").with("window", "reconnect"));
    ctx.emit(ev("reconnected"));
  } else if (code == kEnter && entry_screen_) {
    entry_screen_ = false;
    // entry_after_ tells the log which of logout, reload or reopen led to the entry screen.
    ctx.emit(ev("entered").with("after", entry_after_));
  }
}

// A reload drops whatever the page showed (the dialog, the entry screen)
// and loads the game again: at its entry screen, or the error page while
// the network is down.
void Session::reload(const Context& ctx) {
  if (closed_) return;
  // window_closed is emitted only if the dialog was open, keeping open and close events paired.
  if (dialog_) ctx.emit(ev("window_closed").with("window", "reconnect"));
  dialog_ = false;
  entry_screen_ = false;
  if (network_down(ctx.now)) {
    page_error_ = true;
    ctx.emit(ev("page_error").with("cause", "network"));
    return;
  }
  // The error page is cleared only here, once the network is up.
  page_error_ = false;
  show_entry("reload");
  ctx.emit(ev("page_reloaded"));
}

void Session::reopen(const Context& ctx) {
  if (!closed_) return;
  closed_ = false;
  ctx.emit(ev("browser_reopened"));
  // Reopening during an outage shows the error page instead of the entry screen. The browser still
  // counts as open either way.
  if (network_down(ctx.now)) {
    page_error_ = true;
    ctx.emit(ev("page_error").with("cause", "network"));
    return;
  }
  show_entry("reopen");
}

void Session::collect(Ui& ui, const Context& ctx) const {
  if (closed_) {
    ui.fill(Layer::System, whole(ctx), kBlack);  // no browser: nothing of the game
  } else if (page_error_) {
    const Rect page = whole(ctx);
    ui.fill(Layer::System, page, kErrorPage);
    // The error text is anchored 140 px left of and 60 px above the centre. For example, a
    // 1280x720 page puts it at (500, 300).
    const int x = page.w / 2 - 140, y = page.h / 2 - 60;
    ui.fill(Layer::System, {x, y, 32, 32}, kErrorIcon);
    ui.label(Layer::System, "无法访问此网站", kErrorTitle, {x, y + 48});
    ui.label(Layer::System, "请检查网络连接，然后重新加载此页面。", kErrorText, {x, y + 76});
  } else if (entry_screen_) {
    collect_entry(ui, ctx);
  } else if (dialog_) {
    collect_dialog(ui, ctx);
  }
}

void Session::collect_entry(Ui& ui, const Context& ctx) const {
  const Palette& p = palette(ctx.look);
  const Rect screen = whole(ctx);
  ui.fill(Layer::System, screen, p.panel_fill);
  // The world's clicks stop here: only the entry button does anything.
  ui.hotspot(Layer::System, screen, "entry_screen", {});
  ui.label(Layer::System, "Vexmoor", p.panel_title_text, {screen.w / 2 - 28, screen.h / 3});
  ui.label(Layer::System, "服务器：月影一区", p.text_dim, {screen.w / 2 - 64, screen.h / 3 + 40});
  ui.button(Layer::System, "jinruyouxi", ctx.layout->enter, {Owner::Session, kEnter});
}

void Session::collect_dialog(Ui& ui, const Context& ctx) const {
  const Palette& p = palette(ctx.look);
  const Rect& r = ctx.layout->reconnect;
  ui.panel(Layer::System, r, "断开连接", "reconnect");
  ui.label(Layer::System, retry_failed_ ? "重新连接失败：网络未恢复" : "与服务器的连接已断开", p.text,
           {r.x + 20, r.y + 40});
  // button_rect at the origin is used only for its size: the button is centred horizontally, with
  // its bottom 14 px above the panel's bottom.
  const Rect b = button_rect(ctx.look, Skin::Reconnect, "重新连接", {0, 0});
  ui.button(Layer::System, "chonglianjie", {r.x + (r.w - b.w) / 2, r.bottom() - b.h - 14}, {Owner::Session, kReconnect});
}

}  // namespace vxmr::sim
