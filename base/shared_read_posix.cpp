// A rename over an open file is always allowed here: a plain read will do.
#include <fstream>

#include "base/shared_read.h"

namespace vxmr {

std::optional<std::string> read_file_sharing(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || std::uintmax_t(size) > max_bytes) return std::nullopt;
  in.seekg(0, std::ios::beg);
  std::string bytes(std::size_t(size), '\0');
  in.read(bytes.data(), std::streamsize(bytes.size()));
  if (in.gcount() != std::streamsize(bytes.size())) return std::nullopt;
  return bytes;
}

}  // namespace vxmr
