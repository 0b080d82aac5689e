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
#include "tests/support/wait_until.h"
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
    // Let go once the write waits: it has written the new file beside the
    // old one and is trying to put it in its place (or is done, where the
    // holder does not refuse it).
    std::atomic<bool> done{false};
    std::thread let_go([&] {
      wintest::wait_until([&] { return done || fs::exists(fs::path(ini).concat(L".new")); },
                          vxmr::testing::kEventBound);
      reader.release();
    });
    EXPECT_TRUE(s.write(setting_key::kDailyQuest, "1")) << "the write gave up while a short read held the file";
    done = true;
    let_go.join();
  }
  EXPECT_EQ(s.read(setting_key::kDailyQuest), "1");

  // A holder that stays until the write is back: the write gives up by itself.
  Holder stays(ini);
  const std::string before = wintest::read_file(ini);
  bool written = true;
  const bool back = wintest::returns_while_held([&] { written = s.write(setting_key::kDailyQuest, "0"); },
                                                [&] { stays.release(); });
  stays.release();
  if (written) {
    // Known difference: this Wine lets a file open without delete sharing
    // be renamed over, so the holder never refuses the write.
    GTEST_SKIP() << "the rename over an open file was allowed here";
  }
  EXPECT_TRUE(back) << "the write waited for the holder to let go";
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
