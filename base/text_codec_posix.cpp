// Code page 936 through iconv, so that the settings code is tested natively.
#include "base/text_codec.h"

#include <iconv.h>

#include <cerrno>

namespace vxmr {
namespace {

std::optional<std::string> convert(const char* to, const char* from, std::string_view in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Four output bytes per input byte plus slack is more than either direction needs, so a single
  // iconv call converts the whole text.
  std::string out(in.size() * 4 + 4, '\0');
  // iconv's interface takes a non-const pointer but only reads the input through it.
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  // A failed call (invalid or unconvertible input) or input left unread means the text could not
  // be converted whole.
  if (rc == size_t(-1) || src_left != 0) return std::nullopt;
  // Trims the buffer to the bytes iconv actually wrote.
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace

std::optional<std::string> utf8_to_cp936(std::string_view utf8) { return convert("CP936", "UTF-8", utf8); }
std::optional<std::string> cp936_to_utf8(std::string_view cp936) { return convert("UTF-8", "CP936", cp936); }

}  // namespace vxmr
