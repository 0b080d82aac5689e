/*
 * Converts between UTF-8, code page 936 and UTF-16 with the Windows converters, always by way of
 * UTF-16. to_utf16 decodes multibyte text and from_utf16 encodes it; each sizes its output with a
 * first call and fills it with a second. The public functions chain the two helpers; widen and
 * narrow give an empty string where conversion fails.
 */
#include <windows.h>

#include "base/text_codec.h"
#include "base/wide_win.h"

namespace vxmr {
namespace {

constexpr UINT kSettingsCodePage = 936;

std::optional<std::wstring> to_utf16(UINT code_page, std::string_view in) {
  // Empty input is answered before the call, because the converter returns 0 for it, which would
  // read as failure.
  if (in.empty()) return std::wstring();
  // MB_ERR_INVALID_CHARS makes invalid bytes fail the call instead of becoming replacement
  // characters.
  int n = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in.data(), int(in.size()), nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring out(size_t(n), L'\0');
  MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in.data(), int(in.size()), out.data(), n);
  return out;
}

std::optional<std::string> from_utf16(UINT code_page, std::wstring_view in) {
  if (in.empty()) return std::string();
  BOOL lossy = FALSE;
  // WideCharToMultiByte refuses the lossy flag for UTF-8.
  BOOL* lossy_flag = code_page == CP_UTF8 ? nullptr : &lossy;
  DWORD flags = code_page == CP_UTF8 ? WC_ERR_INVALID_CHARS : 0;
  int n = WideCharToMultiByte(code_page, flags, in.data(), int(in.size()), nullptr, 0, nullptr, lossy_flag);
  // lossy is set when a character had no code page 936 form and a default character was put in its
  // place; that counts as failure.
  if (n <= 0 || lossy) return std::nullopt;
  std::string out(size_t(n), '\0');
  // The size is already known and checked, so the second call passes no lossy flag.
  WideCharToMultiByte(code_page, flags, in.data(), int(in.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

std::optional<std::string> utf8_to_cp936(std::string_view utf8) {
  auto wide = to_utf16(CP_UTF8, utf8);
  if (!wide) return std::nullopt;
  return from_utf16(kSettingsCodePage, *wide);
}

std::optional<std::string> cp936_to_utf8(std::string_view cp936) {
  auto wide = to_utf16(kSettingsCodePage, cp936);
  if (!wide) return std::nullopt;
  return from_utf16(CP_UTF8, *wide);
}

std::wstring widen(std::string_view utf8) { return to_utf16(CP_UTF8, utf8).value_or(std::wstring()); }
std::string narrow(std::wstring_view utf16) { return from_utf16(CP_UTF8, utf16).value_or(std::string()); }

}  // namespace vxmr
