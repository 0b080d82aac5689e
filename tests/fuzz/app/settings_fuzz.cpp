// The settings file's INI rules over any bytes: a put is read back as what
// was put, and any other key reads the same before and after it.
//
// Input: one byte choosing the encoding (even: code page 936, odd: UTF-8),
// then the file, section, key, value and a second key to probe, separated by
// zero bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/profile.h"

namespace {

using vxmr::app::profile::Bytes;

std::vector<std::string_view> split(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t z = s.find('\0', start);
    parts.push_back(s.substr(start, z == std::string_view::npos ? z : z - start));
    if (z == std::string_view::npos) return parts;
    start = z + 1;
  }
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// A name or value the INI format carries as it is: no line break, nothing
// the reader trims, no quotes it would strip, and in code page 936 every
// lead byte with its second byte.
bool plain(std::string_view s, Bytes b, bool is_name) {
  if (s.empty()) return !is_name;
  if (blank(s.front()) || blank(s.back()) || s.find_first_of("\r\n") != std::string_view::npos) return false;
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) return false;
  if (is_name && (s.find_first_of("=[];") != std::string_view::npos)) return false;
  if (b == Bytes::kCp936) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c >= 0x81 && c <= 0xfe) {
        if (i + 1 >= s.size()) return false;
        ++i;
      }
    }
  } else {
    for (unsigned char c : s)
      if (c >= 0x80) return false;  // keep to ASCII here: folding is ASCII-only either way
  }
  return true;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const Bytes b = data[0] % 2 ? Bytes::kUtf8 : Bytes::kCp936;
  const auto parts = split(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  if (parts.size() < 5) return 0;
  const std::string_view file = parts[0], section = parts[1], key = parts[2], value = parts[3], other = parts[4];

  const auto before_other = vxmr::app::profile::get(file, section, other, b);
  const auto put = vxmr::app::profile::put(file, section, key, value, b);
  (void)vxmr::app::profile::get(file, section, key, b);
  if (!put) return 0;
  if (!plain(section, b, true) || !plain(key, b, true) || !plain(value, b, false)) return 0;

  const auto got = vxmr::app::profile::get(*put, section, key, b);
  if (!got || *got != value) std::abort();
  if (!same_name(other, key)) {
    const auto after_other = vxmr::app::profile::get(*put, section, other, b);
    if (before_other != after_other) std::abort();
  }
  return 0;
}
