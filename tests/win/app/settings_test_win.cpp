// The settings file on Windows, where a file held open by someone else
// cannot be renamed over: a write waits for the holder within a bound, a
// holder that stays makes the write fail with the old file whole, and a
// reader and a writer of this process at once never lose a write or read
// half a file.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/settings.h"
#include "tests/win/support/win_test_support.h"

namespace vxmr::app {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

fs::path fresh_ini(const wchar_t* name) {
  const fs::path ini = wintest::fresh_dir(name) / L"vxmr.ini";
  SettingsFile(ini).write(setting_key::kDailyQuest, "0");
  return ini;
}

TEST(SettingsWin, AWriteWaitsForAShortHolderAndGivesUpOnALongOne) {
  const fs::path ini = fresh_ini(L"settings-held");
  SettingsFile s(ini);
  {
    Holder reader(ini);
    ASSERT_TRUE(reader.held());
    std::thread let_go([&] {
      std::this_thread::sleep_for(200ms);
      reader.release();
    });
    EXPECT_TRUE(s.write(setting_key::kDailyQuest, "1")) << "the write gave up while a short read held the file";
    let_go.join();
  }
  EXPECT_EQ(s.read(setting_key::kDailyQuest), "1");

  Holder stays(ini);
  const std::string before = wintest::read_file(ini);
  const auto t0 = Clock::now();
  const bool written = s.write(setting_key::kDailyQuest, "0");
  const auto took = Clock::now() - t0;
  stays.release();
  if (written) {
    // Known difference: this Wine lets a file open without delete sharing
    // be renamed over, so the holder never refuses the write.
    GTEST_SKIP() << "the rename over an open file was allowed here";
  }
  EXPECT_LT(took, 3s);
  EXPECT_EQ(wintest::read_file(ini), before) << "a refused write left the old file whole";
  EXPECT_FALSE(fs::exists(fs::path(ini).concat(L".new")));
}

TEST(SettingsWin, AReaderAndAWriterAtOnceLoseNothing) {
  const fs::path ini = fresh_ini(L"settings-race");
  std::atomic<bool> writing{true};
  std::atomic<int> bad_reads{0}, reads{0};
  std::thread reader([&] {
    SettingsFile s(ini);
    while (writing) {
      const std::string v = s.read(setting_key::kDailyQuest, "missing");
      if (v != "0" && v != "1") bad_reads.fetch_add(1);
      reads.fetch_add(1);
    }
  });
  SettingsFile s(ini);
  int failed = 0;
  for (int i = 0; i < 100; ++i) failed += !s.write(setting_key::kDailyQuest, i % 2 ? "1" : "0");
  writing = false;
  reader.join();
  EXPECT_EQ(failed, 0) << "writes lost while the settings were being read";
  EXPECT_EQ(bad_reads.load(), 0) << "of " << reads.load() << " reads";
  EXPECT_EQ(s.read(setting_key::kDailyQuest), "1");
}

}  // namespace
}  // namespace vxmr::app
