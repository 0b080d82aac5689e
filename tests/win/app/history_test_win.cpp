// The record of runs on Windows, where a file another program holds open
// (a spreadsheet showing it) cannot be renamed over: the row waits, the file
// stays whole, and once the holder lets go the next try writes every row.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/run_history.h"
#include "tests/win/support/win_test_support.h"

namespace vxmr::app {
namespace {

namespace fs = std::filesystem;

// Opens the file the way most programs read one: sharing read and write,
// not delete (so it cannot be renamed over while open).
class Holder {
 public:
  explicit Holder(const fs::path& p)
      : h_(CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                       nullptr)) {}
  ~Holder() { release(); }
  bool held() const { return h_ != INVALID_HANDLE_VALUE; }
  void release() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

LocalSeconds at(int hour) { return local_seconds(2026, 12, 17, hour, 0, 0); }

TEST(RunHistoryWin, AHeldFileLosesNoRowAndStaysWhole) {
  const fs::path dir = wintest::fresh_dir(L"history");
  const fs::path file = dir / L"vxmr-history.csv";
  RunHistory history(file);
  ASSERT_EQ(history.record({at(3), at(5), RunEnd::kPlayer, {}}, at(5)), "");
  const std::string before = wintest::read_file(file);

  Holder spreadsheet(file);
  ASSERT_TRUE(spreadsheet.held());
  RunRecord next{at(6), at(6), RunEnd::kRunning, {}};
  EXPECT_NE(history.record(next, at(6)), "");
  next.end = at(7);
  next.how = RunEnd::kSchedule;
  EXPECT_NE(history.record(next, at(7)), "");
  EXPECT_TRUE(history.waiting());
  EXPECT_EQ(wintest::read_file(file), before) << "the held file changed";
  EXPECT_FALSE(fs::exists(dir / L"vxmr-history.csv.new")) << "a failed write left its new file behind";

  spreadsheet.release();
  EXPECT_EQ(history.retry(at(8)), "");
  const std::string after = wintest::read_file(file);
  EXPECT_NE(after.find("2026-12-17 03:00:00,2026-12-17 05:00:00,玩家停止,"), std::string::npos) << after;
  EXPECT_NE(after.find("2026-12-17 06:00:00,2026-12-17 07:00:00,定时停止,"), std::string::npos) << after;
  EXPECT_EQ(after.find("运行中"), std::string::npos) << "the newer row replaces the older";
}

}  // namespace
}  // namespace vxmr::app
