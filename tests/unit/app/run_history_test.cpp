// The record of runs: its rows against a temp folder's file, the bounds, a
// killed run's row, and a file another program holds.
#include "app/run_history.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/file_write.h"

namespace vxmr::app {
namespace {

namespace fs = std::filesystem;

LocalSeconds at(int month, int day, int hour) { return local_seconds(2026, month, day, hour, 0, 0); }

RunRecord run(LocalSeconds start, LocalSeconds end, RunEnd how, std::uint64_t quests = 0, std::uint64_t give_ups = 0) {
  RunRecord r{start, end, how, {}};
  r.counts.outcomes[size_t(engine::Outcome::kQuestFinished)] = quests;
  r.counts.give_ups = give_ups;
  return r;
}

class RunHistoryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vxmr-history-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path file() const { return dir_ / std::string(kHistoryFileName); }
  std::string bytes() const {
    std::ifstream in(file(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
};

TEST_F(RunHistoryFile, ARunsRowIsWrittenAtStartBroughtUpToDateAndEndsAsItEnded) {
  RunHistory history(file());
  const LocalSeconds start = at(12, 17, 3);
  ASSERT_EQ(history.record(run(start, start, RunEnd::kRunning), start), "");
  const std::string header = history_header();
  EXPECT_EQ(bytes(), "\xEF\xBB\xBF" + header + "2026-12-17 03:00:00,2026-12-17 03:00:00,运行中,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n");
  ASSERT_EQ(history.record(run(start, at(12, 17, 4), RunEnd::kRunning, 2), at(12, 17, 4)), "");
  ASSERT_EQ(history.record(run(start, at(12, 17, 5), RunEnd::kSchedule, 3, 1), at(12, 17, 5)), "");
  ASSERT_EQ(history.record(run(at(12, 17, 20), at(12, 17, 20), RunEnd::kRunning), at(12, 17, 20)), "");
  EXPECT_EQ(bytes(), "\xEF\xBB\xBF" + header + "2026-12-17 03:00:00,2026-12-17 05:00:00,定时停止,0,3,0,0,0,0,0,0,0,0,0,0,0,0,1\r\n" +
                         "2026-12-17 20:00:00,2026-12-17 20:00:00,运行中,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n");
  // The header names every count, in the row's order.
  EXPECT_EQ(header, "开始,结束,结束方式,任务步骤,完成任务,进入寻宝,采矿,寻宝完成,寻宝提前离开,购买药品,复活,升级技能,关闭技能面板,恢复：重新连接,恢复：重新进入,恢复：重新加载,恢复：重开浏览器,放弃\r\n");
}

TEST_F(RunHistoryFile, AKilledRunKeepsItsLastRowAndIsMarkedAtTheNextStart) {
  RunHistory history(file());
  ASSERT_EQ(history.record(run(at(12, 16, 3), at(12, 16, 5), RunEnd::kPlayer), at(12, 16, 5)), "");
  ASSERT_EQ(history.record(run(at(12, 17, 3), at(12, 17, 4), RunEnd::kRunning, 7), at(12, 17, 4)), "");
  // The process is killed here; a new one starts.
  RunHistory next(file());
  ASSERT_EQ(next.mark_killed_runs(), "");
  const std::string b = bytes();
  EXPECT_NE(b.find("2026-12-16 03:00:00,2026-12-16 05:00:00,玩家停止,"), std::string::npos);
  EXPECT_NE(b.find("2026-12-17 03:00:00,2026-12-17 04:00:00,程序被终止,0,7,"), std::string::npos);
  EXPECT_EQ(b.find("运行中"), std::string::npos);
}

TEST_F(RunHistoryFile, KeepsAYearAndTheBytesBoundTheOldestGoingFirst) {
  std::string file;
  file = history_with(file, run(at(1, 1, 3), at(1, 1, 4), RunEnd::kPlayer), at(1, 1, 4), kHistoryBytes);
  file = history_with(file, run(at(6, 1, 3), at(6, 1, 4), RunEnd::kPlayer), at(6, 1, 4), kHistoryBytes);
  // A year on from the first row's start, it goes.
  const LocalSeconds year_on = at(1, 1, 3) + kHistoryKeeps + 1;
  std::string later = history_with(file, run(year_on, year_on, RunEnd::kRunning), year_on, kHistoryBytes);
  EXPECT_EQ(later.find("2026-01-01"), std::string::npos);
  EXPECT_NE(later.find("2026-06-01"), std::string::npos);
  // Past the bytes, the oldest rows go and the file fits.
  const size_t row = history_row(run(0, 0, RunEnd::kPlayer)).size();
  const size_t bound = 3 + history_header().size() + 2 * row;
  std::string small;
  for (int day = 1; day <= 5; ++day) {
    small = history_with(small, run(at(3, day, 3), at(3, day, 4), RunEnd::kPlayer), at(3, day, 4), bound);
    EXPECT_LE(small.size(), bound);
  }
  EXPECT_EQ(small.find("2026-03-03"), std::string::npos);
  EXPECT_NE(small.find("2026-03-04"), std::string::npos);
  EXPECT_NE(small.find("2026-03-05"), std::string::npos);
  // A file a spreadsheet sorted newest first, the run under way on top: past
  // the bytes the oldest still go, never the run's own row; a copy of its row
  // pasted in goes too (it would count the run twice).
  const RunRecord under_way = run(at(3, 9, 3), at(3, 9, 4), RunEnd::kRunning, 5);
  const std::string sorted = history_header() + history_row(run(at(3, 9, 3), at(3, 9, 3), RunEnd::kRunning)) +
                             history_row(run(at(3, 8, 3), at(3, 8, 4), RunEnd::kPlayer)) +
                             history_row(run(at(3, 7, 3), at(3, 7, 4), RunEnd::kPlayer)) +
                             history_row(run(at(3, 9, 3), at(3, 9, 3), RunEnd::kRunning));
  const std::string trimmed = history_with(sorted, under_way, at(3, 9, 4), bound);
  EXPECT_EQ(trimmed, "\xEF\xBB\xBF" + history_header() + history_row(under_way) +
                         history_row(run(at(3, 8, 3), at(3, 8, 4), RunEnd::kPlayer)));
  // A header from an older version is made ours; a foreign line stays.
  const std::string foreign = "start,end\r\nmy own note\r\n";
  const std::string mended = history_with(foreign, run(at(3, 1, 3), at(3, 1, 3), RunEnd::kRunning), at(3, 1, 3), kHistoryBytes);
  EXPECT_EQ(mended.find("start,end"), std::string::npos);
  EXPECT_NE(mended.find("my own note\r\n"), std::string::npos);
}

TEST_F(RunHistoryFile, AHeldFileLosesNothingAndIsNeverEmptied) {
  int refusals = 0;
  RunHistory history(file(), kHistoryBytes, [&](const fs::path& path, std::string_view bytes) {
    if (refusals > 0) {
      --refusals;
      return false;
    }
    return replace_file_whole(path, bytes);
  });
  ASSERT_EQ(history.record(run(at(12, 16, 3), at(12, 16, 5), RunEnd::kPlayer, 1), at(12, 16, 5)), "");
  const std::string before = bytes();
  // Held at the end of one run and the start of the next: both wait, the
  // file stays as it was.
  refusals = 2;
  const LocalSeconds start = at(12, 17, 3);
  EXPECT_NE(history.record(run(start, at(12, 17, 5), RunEnd::kStopKey, 4), at(12, 17, 5)), "");
  EXPECT_NE(history.record(run(at(12, 17, 6), at(12, 17, 6), RunEnd::kRunning), at(12, 17, 6)), "");
  EXPECT_TRUE(history.waiting());
  EXPECT_EQ(bytes(), before);
  // Let go: the next try writes both rows.
  EXPECT_EQ(history.retry(at(12, 17, 7)), "");
  EXPECT_FALSE(history.waiting());
  const std::string after = bytes();
  EXPECT_NE(after.find("2026-12-16 03:00:00"), std::string::npos);
  EXPECT_NE(after.find("2026-12-17 03:00:00,2026-12-17 05:00:00,停止热键,0,4,"), std::string::npos);
  EXPECT_NE(after.find("2026-12-17 06:00:00,2026-12-17 06:00:00,运行中,"), std::string::npos);
}

TEST_F(RunHistoryFile, AFileThatCannotBeReadIsNeverWrittenOver) {
  fs::create_directories(file() / "in-the-way");  // a folder by the file's name: there, unreadable
  RunHistory history(file());
  EXPECT_NE(history.record(run(at(12, 17, 3), at(12, 17, 3), RunEnd::kRunning), at(12, 17, 3)), "");
  EXPECT_TRUE(fs::exists(file() / "in-the-way"));
  EXPECT_TRUE(history.waiting());
}

}  // namespace
}  // namespace vxmr::app
