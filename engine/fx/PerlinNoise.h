#pragma once
// Smooth gradient noise for shakes and wobbles: continuous, about -1..1, 0 at whole-number
// points, repeating every 256 units. The same inputs always give the same value.
namespace stackup {

float PerlinNoise(float x, float y);

}  // namespace stackup
