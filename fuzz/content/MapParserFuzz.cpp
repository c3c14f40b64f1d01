// Arbitrary bytes as a map file: the parser must refuse or accept without crashing (no deep
// recursion, no overflow), a refusal must name the file, and an accepted map must hold only
// what the parser promises (eight map indices, sizes above 0).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/src/MapParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  stackup::MapData map;
  const stackup::MapStatus status = stackup::ParseMap(text, "fuzz.json", map);
  if (!status) {
    if (status.message.rfind("fuzz.json:", 0) != 0) std::abort();
    return 0;
  }
  if (map.levelindex < 0 || map.levelindex > 7) std::abort();
  for (const auto& box : map.boxes)
    if (!(box.size.x > 0 && box.size.y > 0 && box.size.z > 0)) std::abort();
  return 0;
}
