/*
 * Works out shot directions and marker placement from the arguments alone, without touching the
 * scene. The caller passes in the random source, so its state decides the spread. MarkerWord and
 * PlaceMarker keep no state between calls.
 */
#include "game/player/AvatarShot.h"

#include <algorithm>
#include <array>

#include "engine/core/Random.h"

namespace stackup {

namespace {

Quat Spread(const Quat& muzzle, float degrees, Random& random) {
  // Drawn in separate statements to fix the order x, y, z; C++ leaves the evaluation order of
  // function arguments open.
  const float x = random.Range(-degrees, degrees);
  const float y = random.Range(-degrees, degrees);
  const float z = random.Range(-degrees, degrees);
  return muzzle * Quat::Euler(x, y, z);
}

}  // namespace

std::vector<Quat> SimulatedShotRotations(int gunSoundIndex, bool aiming, const Quat& muzzle, Random& random) {
  std::vector<Quat> out;
  // Tested before aiming, so aiming does not tighten the pellets.
  if (gunSoundIndex == kShotgunSoundIndex) {
    for (int i = 0; i < kShotgunPellets; ++i) out.push_back(Spread(muzzle, 5.0f, random));
    return out;
  }
  out.push_back(aiming ? muzzle : Spread(muzzle, 2.0f, random));
  return out;
}

const char* MarkerWord(int index, const char* previous) {
  static constexpr std::array<const char*, 6> kWords{"Move", "Watch", "Follow", "Breach", "Flash", "Stop"};
  if (index < 0 || index >= static_cast<int>(kWords.size())) return previous;
  return kWords[static_cast<std::size_t>(index)];
}

MarkerPlacement PlaceMarker(const Vec3& s, bool inFront, const Vec2& size, const Vec2& screenSize) {
  if (!inFront) return {};
  // A marker wider than the screen centres on it rather than flipping the clamp's bounds.
  auto clamp = [](float v, float lo, float hi) { return hi < lo ? (lo + hi) / 2 : std::clamp(v, lo, hi); };
  MarkerPlacement p;
  p.shown = true;
  // The position is the marker's centre: 96 pixels wide on a 1920 screen, x stays within 48 to
  // 1872.
  p.position.x = clamp(s.x, size.x / 2, screenSize.x - size.x / 2);
  p.position.y = clamp(s.y, size.y / 2, screenSize.y - size.y / 2);
  p.position.z = std::clamp(s.z, 0.0f, 100.0f);
  return p;
}

}  // namespace stackup
