/*
 * Holds vxmr-tool's portable commands and the dispatcher. run_tool looks the first argument up
 * among these and the platform's commands and passes on the rest. Each command checks its numbers
 * with the strict parsers before reading any file, then loads a BMP frame or a dictionary, calls
 * the scan library, prints its result and returns kExitOk, kExitNotFound or kExitError. find-image
 * and find-text share one path for a BMP file or a live window: they time the search, report the
 * closest miss when nothing is found, and can write an annotated PNG.
 */
#include "tools/tool_commands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <iomanip>
#include <memory>
#include <string>

#include "base/file_path.h"
#include "base/utf8.h"
#include "scan/bmp.h"
#include "scan/colour_text.h"
#include "scan/dictionary.h"
#include "scan/image_search.h"
#include "scan/png_file.h"
#include "scan/scanner.h"
#include "scan/text_capture.h"
#include "scan/text_search.h"
#include "scan/search_picture.h"
#include "tools/tool_args.h"

namespace vxmr::tool {
namespace {

using scan::Image;
using scan::SearchPicture;

std::filesystem::path path_arg(std::string_view s) { return vxmr::utf8_path(s); }

// *out is replaced only on success; on failure it is left as it was, and the reason goes to err
// after the file name.
bool load_bmp(std::string_view file, Image* out, std::ostream& err) {
  scan::BmpDecode d = scan::read_bmp_file(path_arg(file));
  if (!d.ok()) {
    err << file << ": " << d.error << "\n";
    return false;
  }
  *out = std::move(d.image);
  return true;
}

int bad_usage(std::ostream& err, const char* what) {
  err << what << "\n";
  return kExitError;
}

// Runs a search repeatedly for about a fifth of a second (at least 3 times)
// and returns the mean time of one search in milliseconds.
template <class F>
double time_per_search(F search) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  int n = 0;
  // At least three runs even when one search takes more than 200 ms. The mean divides the whole
  // elapsed time, loop and clock reads included, by the count: 10 runs in 205 ms give 20.5 ms.
  while (n < 3 || Clock::now() - start < std::chrono::milliseconds(200)) {
    search();
    ++n;
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / n;
}

// How long one run of f takes, in milliseconds.
template <class F>
double milliseconds_of(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Arguments are checked before the image is read, so bad numbers fail without touching the file.
// The region is clipped to the image, and a width of zero or less means no pixel is left to copy.
int crop_command(Args a, std::ostream& out, std::ostream& err) {
  if (a.size() != 6) return bad_usage(err, "crop needs IN.bmp X1 Y1 X2 Y2 OUT.bmp");
  const auto region = parse_region(a[1], a[2], a[3], a[4]);
  if (!region) return bad_usage(err, "X1 Y1 X2 Y2 must be integers");
  Image in;
  if (!load_bmp(a[0], &in, err)) return kExitError;
  const scan::Area area = scan::clip_region(*region, in.width(), in.height());
  if (area.width <= 0) return bad_usage(err, "the region holds no pixel of the image");
  if (std::string why = scan::write_bmp_file(path_arg(a[5]), scan::copy_area(in.view(), area).view()); !why.empty()) {
    err << a[5] << ": " << why << "\n";
    return kExitError;
  }
  // Reports the clipped area, so a region 10 10 50 30 inside a large image prints "40x20 from
  // 10,10".
  out << "wrote " << a[5] << " (" << area.width << "x" << area.height << " from " << area.x << "," << area.y << ")\n";
  return kExitOk;
}

// Refuses bad numbers, colour or name before reading the image, and the dictionary only once the
// sample is known to be usable, so a refused sample leaves the dictionary file unwritten.
int dict_add_command(Args a, std::ostream& out, std::ostream& err) {
  if (a.size() != 8) return bad_usage(err, "dict-add needs IN.bmp X1 Y1 X2 Y2 COLOUR NAME DICT");
  const auto region = parse_region(a[1], a[2], a[3], a[4]);
  if (!region) return bad_usage(err, "X1 Y1 X2 Y2 must be integers");
  const auto colour = scan::parse_colour_text(a[5]);
  if (!colour) return bad_usage(err, "COLOUR must be RRGGBB-DDDDDD");
  const std::string name(a[6]);
  if (std::string why = scan::entry_name_problem(name); !why.empty()) return bad_usage(err, why.c_str());
  Image in;
  if (!load_bmp(a[0], &in, err)) return kExitError;
  const scan::Area area = scan::clip_region(*region, in.width(), in.height());
  if (area.width <= 0) return bad_usage(err, "the region holds no pixel of the image");

  // Ink, edge and background from this one sample, trimmed to the text.
  const scan::TextCapture cap = scan::capture_text(in.view(), area, *colour);
  if (!cap.ok()) return bad_usage(err, cap.error.c_str());
  // A glyph past the dictionary's size limits is refused before the dictionary file is read or
  // written.
  if (cap.width > scan::kGlyphMaxWidth || cap.height > scan::kGlyphMaxHeight)
    return bad_usage(err, "glyph larger than 512 x 128");
  for (const std::string& w : cap.warnings) err << "warning: " << w << "\n";

  scan::Dictionary dict;
  const auto dict_path = path_arg(a[7]);
  std::error_code ec;
  // A missing dictionary file starts an empty dictionary; a file that exists but fails to load
  // stops the command before anything is saved, so it is not overwritten. An error from exists()
  // also counts as missing.
  if (std::filesystem::exists(dict_path, ec)) {
    scan::DictionaryLoad load = scan::load_dictionary_file(dict_path);
    if (!load.ok()) {
      err << a[7] << ": " << load.error << "\n";
      return kExitError;
    }
    for (const auto& s : load.skipped) err << a[7] << ":" << s.line << ": skipped: " << s.reason << "\n";
    dict = std::move(load.dictionary);
  }
  scan::Glyph g = scan::make_glyph_v2(name, cap.width, cap.height, cap.ink, cap.edge);
  // Looked up before put so that the message can say whether an entry of this name was already
  // there.
  const bool replaced = dict.find(name) != nullptr;
  dict.put(std::move(g));
  if (std::string why = scan::save_dictionary_file(dict_path, dict); !why.empty()) {
    err << a[7] << ": " << why << "\n";
    return kExitError;
  }
  out << (replaced ? "replaced " : "added ") << name << " (" << cap.width << "x" << cap.height << ") in " << a[7]
      << ": kept " << cap.ink_count + cap.edge_count << " of the text's " << cap.text_pixels << " pixels ("
      << std::lround(cap.kept() * 100) << "%), " << cap.ink_count << " ink and " << cap.edge_count << " edge\n";
  return kExitOk;
}

// Options after the positional arguments, each a name and a value ("--dir
// DIR", "--annotate FILE.png"): the names the command takes, and where each
// value goes. A name given twice keeps its last value.
struct Option {
  // The option as typed on the command line, such as "--dir".
  std::string_view name;
  // The caller's variable that receives the value; it keeps its default when the option is not
  // given.
  std::string_view* value;
};

// Reads name/value pairs from index from to the end. An unknown name, or a name with no value
// after it, fails with a message on err. The stored values are views into a.
bool take_options(Args a, std::size_t from, std::initializer_list<Option> options, std::ostream& err) {
  for (std::size_t i = from; i < a.size(); i += 2) {
    const Option* known = nullptr;
    for (const Option& o : options)
      if (a[i] == o.name) known = &o;
    if (!known) {
      err << "unexpected argument: " << a[i] << "\n";
      return false;
    }
    if (i + 1 >= a.size()) {
      err << a[i] << " needs a value\n";
      return false;
    }
    *known->value = a[i + 1];
  }
  return true;
}

// Writes the picture of a search for --annotate (when one was asked for);
// false with the reason on err when the file cannot be written.
bool write_annotation(std::string_view file, const Image& frame, const SearchPicture& what, std::ostream& out,
                      std::ostream& err) {
  // An empty name means --annotate was not given.
  if (file.empty()) return true;
  const Image picture = draw_search_picture(frame.view(), what);
  if (std::string why = scan::write_png_file(path_arg(file), picture.view()); !why.empty()) {
    err << file << ": " << why << "\n";
    return false;
  }
  out << "annotated: " << file << " (" << picture.width() << "x" << picture.height() << ")\n";
  return true;
}

// a[0] is the frame BMP, or for a live search the window handle, since "--window" has already been
// removed.
int find_image_on(Args a, bool live, std::ostream& out, std::ostream& err) {
  if (a.size() < 8)
    return bad_usage(err, "find-image needs FRAME.bmp X1 Y1 X2 Y2 FILES DELTA SIM [--dir DIR] [--annotate FILE.png]");
  const auto region = parse_region(a[1], a[2], a[3], a[4]);
  const auto sim = parse_double(a[7]);
  if (!region || !sim) return bad_usage(err, "X1 Y1 X2 Y2 must be integers and SIM a number");
  const auto delta = scan::parse_colour_text(a[6]);
  // Only a non-empty DELTA has to parse; an empty one is accepted as it is.
  if (!a[6].empty() && !delta) return bad_usage(err, "DELTA must be \"\" or RRGGBB-DDDDDD");
  std::string_view dir = ".", annotate;
  if (!take_options(a, 8, {{"--dir", &dir}, {"--annotate", &annotate}}, err)) return kExitError;
  Image frame;
  if (!(live ? capture_window_frame(a[0], &frame, err) : load_bmp(a[0], &frame, err))) return kExitError;

  scan::TemplateCache cache;
  // held keeps each loaded image alive while list passes plain pointers. A missing file puts a
  // null in list at its own place, so indexes in the result still follow the order of FILES.
  std::vector<std::shared_ptr<const scan::PreparedImage>> held;
  std::vector<const scan::PreparedImage*> list;
  for (auto name : scan::split_file_list(a[5])) {
    // Here the names are the user's own: a path anywhere is theirs to give.
    // The cache takes only names inside a folder, so give it the folder.
    const std::filesystem::path named = path_arg(dir) / vxmr::utf8_path(name);
    held.push_back(cache.get(named.parent_path(), vxmr::utf8_of(named.filename())));
    if (!held.back()) err << "warning: " << name << " is missing or not a readable BMP (never found)\n";
    list.push_back(held.back().get());
  }
  const scan::FindResult r = scan::find_image(frame.view(), *region, list, delta, *sim);
  out << scan::format_find_result(r) << "\n";
  // The printed result comes from the first run; the timed runs repeat the same search and discard
  // their results.
  const double ms = time_per_search([&] { scan::find_image(frame.view(), *region, list, delta, *sim); });
  out << "time: " << std::fixed << std::setprecision(3) << ms << " ms per search\n";
  SearchPicture picture;
  // The picture's region is clipped the same way as a crop region.
  picture.region = scan::clip_region(*region, frame.width(), frame.height());
  picture.seen_through = delta;
  scan::NearMiss m;
  if (!r.found()) {
    // The closest position is looked for only when nothing was found; an index below 0 means no
    // file fits the region.
    const double took = milliseconds_of([&] { m = scan::closest_image(frame.view(), *region, list, a[6]); });
    if (m.index < 0) out << "closest: no file fits the region\n";
    else
      out << "closest: " << scan::split_file_list(a[5])[std::size_t(m.index)] << " similarity " << std::setprecision(3)
          << m.similarity << " at " << m.x << "," << m.y << " (" << took << " ms)\n";
  }
  scan::mark_answer(picture, list, r, m);
  if (!write_annotation(annotate, frame, picture, out, err)) return kExitError;
  // Not found is not an error: it exits with kExitNotFound, apart from kExitError for bad
  // arguments or files.
  return r.found() ? kExitOk : kExitNotFound;
}

// Same path as find_image_on, but COLOUR must parse and the dictionary comes from --dict.
int find_text_on(Args a, bool live, std::ostream& out, std::ostream& err) {
  constexpr const char* kUsage = "find-text needs FRAME.bmp X1 Y1 X2 Y2 TEXT COLOUR SIM --dict DICT [--annotate FILE.png]";
  if (a.size() < 8) return bad_usage(err, kUsage);
  const auto region = parse_region(a[1], a[2], a[3], a[4]);
  const auto sim = parse_double(a[7]);
  if (!region || !sim) return bad_usage(err, "X1 Y1 X2 Y2 must be integers and SIM a number");
  const auto colour = scan::parse_colour_text(a[6]);
  if (!colour) return bad_usage(err, "COLOUR must be RRGGBB-DDDDDD");
  std::string_view dict_file, annotate;
  if (!take_options(a, 8, {{"--dict", &dict_file}, {"--annotate", &annotate}}, err)) return kExitError;
  // --dict is written as an option but cannot be left out; without it dict_file stays empty and
  // the usage is shown.
  if (dict_file.empty()) return bad_usage(err, kUsage);
  Image frame;
  if (!(live ? capture_window_frame(a[0], &frame, err) : load_bmp(a[0], &frame, err))) return kExitError;
  // The dictionary is read after the frame, so a bad frame or window is reported first.
  const scan::DictionaryLoad load = scan::load_dictionary_file(path_arg(dict_file));
  if (!load.ok()) {
    err << dict_file << ": " << load.error << "\n";
    return kExitError;
  }
  for (const auto& s : load.skipped) err << dict_file << ":" << s.line << ": skipped: " << s.reason << "\n";

  const scan::FindResult r = scan::find_text(frame.view(), *region, load.dictionary, a[5], a[6], *sim);
  out << scan::format_find_result(r) << "\n";
  const double ms = time_per_search([&] { scan::find_text(frame.view(), *region, load.dictionary, a[5], a[6], *sim); });
  out << "time: " << std::fixed << std::setprecision(3) << ms << " ms per search\n";
  SearchPicture picture;
  picture.region = scan::clip_region(*region, frame.width(), frame.height());
  picture.seen_through = colour;
  scan::TextNearMiss m;
  if (!r.found()) {
    const double took =
        milliseconds_of([&] { m = scan::closest_text(frame.view(), *region, load.dictionary, a[5], a[6]); });
    if (!m.valid) out << "closest: no entry for the text, or it does not fit the region\n";
    else
      out << "closest: " << m.entry << " similarity " << std::setprecision(3) << m.similarity << " at " << m.x << ","
          << m.y << " (" << took << " ms)\n";
  }
  scan::mark_answer(picture, load.dictionary, a[5], r, m);
  if (!write_annotation(annotate, frame, picture, out, err)) return kExitError;
  return r.found() ? kExitOk : kExitNotFound;
}

// "--window HANDLE" in place of FRAME.bmp searches a live window.
bool live_window(Args a) { return !a.empty() && a[0] == "--window"; }

int find_image_command(Args a, std::ostream& out, std::ostream& err) {
  // subspan(1) drops "--window", which puts the handle at a[0], where the frame file otherwise
  // goes.
  return live_window(a) ? find_image_on(a.subspan(1), true, out, err) : find_image_on(a, false, out, err);
}

int find_text_command(Args a, std::ostream& out, std::ostream& err) {
  return live_window(a) ? find_text_on(a.subspan(1), true, out, err) : find_text_on(a, false, out, err);
}

// Draws an entry as a screen would show it: white ink on black with a margin,
// edges grey (outside the colour the entries are searched with here).
Image render(const scan::Glyph& g, int margin) {
  // The margin goes on every side, so a 10x8 glyph with margin 2 gives a 14x12 image.
  Image im(g.width + 2 * margin, g.height + 2 * margin);
  im.fill(scan::argb(0, 0, 0));
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const std::size_t i = std::size_t(y * g.width + x);
      // A pixel that is ink is drawn white even when it is also an edge.
      if (g.ink[i]) im.set(margin + x, margin + y, scan::argb(0xff, 0xff, 0xff));
      else if (g.edge_at(i)) im.set(margin + x, margin + y, scan::argb(0x80, 0x80, 0x80));
    }
  return im;
}

// Renders each entry and searches it, at SIM (default 0.9), for every other entry of the same set.
// It exits with kExitNotFound when any entry matches inside another.
int check_dict_command(Args a, std::ostream& out, std::ostream& err) {
  if (a.size() != 1 && a.size() != 2) return bad_usage(err, "check-dict needs DICT [SIM]");
  double sim = 0.9;
  if (a.size() == 2) {
    const auto s = parse_double(a[1]);
    if (!s) return bad_usage(err, "SIM must be a number");
    sim = *s;
  }
  const scan::DictionaryLoad load = scan::load_dictionary_file(path_arg(a[0]));
  if (!load.ok()) {
    err << a[0] << ": " << load.error << "\n";
    return kExitError;
  }
  for (const auto& s : load.skipped) out << a[0] << ":" << s.line << ": skipped: " << s.reason << "\n";
  const auto& entries = load.dictionary.entries();
  constexpr int kMargin = 2;
  // Entries named with a final "xp" belong to the _xp set, the others to the
  // plain set; a run searches one set only, so entries of different sets
  // (a text and its own twin) never compete.
  auto xp_set = [](std::string_view name) { return name.size() >= 2 && name.substr(name.size() - 2) == "xp"; };
  int ambiguous = 0;
  for (const scan::Glyph& shown : entries) {
    const Image screen = render(shown, kMargin);
    for (const scan::Glyph& sought : entries) {
      // Pairs are tried in both orders, so A found in B and B found in A count as two.
      if (&sought == &shown || xp_set(sought.name) != xp_set(shown.name)) continue;
      // A dictionary holding only the sought entry, so find_text can match nothing else.
      scan::Dictionary one;
      one.put(sought);
      // The search covers the whole rendered image, margin included.
      const scan::FindResult r = scan::find_text(screen.view(), {0, 0, screen.width(), screen.height()}, one,
                                                 sought.name, "ffffff-000000", sim);
      if (!r.found()) continue;
      ++ambiguous;
      // The margin is taken off so the position is in the shown glyph's own coordinates: a match
      // at 5,2 prints as 3,0.
      out << "ambiguous: \"" << sought.name << "\" matches inside \"" << shown.name << "\" at " << r.x - kMargin << ","
          << r.y - kMargin << "\n";
    }
  }
  out << entries.size() << " entries, " << load.skipped.size() << " skipped, " << ambiguous
      << " ambiguous pairs at similarity " << sim << "\n";
  return ambiguous == 0 ? kExitOk : kExitNotFound;
}

// The order here is the order print_usage lists the commands.
constexpr Command kPortable[] = {
    {"crop", "IN.bmp X1 Y1 X2 Y2 OUT.bmp", "cut a region out of a BMP (24-bit result)", crop_command},
    {"dict-add", "IN.bmp X1 Y1 X2 Y2 COLOUR NAME DICT",
     "add or replace entry NAME: the text in the region, one sample on a plain background, as ink (pixels of "
     "COLOUR), edge (partly covered) and background, trimmed to the text",
     dict_add_command},
    {"find-image", "(FRAME.bmp | --window HANDLE) X1 Y1 X2 Y2 FILES DELTA SIM [--dir DIR] [--annotate FILE.png]",
     "search reference BMPs (FILES joined by '|', relative to DIR); DELTA \"\" or RRGGBB-DDDDDD", find_image_command},
    {"find-text", "(FRAME.bmp | --window HANDLE) X1 Y1 X2 Y2 TEXT COLOUR SIM --dict DICT [--annotate FILE.png]",
     "search a dictionary text drawn in COLOUR", find_text_command},
    {"check-dict", "DICT [SIM]", "list skipped entries and entries that match inside another (default SIM 0.9)",
     check_dict_command},
};

}  // namespace

std::span<const Command> portable_commands() { return kPortable; }

void print_usage(std::ostream& os) {
  os << "usage: vxmr-tool COMMAND ARGS...\n\n";
  // Portable commands are listed before the platform's, which the build without a window system
  // leaves empty.
  for (auto list : {portable_commands(), platform_commands()})
    for (const Command& c : list) os << "  " << c.name << " " << c.usage << "\n      " << c.help << "\n";
  os << "\nRegions are X1 Y1 X2 Y2 in pixels, right and bottom exclusive, clipped to the image.\n"
        "find-image and find-text print the find result (\"index|x|y\" or \"-1|-1|-1\") on the first line,\n"
        "then the time per search and, when nothing was found, the closest position and the time it took.\n"
        "With --annotate FILE.png they also write a picture: the frame with the region (yellow), the match\n"
        "(green) or the closest position with its similarity (magenta) and, for a text or a DELTA search,\n"
        "the region as the search sees it (ink white).\n"
        "Exit status: 0 done or found, 1 searched and not found, 2 bad arguments or unreadable file.\n";
}

int run_tool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  // With no arguments the usage goes to err and the exit is an error; an explicit help prints it
  // to out and succeeds.
  if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
    print_usage(args.empty() ? err : out);
    return args.empty() ? kExitError : kExitOk;
  }
  // Portable commands are searched first, so a platform command of the same name would never run.
  for (auto list : {portable_commands(), platform_commands()})
    for (const Command& c : list)
      if (args[0] == c.name) return c.run(args.subspan(1), out, err);
  err << "unknown command: " << args[0] << "\n\n";
  print_usage(err);
  return kExitError;
}

}  // namespace vxmr::tool
