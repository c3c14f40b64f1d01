/*
 * Draws the HUD's icons as vector shapes, so no image files are needed. Paint centres a square in
 * the element's rectangle, picks colours that stand out against the background and hands both in a
 * pen to the painting function found by sprite name. Those functions work in fractions of the
 * square, from (0, 0) at the top left to (1, 1) at the bottom right, and layer shapes by call
 * order. A sprite without a painting gets a ring with its initials and one warning in the log.
 */
#include "apps/stackup/window/IconPainter.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"

namespace stackup::gl {

ImVec2 IconPen::At(float u, float v) const { return {x + u * side, y + v * side}; }

namespace {

constexpr float kTau = 6.2831853f;

// The default line width has a floor of 1.5 pixels, so outlines stay visible in small icons.
float Stroke(const IconPen& p) { return std::max(1.5f, p.Px(0.06f)); }

// A thickness of 0 means the default stroke; for a filled circle it plays no part.
void Circle(const IconPen& p, float u, float v, float r, unsigned col, bool filled, float thickness = 0) {
  if (filled)
    p.list->AddCircleFilled(p.At(u, v), p.Px(r), col, 24);
  else
    p.list->AddCircle(p.At(u, v), p.Px(r), col, 24, thickness > 0 ? thickness : Stroke(p));
}

void Box(const IconPen& p, float u0, float v0, float u1, float v1, unsigned col, bool filled, float round = 0) {
  if (filled)
    p.list->AddRectFilled(p.At(u0, v0), p.At(u1, v1), col, p.Px(round));
  else
    p.list->AddRect(p.At(u0, v0), p.At(u1, v1), col, p.Px(round), 0, Stroke(p));
}

void Line(const IconPen& p, float u0, float v0, float u1, float v1, unsigned col, float thickness = 0) {
  p.list->AddLine(p.At(u0, v0), p.At(u1, v1), col, thickness > 0 ? thickness : Stroke(p));
}

// ImGui's fill needs a convex outline, so a concave shape such as a lightning bolt or a star has
// to be built from several calls. Callers spell out N because it cannot be deduced from a braced
// list.
template <std::size_t N>
void Poly(const IconPen& p, const std::array<std::pair<float, float>, N>& points, unsigned col) {
  std::array<ImVec2, N> at;
  for (std::size_t i = 0; i < N; ++i) at[i] = p.At(points[i].first, points[i].second);
  p.list->AddConvexPolyFilled(at.data(), static_cast<int>(N), col);
}

// Rays out of a centre: a flash, a blast.
void Burst(const IconPen& p, float u, float v, float inner, float outer, int rays, unsigned col) {
  for (int i = 0; i < rays; ++i) {
    // Rays are evenly spaced, starting to the right and turning clockwise as v runs down; 8 rays
    // are 45 degrees apart.
    const float a = kTau * static_cast<float>(i) / static_cast<float>(rays);
    Line(p, u + inner * std::cos(a), v + inner * std::sin(a), u + outer * std::cos(a), v + outer * std::sin(a), col);
  }
}

// --- gadgets ---------------------------------------------------------------------------------

void Empty(const IconPen& p) {
  // A free slot: a faint ring with a gap-toothed edge.
  for (int i = 0; i < 12; i += 2) {
    const float a0 = kTau * static_cast<float>(i) / 12.0f, a1 = kTau * static_cast<float>(i + 1) / 12.0f;
    p.list->PathArcTo(p.At(0.5f, 0.5f), p.Px(0.3f), a0, a1, 6);
    // PathStroke also empties the path. Without a stroke for each arc, lines would join them
    // across the gaps.
    p.list->PathStroke(p.glow, 0, Stroke(p));
  }
}

void Grenade(const IconPen& p) {
  Circle(p, 0.5f, 0.6f, 0.27f, p.ink, true);
  Box(p, 0.42f, 0.24f, 0.6f, 0.36f, p.ink, true, 0.02f);                // fuse head
  Line(p, 0.6f, 0.28f, 0.78f, 0.46f, p.ink);                            // lever
  Circle(p, 0.36f, 0.25f, 0.08f, p.accent, false);                      // pin ring
  // The body spans 0.33 to 0.87 in v, so the grooves end just inside its outline.
  Line(p, 0.38f, 0.6f, 0.62f, 0.6f, p.glow, p.Px(0.03f));               // body grooves
  Line(p, 0.5f, 0.36f, 0.5f, 0.86f, p.glow, p.Px(0.03f));
}

void Flashbang(const IconPen& p) {
  Box(p, 0.38f, 0.3f, 0.62f, 0.82f, p.ink, true, 0.04f);
  Box(p, 0.42f, 0.2f, 0.58f, 0.3f, p.ink, true);
  Box(p, 0.38f, 0.45f, 0.62f, 0.52f, p.glow, true);
  // The rays begin 0.36 from the centre, clear of the canister, whose farthest edge below the
  // centre is at 0.32.
  Burst(p, 0.5f, 0.5f, 0.36f, 0.47f, 8, p.accent);
}

void Emp(const IconPen& p) {
  Circle(p, 0.5f, 0.5f, 0.38f, p.ink, false);
  // The bolt is two convex pieces that overlap between v 0.46 and 0.54; the short line thickens
  // the joint.
  Poly<4>(p, {{{0.56f, 0.14f}, {0.32f, 0.54f}, {0.48f, 0.54f}, {0.54f, 0.38f}}}, p.accent);
  Poly<4>(p, {{{0.52f, 0.46f}, {0.68f, 0.46f}, {0.44f, 0.86f}, {0.46f, 0.62f}}}, p.accent);
  Line(p, 0.5f, 0.38f, 0.54f, 0.5f, p.accent);
}

void Drone(const IconPen& p) {
  Line(p, 0.25f, 0.3f, 0.75f, 0.7f, p.ink);
  Line(p, 0.75f, 0.3f, 0.25f, 0.7f, p.ink);
  for (auto [u, v] : std::array<std::pair<float, float>, 4>{{{0.25f, 0.3f}, {0.75f, 0.3f}, {0.25f, 0.7f}, {0.75f, 0.7f}}})
    Circle(p, u, v, 0.13f, p.ink, false, p.Px(0.04f));
  // Painted after the arms, so the body hides the point where they cross.
  Box(p, 0.4f, 0.42f, 0.6f, 0.58f, p.ink, true, 0.04f);
  Circle(p, 0.5f, 0.5f, 0.04f, p.accent, true);
}

void Minicam(const IconPen& p) {
  Box(p, 0.18f, 0.34f, 0.72f, 0.7f, p.ink, true, 0.05f);
  Poly<4>(p, {{{0.72f, 0.45f}, {0.88f, 0.36f}, {0.88f, 0.68f}, {0.72f, 0.59f}}}, p.ink);
  // The lens is drawn from the larger disc to the smaller; the other way round the outer one would
  // hide the inner.
  Circle(p, 0.42f, 0.52f, 0.12f, p.glow, true);
  Circle(p, 0.42f, 0.52f, 0.06f, p.accent, true);
  Circle(p, 0.26f, 0.4f, 0.03f, p.accent, true);  // the recording light
}

void BreachCharge(const IconPen& p) {
  Box(p, 0.2f, 0.45f, 0.8f, 0.75f, p.ink, true, 0.03f);
  Box(p, 0.44f, 0.5f, 0.56f, 0.7f, p.glow, true);
  Circle(p, 0.5f, 0.6f, 0.03f, p.accent, true);
  // The curve starts at the middle of the slab's top edge, v 0.45, so the fuse looks attached.
  p.list->AddBezierCubic(p.At(0.5f, 0.45f), p.At(0.5f, 0.25f), p.At(0.75f, 0.35f), p.At(0.78f, 0.15f), p.ink, Stroke(p));
}

void WallCharge(const IconPen& p) {
  // Bricks with a blast star over them.
  for (int row = 0; row < 4; ++row) {
    // Rows are 0.16 apart and bricks 0.13 high, leaving 0.03 of mortar. Odd rows shift by 0.11,
    // about half a brick.
    const float v0 = 0.2f + 0.16f * static_cast<float>(row), shift = row % 2 ? 0.11f : 0.0f;
    // Starting at -1 fills the left end of shifted rows: in row 1 that brick is cut to 0.15 to
    // 0.23. In row 0 it would run from 0.15 to 0.12, so the check below drops it.
    for (int col = -1; col < 3; ++col) {
      const float u0 = std::max(0.15f, 0.15f + shift + 0.23f * static_cast<float>(col)),
                  u1 = std::min(0.85f, 0.15f + shift + 0.23f * static_cast<float>(col + 1) - 0.03f);
      if (u1 > u0) Box(p, u0, v0, u1, v0 + 0.13f, p.ink, true);
    }
  }
  // Two crossed diamonds make the star, as a single outline of it would not be convex.
  Poly<4>(p, {{{0.5f, 0.25f}, {0.6f, 0.5f}, {0.5f, 0.75f}, {0.4f, 0.5f}}}, p.accent);
  Poly<4>(p, {{{0.25f, 0.5f}, {0.5f, 0.4f}, {0.75f, 0.5f}, {0.5f, 0.6f}}}, p.accent);
}

void TearGas(const IconPen& p) {
  Box(p, 0.22f, 0.5f, 0.42f, 0.85f, p.ink, true, 0.04f);
  Box(p, 0.26f, 0.43f, 0.38f, 0.5f, p.ink, true);
  // Each triple is a puff's centre and radius; unfilled rings let the puffs overlap and still read
  // as smoke.
  for (auto [u, v, r] : std::array<std::array<float, 3>, 4>{{{0.55f, 0.42f, 0.13f}, {0.7f, 0.3f, 0.12f},
                                                             {0.72f, 0.52f, 0.14f}, {0.45f, 0.25f, 0.09f}}})
    Circle(p, u, v, r, p.accent, false);
}

void Adrenaline(const IconPen& p) {
  // A syringe across a medical cross.
  Box(p, 0.4f, 0.16f, 0.6f, 0.84f, p.accent, true, 0.03f);
  Box(p, 0.16f, 0.4f, 0.84f, 0.6f, p.accent, true, 0.03f);
  // Barrel and needle lie on one diagonal and share the point (0.7, 0.3). The plunger crosses the
  // barrel's other end at a right angle, with its middle at (0.26, 0.74).
  Line(p, 0.26f, 0.74f, 0.7f, 0.3f, p.ink, p.Px(0.1f));
  Line(p, 0.7f, 0.3f, 0.84f, 0.16f, p.ink, p.Px(0.03f));
  Line(p, 0.2f, 0.68f, 0.32f, 0.8f, p.ink);
}

void RiotShield(const IconPen& p) {
  Poly<6>(p, {{{0.22f, 0.16f}, {0.78f, 0.16f}, {0.8f, 0.55f}, {0.5f, 0.88f}, {0.2f, 0.55f}, {0.2f, 0.3f}}}, p.ink);
  Box(p, 0.32f, 0.26f, 0.68f, 0.36f, p.glow, true, 0.02f);  // the window
  Line(p, 0.5f, 0.44f, 0.5f, 0.74f, p.accent, p.Px(0.04f));
}

void ThermalVision(const IconPen& p) {
  Box(p, 0.14f, 0.38f, 0.86f, 0.66f, p.ink, true, 0.1f);
  const unsigned hot = IM_COL32(255, 210, 60, 255), warm = IM_COL32(230, 70, 40, 255);
  for (float u : {0.33f, 0.67f}) {
    Circle(p, u, 0.52f, 0.12f, warm, true);
    Circle(p, u, 0.52f, 0.06f, hot, true);
  }
  Line(p, 0.14f, 0.46f, 0.06f, 0.4f, p.ink);
  Line(p, 0.86f, 0.46f, 0.94f, 0.4f, p.ink);
}

void AmmoBag(const IconPen& p) {
  Box(p, 0.18f, 0.4f, 0.82f, 0.84f, p.ink, true, 0.06f);
  // From half a turn to a full turn is the upper half of the circle, as v runs down. Its centre is
  // on the bag's top edge, so the handle peaks at v 0.24.
  p.list->PathArcTo(p.At(0.5f, 0.4f), p.Px(0.16f), kTau * 0.5f, kTau, 10);
  p.list->PathStroke(p.ink, 0, Stroke(p));
  for (float u : {0.36f, 0.5f, 0.64f}) {
    Box(p, u - 0.04f, 0.56f, u + 0.04f, 0.76f, p.accent, true);
    // The radius equals half the width of the box below, which gives the cartridge a round tip.
    Circle(p, u, 0.56f, 0.04f, p.accent, true);
  }
}

// --- guns and sights -------------------------------------------------------------------------

// A side view pointing right: stock, body, barrel, grip, magazine, in proportions of its kind.
struct GunShape {
  // Lengths as fractions of the icon's side. A stock, magazine or scope of 0 leaves that part out.
  float stock, barrel, magazine, scope;
};

// The body's right end is fixed at 0.62 and the stock's length moves its left end. The rifle, with
// stock 0.14 and barrel 0.28, has a body from 0.26 to 0.62 and a muzzle at 0.90. A barrel longer
// than 0.38 would leave the square.
void Gun(const IconPen& p, const GunShape& g) {
  const float body0 = 0.12f + g.stock, body1 = 0.62f;
  if (g.stock > 0) Poly<4>(p, {{{0.08f, 0.46f}, {body0, 0.44f}, {body0, 0.56f}, {0.08f, 0.62f}}}, p.ink);
  Box(p, body0, 0.42f, body1, 0.54f, p.ink, true, 0.01f);
  Box(p, body1, 0.45f, body1 + g.barrel, 0.5f, p.ink, true);
  // The grip hangs from the body's left end, so it moves with the stock's length.
  Poly<4>(p, {{{body0 + 0.06f, 0.54f}, {body0 + 0.14f, 0.54f}, {body0 + 0.11f, 0.7f}, {body0 + 0.03f, 0.7f}}}, p.ink);
  if (g.magazine > 0) Box(p, body1 - 0.16f, 0.54f, body1 - 0.08f, 0.54f + g.magazine, p.ink, true);
  // The scope starts 0.08 into the body; the sniper's, 0.24 long, runs from 0.36 to 0.60 and so
  // ends before the barrel.
  if (g.scope > 0) Box(p, body0 + 0.08f, 0.34f, body0 + 0.08f + g.scope, 0.4f, p.accent, true, 0.02f);
}

void Rifle(const IconPen& p) { Gun(p, {0.14f, 0.28f, 0.16f, 0.0f}); }
void Smg(const IconPen& p) { Gun(p, {0.1f, 0.16f, 0.2f, 0.0f}); }
void Pistol(const IconPen& p) { Gun(p, {0.0f, 0.04f, 0.0f, 0.0f}); }
void Shotgun(const IconPen& p) { Gun(p, {0.16f, 0.3f, 0.0f, 0.0f}); }
void Sniper(const IconPen& p) { Gun(p, {0.16f, 0.32f, 0.08f, 0.24f}); }
void MachineGun(const IconPen& p) { Gun(p, {0.14f, 0.3f, 0.22f, 0.0f}); }

void Scope(const IconPen& p) {
  Circle(p, 0.5f, 0.5f, 0.46f, p.ink, false, p.Px(0.02f));
  // The four hairs stop 0.1 short of the centre, which leaves the aiming point open around the
  // dot.
  Line(p, 0.04f, 0.5f, 0.4f, 0.5f, p.ink, p.Px(0.01f));
  Line(p, 0.6f, 0.5f, 0.96f, 0.5f, p.ink, p.Px(0.01f));
  Line(p, 0.5f, 0.04f, 0.5f, 0.4f, p.ink, p.Px(0.01f));
  Line(p, 0.5f, 0.6f, 0.5f, 0.96f, p.ink, p.Px(0.01f));
  Circle(p, 0.5f, 0.5f, 0.006f, p.accent, true);
}

// Every sprite name the game shows.
constexpr std::pair<std::string_view, IconPainter::Painting> kPaintings[] = {
      {"Icons/AdrenalineHealth", Adrenaline},
      {"Icons/AmmoBag", AmmoBag},
      {"Icons/BreachCharge", BreachCharge},
      {"Icons/Drone", Drone},
      {"Icons/EMP", Emp},
      {"Icons/Empty", Empty},
      {"Icons/Flashbang", Flashbang},
      {"Icons/Grenade", Grenade},
      {"Icons/Minicam", Minicam},
      {"Icons/RiotShield", RiotShield},
      {"Icons/TearGas", TearGas},
      {"Icons/ThermalVision", ThermalVision},
      {"Icons/WallBreachCharge", WallCharge},
      {"gun_ak_assault", Rifle},
      {"gun_auto_shotgun", Shotgun},
      {"gun_bolt_sniper", Sniper},
      {"gun_compact_pistol", Pistol},
      {"gun_g36_rifle", Rifle},
      {"gun_heavy_revolver", Pistol},
      {"gun_m249_lmg", MachineGun},
      {"gun_m4_carbine", Rifle},
      {"gun_machine_pistol", Pistol},
      {"gun_marksman_dmr", Sniper},
      {"gun_mp5_smg", Smg},
      {"gun_pump_shotgun", Shotgun},
      {"gun_scar_battle", Rifle},
      {"gun_service_pistol", Pistol},
      {"gun_ump_compact", Smg},
      {"gun_vector_rapid", Smg},
      {"scope_overlay", Scope},
};

}  // namespace

// The match is exact, case and folder prefix included; nullptr tells Paint to fall back to
// initials.
IconPainter::Painting IconPainter::Find(std::string_view sprite) {
  for (const auto& [name, painting] : kPaintings)
    if (name == sprite) return painting;
  return nullptr;
}

// The views point into string literals, so they stay valid after the call.
std::vector<std::string_view> IconPainter::Names() {
  std::vector<std::string_view> names;
  for (const auto& entry : kPaintings) names.push_back(entry.first);
  return names;
}

// Takes up to three letters or digits from the part after the last slash: capitals, and whatever
// starts a word. "Icons/SmokeGrenade" gives "SG" and "gun_ak_assault" gives "GAA".
std::string IconPainter::Initials(std::string_view sprite) {
  const std::size_t slash = sprite.find_last_of('/');
  const std::string_view last = slash == std::string_view::npos ? sprite : sprite.substr(slash + 1);
  std::string out;
  bool wordStart = true;
  for (char c : last) {
    // The character functions are undefined for negative values, which a plain char can hold.
    const auto u = static_cast<unsigned char>(c);
    const bool letter = std::isalnum(u) != 0;
    if (letter && (std::isupper(u) || wordStart) && out.size() < 3) out.push_back(static_cast<char>(std::toupper(u)));
    wordStart = !letter;
  }
  // A name made of signs alone, such as "__", gives its first character; an empty one, as after a
  // closing slash, gives "?".
  if (out.empty() && !last.empty()) out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(last[0]))));
  return out.empty() ? "?" : out;
}

