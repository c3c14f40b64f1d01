#pragma once
// The HUD's icons, drawn from Dear ImGui shapes: one table from sprite name to a small
// painting (gadgets of the class abilities, the empty ability slot, the guns, the scope).
// A name without a painting shows its initials, and the first time it shows, a log line.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

struct ImDrawList;
struct ImFont;
struct ImVec2;

namespace stackup {

class Log;

namespace gl {

// Where an icon goes and how it is inked: a square of `side` pixels from `origin`.
struct IconPen {
  ImDrawList* list = nullptr;
  float x = 0, y = 0, side = 0;
  unsigned ink = 0, accent = 0, glow = 0;  // packed ImGui colours
  // A point of the square, 0..1 across and down.
  ImVec2 At(float u, float v) const;
  float Px(float fraction) const { return fraction * side; }
};

class IconPainter {
 public:
  using Painting = void (*)(const IconPen&);

  // Paint `sprite` centred in the rectangle (window pixels), faded by `alpha`, inked to read
  // over `background`. Unknown names get their initials and one line in `log`.
  void Paint(ImDrawList& list, const std::string& sprite, const ImVec2& topLeft, const ImVec2& bottomRight,
             const Color& background, float alpha, Log& log, ImFont* font = nullptr);

  // The painting of `sprite`, or null when it has none.
  static Painting Find(std::string_view sprite);
  // Every sprite name with a painting.
  static std::vector<std::string_view> Names();
  // What an unknown name shows: the capitals of its last path part ("Icons/SmokeGrenade" ->
  // "SG"), or its first letter, at most three.
  static std::string Initials(std::string_view sprite);
  // Unknown names seen so far (each was logged once).
  const std::set<std::string, std::less<>>& unknownNames() const { return unknown_; }
  // Icons painted as pictures and as initials since the painter was made (tests read these).
  int picturesPainted() const { return pictures_; }
  int initialsPainted() const { return initials_; }

 private:
  std::set<std::string, std::less<>> unknown_;
  int pictures_ = 0, initials_ = 0;
};

}  // namespace gl
}  // namespace stackup
