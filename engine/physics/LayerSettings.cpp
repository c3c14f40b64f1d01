/*
 * Loads physics layer names and ignored layer pairs from JSON in two phases, so that rejected
 * content leaves the World as it was. Start copies the World's current names into a LayerFile,
 * ReadLayerFile parses over that copy and reports errors to the reader, and Apply writes to the
 * World once the status is good. Names are read before pairs, so a pair can use a name introduced
 * by the same content.
 */
#include "engine/physics/LayerSettings.h"

#include <array>
#include <utility>
#include <vector>

#include "engine/core/ContentReader.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace stackup {

namespace {

// Accepts one or two decimal digits with a value up to 31, and leaves out unchanged on failure.
// "31" passes as 3 * 10 + 1 and "08" reads as 8, while "32", "-1" and "008" are refused.
bool ParseLayerNumber(const std::string& key, int& out) {
  if (key.empty() || key.size() > 2) return false;
  int v = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > 31) return false;
  out = v;
  return true;
}

struct LayerFile {
  std::array<std::string, 32> names;
  // Marks the layers the content itself names. The names array also holds those copied from the
  // World, which need not be written back.
  std::array<bool, 32> named{};
  std::vector<std::pair<int, int>> ignores;  // -1 stands for every layer
};

// A layer of a pair: a number 0..31, a name of the file or the World, or "*".
bool ResolveLayer(ContentReader& r, const Json& v, const ContentPath& p, const LayerFile& file, int& out) {
  if (v.is_number_integer()) return ReadValue(r, v, p, out, Range<long long>{0, 31});
  std::string s;
  if (!v.is_string()) return r.Fail(p, "a layer must be a name or a number");
  ReadValue(r, v, p, s);
  if (s == "*") return out = -1, true;
  // Unnamed layers hold an empty string, so an empty name must not be matched; it would pick the
  // first unnamed layer.
  for (int i = 0; i < 32; ++i)
    if (!s.empty() && file.names[static_cast<std::size_t>(i)] == s) return out = i, true;
  return r.Fail(p, "no layer is named " + Quoted(s));
}

void ReadLayerFile(ContentReader& r, const Json& root, LayerFile& file) {
  ContentObject top(r, root, {});
  top.EachMember("layers", false, [&](const std::string& key, const Json& value, const ContentPath& p) {
    int n = 0;
    if (!ParseLayerNumber(key, n)) {
      r.Fail(p, "layer number " + Quoted(key) + " is not 0..31");
      return;
    }
    if (ReadValue(r, value, p, file.names[static_cast<std::size_t>(n)])) file.named[static_cast<std::size_t>(n)] = true;
  });
  // Runs after the names are merged, so it also catches clashes with the World's own. If the World
  // calls layer 8 "Wall", naming layer 9 "Wall" fails unless the content renames layer 8 as well.
  // Unnamed layers may repeat.
  for (int a = 0; a < 32 && !r.failed(); ++a)
    for (int b = a + 1; b < 32 && !r.failed(); ++b)
      if (!file.names[static_cast<std::size_t>(a)].empty() &&
          file.names[static_cast<std::size_t>(a)] == file.names[static_cast<std::size_t>(b)])
        r.Fail(ContentPath{}.Key("layers"), "layers " + std::to_string(a) + " and " + std::to_string(b) +
                                                " share the name " + Quoted(file.names[static_cast<std::size_t>(a)]));
  top.EachOf("ignoreCollisions", false, [&](const Json& pair, const ContentPath& p) {
    if (!pair.is_array() || pair.size() != 2) {
      r.Fail(p, "each entry must be two layers");
      return;
    }
    int a = 0, b = 0;
    if (ResolveLayer(r, pair[0], p.At(0), file, a) && ResolveLayer(r, pair[1], p.At(1), file, b)) file.ignores.emplace_back(a, b);
  });
  top.Finish();
}

LoadStatus Apply(World& world, LoadStatus status, const LayerFile& file, std::string_view source) {
  // On failure the LayerFile may be half filled, so this return must come before anything is
  // written to the World.
  if (!status) {
    status.message = "Physics layers: " + status.message;
    world.log().Error(status.message);
    return status;
  }
  for (int i = 0; i < 32; ++i)
    if (file.named[static_cast<std::size_t>(i)]) world.layers().SetName(i, file.names[static_cast<std::size_t>(i)]);
  if (file.ignores.empty()) return status;
  PhysicsWorld* physics = world.Get<PhysicsWorld>();
  // The names have been applied by now, and a missing PhysicsWorld is only a warning: the returned
  // status is still a success.
  if (!physics) {
    world.log().Warn("Physics layers (" + std::string(source) + "): no PhysicsWorld is installed; the collision matrix is not applied");
    return status;
  }
  // A -1 matches every index. If "Player" is layer 8, the pair "Player" and "*" arrives as (8, -1)
  // and ignores (8, 0) to (8, 31); "*" with "*" covers all 1024 combinations.
  for (auto [a, b] : file.ignores)
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 32; ++y)
        if ((a < 0 || a == x) && (b < 0 || b == y)) physics->IgnoreLayerCollision(x, y, true);
  return status;
}

LayerFile Start(const World& world) {
  // Names not in the file stay as the World has them; pairs may use those too.
  LayerFile file;
  for (int i = 0; i < 32; ++i) file.names[static_cast<std::size_t>(i)] = std::string(world.layers().LayerToName(i));
  return file;
}

}  // namespace

LoadStatus LoadLayerSettings(World& world, const std::filesystem::path& path) {
  LayerFile file = Start(world);
  // The callback fills file by reference, so it has to finish before Apply reads it.
  const LoadStatus s = ReadContent(path, "layer settings", [&](ContentReader& r, const Json& root) { ReadLayerFile(r, root, file); });
  return Apply(world, s, file, path.string());
}

LoadStatus ApplyLayerSettings(World& world, std::string_view json, std::string_view source) {
  LayerFile file = Start(world);
  const LoadStatus s = ReadContentFromText(json, source, [&](ContentReader& r, const Json& root) { ReadLayerFile(r, root, file); });
  return Apply(world, s, file, source);
}

}  // namespace stackup
