/*
 * Names the kinds of give-up, decides per kind when one earns a picture or a balloon, names
 * picture files by a local time stamp, and trims the picture folder. GiveUpPacer keeps one record
 * per kind, indexed by the enum's value, so kinds never pace each other. The stamp leads each file
 * name, so sorting names puts the oldest first, and prune_pictures relies on that order.
 */
#include "engine/routines/give_ups.h"

#include <algorithm>
#include <ctime>
#include <system_error>
#include <vector>

namespace vxmr::engine {

std::string_view give_up_name(GiveUp kind) {
  // Must stay in the GiveUp enum's order: the kind's value is the index.
  static constexpr std::array<std::string_view, kGiveUpKinds> kNames = {
      "step-never-shown", "no-way-in", "left-incomplete", "close-unconfirmed", "hint-still-showing", "no-cues",
      "recovery-failed"};
  return kNames[std::size_t(kind)];
}

GiveUpPacer::Decision GiveUpPacer::on_give_up(GiveUp kind, std::int64_t now_ms) {
  Kind& k = kinds_[std::size_t(kind)];
  // Example: give-ups at 0, 20 and 55 minutes; the gap from 20 to 55 exceeds 30, so the run
  // restarts at 55.
  if (!k.seen || now_ms - k.last > kRepeatGapMs) k.run_start = now_ms;
  k.seen = true;
  k.last = now_ms;
  Decision d;
  // The first give-up of a kind always earns a picture; later ones only ten minutes after the last
  // picture (0 yes, 5 no, 10 yes).
  if (!k.pictured || now_ms - k.last_picture >= kPictureEveryMs) {
    d.picture = true;
    k.pictured = true;
    k.last_picture = now_ms;
  }
  // A failed recovery ends the tasks: the player hears of it at once.
  const bool ends_tasks = kind == GiveUp::kRecoveryFailed;
  // Otherwise a balloon needs a run of an hour and none for an hour before.
  if (ends_tasks ||
      (now_ms - k.run_start >= kBalloonAfterMs && (!k.ballooned || now_ms - k.last_balloon >= kBalloonAfterMs))) {
    d.balloon = true;
    k.ballooned = true;
    k.last_balloon = now_ms;
  }
  return d;
}

std::string picture_name(GiveUp kind, std::int64_t unix_seconds) {
  const std::time_t t = std::time_t(unix_seconds);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  char stamp[32];
  // Fixed-width fields, so name order is time order.
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return std::string(stamp) + "-" + std::string(give_up_name(kind)) + ".png";
}

void prune_pictures(const std::filesystem::path& folder, std::size_t max_files, std::uintmax_t max_bytes) {
  namespace fs = std::filesystem;
  struct Picture {
    fs::path path;
    std::uintmax_t bytes;
  };
  std::vector<Picture> pictures;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec) || entry.path().extension() != ".png") continue;
    const auto bytes = entry.file_size(ec);
    // A size that cannot be read counts as zero bytes.
    pictures.push_back({entry.path(), ec ? 0 : bytes});
  }
  std::sort(pictures.begin(), pictures.end(),
            [](const Picture& a, const Picture& b) { return a.path.filename() < b.path.filename(); });
  std::uintmax_t total = 0;
  for (const auto& p : pictures) total += p.bytes;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // Stops once both bounds hold: with 52 files under the byte bound, the two oldest go.
    if (pictures.size() - i <= max_files && total <= max_bytes) break;
    // A file another program holds stays; the next prune tries again.
    if (fs::remove(pictures[i].path, ec)) total -= pictures[i].bytes;
  }
}

}  // namespace vxmr::engine
