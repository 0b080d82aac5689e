// A give-up told: counted, paced, and pictured from the frame and the search
// the routine last made, on the run log's own thread.
#include <chrono>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "base/run_log.h"
#include "base/file_path.h"
#include "engine/screen/binding.h"
#include "engine/core/clock.h"
#include "engine/core/engine_config.h"
#include "engine/screen/game_screen.h"
#include "engine/routines/give_ups.h"
#include "engine/core/outcomes.h"
#include "engine/screen/game_view.h"
#include "scan/image_search.h"
#include "scan/png_file.h"
#include "scan/search_picture.h"
#include "scan/text_search.h"

namespace vxmr::engine {
namespace {

// Shared by every routine thread that gives up and by the setters below; mu guards all three of
// pacer, folder and notice.
struct GiveUpState {
  std::mutex mu;
  GiveUpPacer pacer;
  std::filesystem::path folder;
  std::function<void(GiveUp, const std::string&)> notice;
};
GiveUpState& state() {
  static auto* s = new GiveUpState;  // never destroyed: workers may give up during exit
  return *s;
}

// The search as the picture shows it: the region, and what was found there
// or the closest the frame comes to it, with its similarity.
scan::SearchPicture picture_of(const scan::Image& frame, const LastLook& look) {
  scan::SearchPicture p;
  // The look's area is turned into pixels of this frame, then clipped so the picture never draws
  // outside it.
  const scan::Region region = look.where.in_frame(frame.width(), frame.height());
  p.region = scan::clip_region(region, frame.width(), frame.height());
  GameView& shared = game_view();
  if (const auto* image = std::get_if<ImageRef>(&look.what)) {
    p.seen_through = image->delta_colour;
    const std::string delta = image->delta_colour ? scan::format_colour_text(*image->delta_colour) : std::string();
    // held keeps a share of each prepared image alive for as long as list's raw pointers are
    // handed to the search.
    std::vector<std::shared_ptr<const scan::PreparedImage>> held;
    std::vector<const scan::PreparedImage*> list;
    const auto folder = shared.scanner().resource_path();
    // look.plain picks the plain files or their _xp twins.
    for (const std::string& name : reference_files(image->files, look.plain)) {
      held.push_back(shared.scanner().cache().get(folder, name));
      list.push_back(held.back().get());
    }
    const scan::FindResult found = scan::find_image(frame.view(), region, list, delta, image->similarity);
    // A hit is drawn with an empty near miss; only a miss pays for the second search, the closest
    // match in the region.
    scan::mark_answer(p, list, found, found.found() ? scan::NearMiss{} : scan::closest_image(frame.view(), region, list, delta));
  } else {
    const auto& text = std::get<TextRef>(look.what);
    p.seen_through = text.colour;
    const auto dictionary = shared.scanner().dictionary();
    const std::string_view entry = look.plain ? text.plain_text : text.xp_text;
    // Without a dictionary the text is not searched, and the picture shows the region and colour
    // alone.
    if (dictionary) {
      const std::string colour = scan::format_colour_text(text.colour);
      const scan::FindResult found = scan::find_text(frame.view(), region, *dictionary, entry, colour, text.similarity);
      scan::mark_answer(p, *dictionary, entry, found,
                        found.found() ? scan::TextNearMiss{} : scan::closest_text(frame.view(), region, *dictionary, entry, colour));
    }
  }
  return p;
}

// Runs on the log's thread: the picture drawn and saved, the folder kept
// within its bounds, and the line that names the file.
std::string save_picture(const std::filesystem::path& folder, GiveUp kind, std::string line,
                         std::shared_ptr<const scan::Image> frame, LastLook look) {
  // Both a frame and a valid look are needed; otherwise the log line says why there is no picture.
  if (!frame || !look.valid) return line + "; no picture: nothing was looked at yet";
  std::error_code ec;
  // A folder that cannot be made is not reported here; the write below then fails and gives its
  // error.
  std::filesystem::create_directories(folder, ec);
  const auto now = std::chrono::system_clock::now();
  const std::string name =
      picture_name(kind, std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
  const scan::Image picture = scan::draw_search_picture(frame->view(), picture_of(*frame, look));
  if (const std::string error = scan::write_png_file(folder / utf8_path(name), picture.view()); !error.empty()) {
    return line + "; no picture: " + error;
  }
  // Pruned only after a successful write, so the new file counts toward the bounds.
  prune_pictures(folder);
  return line + "; picture " + utf8_of(folder.filename()) + "/" + name;
}

void tell_give_up(GiveUp kind, std::string_view what, const LastLook& look) {
  // Counted whether or not a picture or balloon follows.
  count_give_up();
  GiveUpPacer::Decision due;
  std::filesystem::path folder;
  std::function<void(GiveUp, const std::string&)> notice;
  {
    std::lock_guard lock(state().mu);
    due = state().pacer.on_give_up(kind, screen_now_ms());
    folder = state().folder;
    notice = state().notice;
  }
  std::string line = "give-up: " + std::string(give_up_name(kind)) + ": " + std::string(what);
  if (due.balloon && notice) notice(kind, std::string(what));
  // An empty folder means pictures are off, and then no reason is added; otherwise the pacer
  // refused one.
  if (!due.picture || folder.empty()) {
    if (!folder.empty()) line += "; no picture: one of this kind within ten minutes";
    run_log(line);
    return;
  }
  // The frame is taken now as a shared pointer and the look copied, since the job runs later on
  // the log's thread; the line it returns is what the job hands back.
  run_log_job([folder, kind, line, frame = game_view().last_frame(), look] {
    return save_picture(folder, kind, line, frame, look);
  });
}

}  // namespace

void set_give_up_pictures(std::filesystem::path folder) {
  std::lock_guard lock(state().mu);
  state().folder = std::move(folder);
}

void set_give_up_notice(std::function<void(GiveUp kind, const std::string& text)> notice) {
  std::lock_guard lock(state().mu);
  state().notice = std::move(notice);
}

void reset_give_up_pacing() {
  std::lock_guard lock(state().mu);
  state().pacer = {};
}

void give_up(GiveUp kind, std::string_view what) { tell_give_up(kind, what, last_look()); }

void give_up(GiveUp kind, std::string_view what, const ImageRef& missing) {
  // A look built from the missing reference itself: valid, its own area, and the image set in use
  // now.
  tell_give_up(kind, what, LastLook{true, missing, missing.area, plain_image_set()});
}

}  // namespace vxmr::engine
