// Upgrades skills through the become-stronger panel: open it, follow the
// green recommended-upgrade hint, press the upgrade buttons from the top
// down, and close the panel when the hint is gone.
#include "engine/core/activity.h"
#include "engine/core/clock.h"
#include "engine/routines/give_ups.h"
#include "engine/core/outcomes.h"
#include "engine/screen/game_screen.h"
#include "engine/routines/references.h"
#include "engine/routines/upkeep.h"

namespace vxmr::engine {
namespace {

constexpr int kUpgradeClicksPerPass = 4;
// A close click the game missed (drawn late, or taken by a window that opened
// meanwhile) leaves the panel's heading on screen; the panel would cover the
// game until the next skill check. So the close is tried again while the
// heading shows, this many times in all.
constexpr int kCloseTries = 3;

// How long the panel may take to show, or to go, after the click that opens
// or closes it. A click waits for the window to draw something new
// (redraw.h), but on a busy machine what it draws first can still be an
// earlier click's doing (another routine's close, drawn late). So where the
// heading says otherwise than the click should have made it, it is looked
// for again, a game frame apart, within this bound.
constexpr std::int64_t kPanelDrawsWithinMs = 1000;

struct Heading {
  Look look;
  bool waited = false;  // not as wanted at the first look
};

// The panel's heading, looked for until it shows (or is gone, as wanted)
// within the bound. A look that saw no frame of the game is neither, and is
// made again.
Heading heading_once_drawn(const GameScreen& screen, bool shown) {
  Heading h{screen.find(refs::kSkillsHeading)};
  const auto as_wanted = [&] { return shown ? h.look.has_value() : h.look.absent(); };
  const std::int64_t deadline = screen_now_ms() + kPanelDrawsWithinMs;
  while (!as_wanted() && screen_now_ms() < deadline) {
    h.waited = true;
    screen_wait_ms(kGameFrameMs);
    h.look = screen.find(refs::kSkillsHeading);
  }
  return h;
}

// The button that closes the panel, in the band right of its heading.
Look band_close(const GameScreen& screen, const Found& heading) {
  return screen.find(refs::kClose, SearchArea::right_of(heading.at.x, heading.at.y - 20, heading.at.y + 30));
}

// Closes the panel whose heading shows, and confirms it went: whether the
// heading was seen gone. A death in the meantime puts up the revive dialog,
// which refuses every click until the character is revived: the close is
// then left to the next pass, which revives first. No frame of the game
// confirms nothing: the panel stays open as far as the passes know, and the
// next one looks again.
bool close_panel(const GameScreen& screen, Look heading) {
  for (int tries = 0; heading && tries < kCloseTries; ++tries) {
    if (tries > 0 && screen.find(refs::kRevive)) break;
    screen.click(band_close(screen, *heading), 10, 5);
    heading = heading_once_drawn(screen, false).look;
  }
  if (heading) give_up(GiveUp::kCloseUnconfirmed, "the skill panel's heading still shows after its close");
  return heading.absent();
}

}  // namespace

bool close_skill_panel() {
  const GameScreen screen;
  return close_panel(screen, screen.find(refs::kSkillsHeading));
}

bool upgrade_skills() {
  const GameScreen screen;
  const bool opened = screen.click(screen.find(refs::kBecomeStronger)).has_value();
  // Open until a close is confirmed (or the pass says it stays).
  if (opened) record_open(UpkeepWindow::kSkillPanel, true);
  auto hint = screen.find(refs::kUpgradeHint);

  if (!hint) {
    const Heading heading = opened ? heading_once_drawn(screen, true) : Heading{screen.find(refs::kSkillsHeading)};
    // Nothing opened and nothing seen: this pass left no panel open.
    if (!opened && heading.look.not_seen()) return true;
    // A panel that showed only now may show the hint too.
    if (heading.waited && heading.look) hint = screen.find(refs::kUpgradeHint);
    // No hint: close the panel by the button in the band right of its heading.
    if (!hint) return close_panel(screen, heading.look);
  }

  Activity upgrading("升级技能");
  for (int pass = 0; pass < kMaxHintPasses && hint; ++pass) {
    screen.click(hint, 10, 5);
    SearchArea below = SearchArea::kWholeGame;
    for (int clicks = 0; clicks < kUpgradeClicksPerPass; ++clicks) {
      const auto button = screen.click(screen.find(refs::kUpgrade, below));
      if (!button) break;
      report_outcome(Outcome::kSkillUpgraded);
      below = SearchArea::below(button->y + 10);
    }
    hint = screen.find(refs::kUpgradeHint);
    if (hint.absent()) {
      upgrading.finished();  // every upgrade spent
      screen.click(screen.find(refs::kClose));
      const bool closed = close_panel(screen, heading_once_drawn(screen, false).look);
      if (closed) report_outcome(Outcome::kSkillPanelClosed);
      return closed;
    }
  }
  // No frame of the game to tell whether the hint went: the panel stays open
  // as far as the passes know, and the next one looks again.
  if (hint.not_seen()) return false;
  // The hint outlasted the passes: the panel stays for the next check.
  give_up(GiveUp::kHintStillShowing, "the recommended-upgrade hint still shows after every pass");
  return false;
}

}  // namespace vxmr::engine
