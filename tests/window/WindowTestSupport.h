#pragma once
// What the window tests look for in a frame: that it shows something, how much of it
// differs from another, and whether a rectangle of it changed.
#include <memory>
#include <string>

#include "apps/stackup/window/Screenshot.h"
#include "apps/stackup/window/WindowClient.h"

namespace stackup::test {

// Distinct colours (quantised to 32 levels a channel) in the frame.
int DistinctColours(const gl::Capture& c);
// Largest minus smallest luminance (0..255) over the frame.
int LuminanceRange(const gl::Capture& c);
// Fraction of pixels in the rectangle [x0, x1) x [y0, y1) (whole frame by default) that
// differ by more than a small threshold in some channel.
double DifferingFraction(const gl::Capture& a, const gl::Capture& b, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1);
// Mean of one channel (0 red, 1 green, 2 blue) over the rectangle [x0, x1) x [y0, y1).
double MeanChannel(const gl::Capture& c, int channel, int x0, int y0, int x1, int y1);
// With $STACKUP_WINDOW_SHOTS set, the capture is written there as NAME.png (to look at what
// a test saw); nothing otherwise.
void KeepShot(const gl::Capture& c, const std::string& name);
// A PNG file read back; empty capture when it does not decode.
gl::Capture ReadPng(const std::string& path);

// A window of the game as the tests use it: 1280 x 720, one 1/60 s step per frame, nothing
// stored on disk. Fails the test (nullptr) when it does not open.
std::unique_ptr<gl::WindowClient> OpenTestWindow(const std::string& map = "Food Court");
// Run frames until `seconds` of game time have passed since the window opened.
void RunUntil(gl::WindowClient& client, double seconds);
// The frame drawn next, captured.
gl::Capture CaptureNext(gl::WindowClient& client);

}  // namespace stackup::test
