// Five threads search at once through one Scanner (shared cache, shared
// dictionary) while a sixth keeps replacing a reference file and reloading
// the dictionary. Run under ThreadSanitizer (label "tsan").
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "base/file_path.h"
#include "scan/bmp.h"
#include "scan/scanner.h"
#include "scan_test_util.h"

namespace vxmr::scan {
namespace {

using namespace test;
using namespace std::chrono_literals;

TEST(ScannerThreads, ConcurrentSearchesAgree) {
  const TempDir tmp;
  const Image icon = from_art({".....", ".RRR.", ".RBB.", ".RRR.", "....."});
  const Image other = from_art({".....", ".BBB.", ".B...", ".B...", "....."});
  ASSERT_EQ(write_bmp_file(tmp.path / "icon.bmp", icon.view()), "");
  ASSERT_EQ(write_bmp_file(tmp.path / "flip.bmp", icon.view()), "");
  {
    std::ofstream(tmp.path / "text_lib.txt") << "vxmr-dict 1 utf-8\nentry 3 2 主\n###\n#.#\n";
  }
  Image frame(120, 80);
  frame.fill(kBlack);
  paste(frame, icon, 70, 40);
  for (int x = 0; x < 3; ++x) frame.set(10 + x, 60, kYellow);
  frame.set(10, 61, kYellow);
  frame.set(12, 61, kYellow);

  Scanner scanner(0ms);  // every search stats: the most contention on the table
  scanner.set_resource_path(utf8_of(tmp.path));
  ASSERT_TRUE(scanner.load_dictionary(utf8_of(tmp.path / "text_lib.txt")).ok());

  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 5; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 60; ++i) {
        if (scanner.find_image(frame.view(), {0, 0, 120, 80}, "missing.bmp|icon.bmp", "", 0.9) != FindResult{1, 70, 40})
          ++wrong;
        if (scanner.find_text(frame.view(), {0, 0, 120, 80}, "主", "fffc00-000000", 0.9) != FindResult{0, 10, 60})
          ++wrong;
        // Either version of the file being rewritten is fine; no crash, no race.
        const FindResult f = scanner.find_image(frame.view(), {0, 0, 120, 80}, "flip.bmp", "", 0.9);
        if (f.found() && f != FindResult{0, 70, 40}) ++wrong;
        if (t == 0 && i % 10 == 0) scanner.set_resource_path(utf8_of(tmp.path));
      }
    });
  }
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) {
      // Write a new file and rename it over the old one, as an editor would.
      const auto part = tmp.path / "flip.part";
      write_bmp_file(part, (i % 2 ? other : icon).view());
      std::error_code ec;
      std::filesystem::rename(part, tmp.path / "flip.bmp", ec);
      scanner.load_dictionary(utf8_of(tmp.path / "text_lib.txt"));
      std::this_thread::sleep_for(1ms);
    }
  });
  for (auto& th : threads) th.join();
  stop = true;
  writer.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace vxmr::scan
