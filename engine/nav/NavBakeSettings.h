#pragma once
// How a navigation mesh is baked: the agent it is made for and the voxel resolution.
// Content sets these per map; the defaults suit a human-sized walker.

namespace stackup {

struct NavBakeSettings {
  // Agent shape, metres and degrees.
  float agentRadius = 0.35f;     // walls are kept this far from the walkable surface
  float agentHeight = 1.8f;      // least free height above walkable ground
  float agentMaxClimb = 0.4f;    // highest step walked up without a ramp
  float agentMaxSlope = 45.0f;   // steepest walkable slope
  // Voxels: 0.15 m columns resolve doorways of 0.9 m with the radius above.
  float cellSize = 0.15f;
  // The surface lies up to one cell height above the geometry, so cells are kept thin.
  float cellHeight = 0.05f;
  // Tiles of tileSize x tileSize cells are baked independently, in parallel.
  int tileSize = 128;
  // Polygon shaping (Recast's usual values for human-scale levels).
  float edgeMaxLength = 12.0f;     // metres; longer border edges are split
  float edgeMaxError = 1.3f;       // cells a simplified border may stray
  float regionMinSize = 8.0f;      // cells (side of a square); smaller islands are dropped
  float regionMergeSize = 20.0f;   // cells; smaller regions merge into neighbours
  float detailSampleDistance = 6.0f;  // cells between height samples of the detail mesh
  float detailSampleMaxError = 1.0f;  // cell heights the detail mesh may stray
  // Worker threads for baking; 0 uses every hardware thread.
  int threads = 0;
};

}  // namespace stackup
