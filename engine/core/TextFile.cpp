/*
 * Loads a whole file into a string, in binary mode so line endings arrive unchanged.
 */
#include "engine/core/TextFile.h"

#include <fstream>
#include <sstream>

namespace stackup {

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file sets the fail bit on the output stream only, so it yields an empty string.
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

}  // namespace stackup
