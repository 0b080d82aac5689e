// The game's window hangs or is closed while the tasks run: the assistant
// keeps answering, a stop and a new start stay within their bounds, and the
// assistant ends cleanly.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "app/window_layout.h"
#include "base/wide_win.h"
#include "tests/e2e/harness_win.h"

namespace vxmr::e2e {
namespace {

using namespace std::chrono_literals;

// A user's click on one of the assistant's buttons, given up after the
// bound; how long it took, or nothing when the assistant did not answer.
std::optional<std::chrono::milliseconds> click_within(Session& s, app::ControlId id, std::chrono::milliseconds bound) {
  const auto t0 = std::chrono::steady_clock::now();
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutW(GetDlgItem(s.assistant(), id), BM_CLICK, 0, 0, SMTO_NORMAL, UINT(bound.count()), &ignored))
    return std::nullopt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
}

bool answers(HWND w) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &ignored) != 0;
}

struct Trouble {
  const char* name;
  const char* statement;  // what happens to the game's window 4 s into the world
  const char* event;      // what the game logs when it happens
};

class GameTrouble : public ::testing::TestWithParam<Trouble> {};

TEST_P(GameTrouble, AssistantStaysResponsiveAndStopsWithinItsBound) {
  const Trouble& trouble = GetParam();
  Session s(L"trouble-" + vxmr::widen(trouble.name));
  SessionOptions o;
  o.scenario = std::string("look plain\ndaily at=0 steps=shiyong,zhuangbei,xianzailingqu,querengenggai\n") +
               trouble.statement + "\n";
  o.ini = {{"日常任务", "1"}, {"一键升级", "1"}};
  ASSERT_TRUE(s.start(o));
  s.click(app::按钮_开始任务);
  ASSERT_TRUE(s.wait_for(trouble.event, 60s)) << "the game's window was not " << trouble.name;
  std::this_thread::sleep_for(2s);  // captures and clicks meet the window in its trouble

  EXPECT_TRUE(answers(s.assistant())) << "the assistant's window stopped answering";
  const auto stop = click_within(s, app::按钮_开始任务, 10s);
  ASSERT_TRUE(stop) << "stop did not return";
  std::printf("%s: stop returned after %lld ms\n", trouble.name, static_cast<long long>(stop->count()));
  EXPECT_LT(*stop, 3s);
  EXPECT_EQ(s.caption(app::按钮_开始任务), vxmr::widen(app::kStartCaption));

  // A new start meets the same window (or none) and must not wedge either.
  const auto start = click_within(s, app::按钮_开始任务, 10s);
  ASSERT_TRUE(start) << "start did not return";
  std::printf("%s: start returned after %lld ms\n", trouble.name, static_cast<long long>(start->count()));
  EXPECT_TRUE(click_within(s, app::按钮_开始任务, 10s)) << "the second stop did not return";
  EXPECT_TRUE(answers(s.assistant()));

  EXPECT_EQ(s.close_assistant(10s), 0u) << "the assistant did not end cleanly";
}

INSTANTIATE_TEST_SUITE_P(Game, GameTrouble,
                         ::testing::Values(Trouble{"hung", "hang at=4s lasts=10m", "hang"},
                                           Trouble{"closed", "close at=4s", "close"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vxmr::e2e
