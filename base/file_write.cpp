#include "base/file_write.h"

#include <fstream>

namespace vxmr {

std::string write_file_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return "cannot create file";
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!f) return "cannot write file";
  return {};
}

}  // namespace vxmr
