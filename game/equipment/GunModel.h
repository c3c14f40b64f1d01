#pragma once
// The look of a gun in the first-person view: a short list of boxes per gun kind (receiver,
// barrel, stock, magazine, grip, sights, the scope on scoped guns) and the gloved hands and
// forearms that hold it, read from the gun table ("models"; content/README.md, "Guns").
// Painted parts take the gun's own colours, so two rifles of one shape still look apart.
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace stackup {

// Which of the gun's colours a part takes; Own keeps the part's `color`.
enum class GunPaint : unsigned char { Own, Metal, Furniture };

struct GunModelPart {
  std::string name;
  Vec3 center;    // in the gun model's frame: x right, y up, z along the barrel
  Vec3 size;      // full extents along the part's own axes
  Vec3 rotation;  // Euler degrees of the part's turn about its centre
  GunPaint paint = GunPaint::Own;
  Color color{0.5f, 0.5f, 0.5f, 1};
  float gloss = 0;    // 0 matte .. 1 polished: how sharp and bright the highlight
  bool hands = false;  // a hand or forearm (hidden with the gun when the scope view opens)
  // Shown only with that sight fitted ("IronSights", "ScopeACOG", "ScopeRDS", "ScopeHOLO");
  // empty: always shown.
  std::string mount;

  bool operator==(const GunModelPart&) const = default;
};

using GunModel = std::vector<GunModelPart>;

}  // namespace stackup
