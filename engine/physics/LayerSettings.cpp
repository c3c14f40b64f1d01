#include "engine/physics/LayerSettings.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/core/TextFile.h"

namespace stackup {

namespace {

LayerSettingsResult Fail(World& world, LayerSettingsStatus status, std::string message) {
  world.log().Error(message);
  return {status, std::move(message)};
}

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

}  // namespace

LayerSettingsResult LoadLayerSettings(World& world, const std::string& path) {
  const auto text = ReadTextFile(path);
  if (!text) return Fail(world, LayerSettingsStatus::FileNotFound, "Physics layers: cannot open '" + path + "'");
  return ApplyLayerSettings(world, *text, path);
}

LayerSettingsResult ApplyLayerSettings(World& world, std::string_view json, std::string_view source) {
  const std::string where = "Physics layers (" + std::string(source) + "): ";
  nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded()) return Fail(world, LayerSettingsStatus::BadJson, where + "not valid JSON");
  if (!doc.is_object()) return Fail(world, LayerSettingsStatus::BadValue, where + "the top level must be an object");

  // Check everything first, so a bad file changes nothing.
  std::array<std::string, 32> names;
  std::array<bool, 32> named{};
  for (int i = 0; i < 32; ++i) names[static_cast<std::size_t>(i)] = std::string(world.layers().LayerToName(i));
  if (doc.contains("layers")) {
    const auto& layers = doc["layers"];
    if (!layers.is_object()) return Fail(world, LayerSettingsStatus::BadValue, where + "\"layers\" must be an object");
    for (auto it = layers.begin(); it != layers.end(); ++it) {
      int n;
      if (!ParseLayerNumber(it.key(), n))
        return Fail(world, LayerSettingsStatus::BadValue, where + "layer number \"" + it.key() + "\" is not 0..31");
      if (!it.value().is_string())
        return Fail(world, LayerSettingsStatus::BadValue, where + "the name of layer " + it.key() + " must be text");
      names[static_cast<std::size_t>(n)] = it.value().get<std::string>();
      named[static_cast<std::size_t>(n)] = true;
    }
    for (int a = 0; a < 32; ++a)
      for (int b = a + 1; b < 32; ++b)
        if (!names[static_cast<std::size_t>(a)].empty() && names[static_cast<std::size_t>(a)] == names[static_cast<std::size_t>(b)])
          return Fail(world, LayerSettingsStatus::BadValue,
                      where + "layers " + std::to_string(a) + " and " + std::to_string(b) + " share the name \"" +
                          names[static_cast<std::size_t>(a)] + "\"");
  }
  auto resolve = [&](const nlohmann::json& v, int& out, std::string& error) {
    if (v.is_number_integer()) {
      const auto n = v.get<long long>();
      if (n < 0 || n > 31) return error = "layer " + std::to_string(n) + " is not 0..31", false;
      out = static_cast<int>(n);
      return true;
    }
    if (!v.is_string()) return error = "a layer must be a name or a number", false;
    const std::string s = v.get<std::string>();
    if (s == "*") return out = -1, true;
    for (int i = 0; i < 32; ++i)
      if (!s.empty() && names[static_cast<std::size_t>(i)] == s) return out = i, true;
    return error = "no layer is named \"" + s + "\"", false;
  };
  std::vector<std::pair<int, int>> ignores;
  if (doc.contains("ignoreCollisions")) {
    const auto& list = doc["ignoreCollisions"];
    if (!list.is_array()) return Fail(world, LayerSettingsStatus::BadValue, where + "\"ignoreCollisions\" must be a list");
    for (const auto& pair : list) {
      if (!pair.is_array() || pair.size() != 2)
        return Fail(world, LayerSettingsStatus::BadValue, where + "each entry of \"ignoreCollisions\" must be two layers");
      int a, b;
      std::string error;
      if (!resolve(pair[0], a, error) || !resolve(pair[1], b, error))
        return Fail(world, LayerSettingsStatus::BadValue, where + error);
      ignores.emplace_back(a, b);
    }
  }

  for (int i = 0; i < 32; ++i)
    if (named[static_cast<std::size_t>(i)]) world.layers().SetName(i, names[static_cast<std::size_t>(i)]);
  if (!ignores.empty()) {
    PhysicsWorld* physics = world.Get<PhysicsWorld>();
    if (!physics) {
      world.log().Warn(where + "no PhysicsWorld is installed; the collision matrix is not applied");
      return {};
    }
    for (auto [a, b] : ignores)
      for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
          if ((a < 0 || a == x) && (b < 0 || b == y)) physics->IgnoreLayerCollision(x, y, true);
  }
  return {};
}

}  // namespace stackup
