// The run log's file: lines from several threads, each with its time and
// role, rotated at the bound with one older file kept, and all of it on disk
// once the log is closed.
#include "app/run_log_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "base/run_log.h"

namespace vxmr::app {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class RunLogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vxmr-run-log-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    close_run_log();
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(RunLogFile, LinesCarryTimeAndRoleAndRotateWithOneOlderFileKept) {
  constexpr std::size_t kBound = 8 * 1024;
  const fs::path file = dir_ / "vxmr.log";
  ASSERT_TRUE(open_run_log(file, kBound));
  run_log("program started");  // the user-interface thread names no role here
  std::vector<std::thread> writers;
  for (const char* role : {"日常任务", "任务循环"}) {
    writers.emplace_back([role] {
      RunLogRole named(role);
      for (int i = 0; i < 200; ++i) run_log("line " + std::to_string(i));
    });
  }
  for (auto& w : writers) w.join();
  run_log("last line");
  close_run_log();
  run_log("after the close: goes nowhere");

  ASSERT_TRUE(fs::exists(file));
  ASSERT_TRUE(fs::exists(dir_ / "vxmr.1.log")) << "rotated once the bound was passed";
  EXPECT_FALSE(fs::exists(dir_ / "vxmr.2.log")) << "one older file kept";
  EXPECT_LE(fs::file_size(file), kBound);
  EXPECT_LE(fs::file_size(dir_ / "vxmr.1.log"), kBound);

  const auto lines = lines_of(file);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("last line"), std::string::npos) << lines.back();
  const std::regex shape(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} (\[(日常任务|任务循环)\] line \d+|last line))");
  for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, shape)) << line;
}

TEST_F(RunLogFile, AJobRunsOnTheWritersThreadInTurnWithTheLines) {
  const fs::path file = dir_ / "vxmr.log";
  ASSERT_TRUE(open_run_log(file));
  const auto caller = std::this_thread::get_id();
  std::thread::id ran_on;
  {
    RunLogRole named("寻宝");
    run_log("before");
    run_log_job([&] {
      ran_on = std::this_thread::get_id();
      return std::string("the job's line");
    });
    run_log_job([] { return std::string(); });  // nothing to say
    run_log("after");
  }
  close_run_log();
  run_log_job([] { return std::string("after the close: never run"); });

  EXPECT_NE(ran_on, std::thread::id());
  EXPECT_NE(ran_on, caller);
  const auto lines = lines_of(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("[寻宝] before"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("[寻宝] the job's line"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("[寻宝] after"), std::string::npos) << lines[2];
}

// A flood overruns the writer's queue while a job waits in it: the queue
// drops its oldest messages, the job's marker among them. The job still runs,
// before the next line written after the flood (not at some later job's
// marker, hours on), and a log closed right after the flood keeps its line.
TEST_F(RunLogFile, AJobWhoseMarkerTheFloodDroppedRunsAtTheNextLineOrAtTheClose) {
  constexpr int kFlood = 9000;  // more than the queue holds
  for (const bool line_after : {true, false}) {
    SCOPED_TRACE(line_after ? "a line after the flood" : "the close after the flood");
    const fs::path file = dir_ / (line_after ? "after.log" : "close.log");
    ASSERT_TRUE(open_run_log(file));
    // The writer held inside a first job, so the flood piles up behind it.
    std::promise<void> writer_held, go_on;
    run_log_job([&] {
      writer_held.set_value();
      go_on.get_future().wait();
      return std::string("first job");
    });
    writer_held.get_future().wait();
    std::promise<void> dropped_ran;
    run_log_job([&] {
      dropped_ran.set_value();
      return std::string("job whose marker was dropped");
    });
    for (int i = 0; i < kFlood; ++i) run_log("flood " + std::to_string(i));
    go_on.set_value();
    if (line_after) {
      run_log("after the flood");
      // Waited for as an event; the bound only keeps a broken build from hanging.
      EXPECT_EQ(dropped_ran.get_future().wait_for(std::chrono::minutes(2)), std::future_status::ready)
          << "the job waits for a marker that may not come for hours";
    }
    close_run_log();

    const auto lines = lines_of(file);
    const auto at = [&](std::string_view text) {
      return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.ends_with(text); });
    };
    ASSERT_NE(at("job whose marker was dropped"), lines.end());
    if (line_after) EXPECT_LT(at("job whose marker was dropped"), at("after the flood"));
    EXPECT_NE(at("flood " + std::to_string(kFlood - 1)), lines.end()) << "the newest lines are kept";
  }
}

// A rotation that can neither rename the file nor copy it to the older
// file's place (here that name is taken by a folder that cannot be removed;
// on Windows another program holding the file does it) keeps every line:
// they go on being appended past the bound. Once the way is free again, the
// file is rotated.
TEST_F(RunLogFile, ARotationThatCannotMoveTheFileKeepsEveryLine) {
  constexpr std::size_t kBound = 4 * 1024;
  constexpr int kLines = 400;  // several times the bound
  const fs::path file = dir_ / "vxmr.log", older = dir_ / "vxmr.1.log";
  fs::create_directories(older / "in the way");
  ASSERT_TRUE(open_run_log(file, kBound));
  for (int i = 0; i < kLines; ++i) run_log("line " + std::to_string(i));
  close_run_log();

  const auto lines = lines_of(file);
  ASSERT_EQ(lines.size(), std::size_t(kLines)) << "lines were dropped at a rotation";
  for (int i = 0; i < kLines; ++i) EXPECT_NE(lines[std::size_t(i)].find(" line " + std::to_string(i)), std::string::npos);

  fs::remove_all(older);
  ASSERT_TRUE(open_run_log(file, kBound));
  run_log("after the way was freed");
  close_run_log();
  ASSERT_TRUE(fs::is_regular_file(older)) << "rotated once it could";
  EXPECT_EQ(lines_of(older).size(), std::size_t(kLines));
  EXPECT_LE(fs::file_size(file), kBound);
}

TEST_F(RunLogFile, AFolderThatCannotHoldTheFileIsRefused) {
  std::ofstream(dir_ / "a-file") << "not a folder";
  EXPECT_FALSE(open_run_log(dir_ / "a-file" / "vxmr.log"));
  run_log("goes nowhere");  // and nothing breaks
}

}  // namespace
}  // namespace vxmr::app
