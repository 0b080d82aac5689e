// Private-profile (INI) semantics over the bytes of a settings file, without
// touching any file: the same answers as the system's profile functions, so
// that files written by earlier versions read the same.
//
// Texts are bytes in the file's own encoding (code page 936, or UTF-8 after a
// UTF-8 signature). Section and key names match without regard to the case of
// ASCII letters. In code page 936 the byte after a double-byte lead byte
// (0x81..0xFE) is always compared exactly, and never taken for '=' or ']',
// since there it can look like an ASCII character; in UTF-8 no byte of a
// multi-byte character is below 0x80, so that rule does not apply (applied
// to UTF-8 it would swallow the '=' after a key of an odd byte count, such
// as the 15 bytes of 广寒宫寻宝).
// Names and values are trimmed of spaces and tabs; a value enclosed in a pair
// of matching quotes loses them. The first matching section and key count.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vxmr::app::profile {

enum class Bytes { kCp936, kUtf8 };

// The value of key in section, or nothing when the section or key is missing.
std::optional<std::string> get(std::string_view file, std::string_view section, std::string_view key,
                               Bytes bytes = Bytes::kCp936);

// The file with key in section set to value. Every other line stays byte for
// byte; a missing key is added at the end of its section, a missing section
// at the end of the file. Line breaks follow the file's own (CR LF when new).
// Nothing when the name or value cannot be stored in an INI line (a line
// break, or an empty name).
std::optional<std::string> put(std::string_view file, std::string_view section, std::string_view key,
                               std::string_view value, Bytes bytes = Bytes::kCp936);

}  // namespace vxmr::app::profile
