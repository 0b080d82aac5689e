#include <windows.h>

#include "base/scoped_win.h"
#include "base/shared_read.h"

namespace vxmr {

std::optional<std::string> read_file_sharing(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  // Every share mode, delete included: a read never stands in the way of
  // another program that deletes or replaces the file.
  const win::ScopedHandle f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.valid()) return std::nullopt;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(f.get(), &size) || size.QuadPart < 0 || std::uintmax_t(size.QuadPart) > max_bytes) return std::nullopt;
  std::string bytes(std::size_t(size.QuadPart), '\0');
  DWORD got = 0;
  if (!bytes.empty() && (!ReadFile(f.get(), bytes.data(), DWORD(bytes.size()), &got, nullptr) || got != bytes.size()))
    return std::nullopt;
  return bytes;
}

}  // namespace vxmr
