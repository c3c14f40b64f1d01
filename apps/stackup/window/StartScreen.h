#pragma once
// Until the real menu exists: the eight maps, day or night, and a button that starts a
// single-player mission the way the menu does.
namespace stackup::gl {

class StartScreen {
 public:
  StartScreen(int map, bool night) : map_(map), night_(night) {}
  // Draw it over a `width` x `height` window; true in the frame the player presses start.
  bool Draw(int width, int height);
  int map() const { return map_; }
  bool night() const { return night_; }
  // Where the start button was last drawn (window pixels, its centre), for tests' clicks.
  float startX() const { return startX_; }
  float startY() const { return startY_; }

 private:
  int map_;
  bool night_;
  float startX_ = 0, startY_ = 0;
};

}  // namespace stackup::gl