void IconPainter::Paint(ImDrawList& list, const std::string& sprite, const ImVec2& topLeft, const ImVec2& bottomRight,
                        const Color& background, float alpha, Log& log, ImFont* font) {
  const float w = bottomRight.x - topLeft.x, h = bottomRight.y - topLeft.y;
  // The square is 78% of the shorter side: a 100x50 button gets one of 39 pixels, set in by 30.5
  // and 5.5. Below 4 pixels nothing is drawn.
  const float side = std::min(w, h) * 0.78f;
  if (side < 4.0f || sprite.empty()) return;
  // Dark ink on light buttons, light ink on dark ones.
  const bool light = 0.3f * background.r + 0.59f * background.g + 0.11f * background.b > 0.5f;
  const auto pack = [&](float r, float g, float b, float a) {
    // The element's fade goes into the pen's colours here, so the paintings need not know about
    // it.
    return ImGui::ColorConvertFloat4ToU32({r, g, b, std::clamp(a * alpha, 0.0f, 1.0f)});
  };
  IconPen pen;
  pen.list = &list;
  pen.side = side;
  pen.x = topLeft.x + (w - side) * 0.5f;
  pen.y = topLeft.y + (h - side) * 0.5f;
  pen.ink = light ? pack(0.12f, 0.13f, 0.17f, 1) : pack(0.94f, 0.94f, 0.96f, 1);
  pen.accent = pack(0.93f, 0.45f, 0.12f, 1);
  pen.glow = light ? pack(0.55f, 0.57f, 0.62f, 1) : pack(0.7f, 0.72f, 0.78f, 1);
  if (Painting painting = Find(sprite)) {
    painting(pen);
    ++pictures_;
    return;
  }
  // insert reports true only for a name not seen before, so an icon painted every frame is logged
  // once.
  if (unknown_.insert(sprite).second) log.Warn("HUD icon \"" + sprite + "\" has no picture; its initials stand in");
  const std::string initials = Initials(sprite);
  ImFont* f = font ? font : ImGui::GetFont();
  const float pixels = side * 0.45f;
  // Measured without wrapping, so the text can be centred in the ring by its real size.
  const ImVec2 size = f->CalcTextSizeA(pixels, side * 4, 0, initials.c_str());
  list.AddCircle(pen.At(0.5f, 0.5f), side * 0.42f, pen.glow, 32, Stroke(pen));
  list.AddText(f, pixels, {pen.x + (side - size.x) * 0.5f, pen.y + (side - size.y) * 0.5f}, pen.ink, initials.c_str());
  ++initials_;
}

}  // namespace stackup::gl
