#pragma once
// A per-World engine service (physics, navigation, input, network, ...). The World owns it
// and calls its hooks at fixed points of the frame.
#include <cstdint>

namespace stackup {

enum class SystemSlot : std::uint8_t { Input, Prefs, Physics, Nav, Anim, Audio, Render, Ui, Net, Ads, Fx, Count };

class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  // Step 1: after time advanced (input snapshots here).
  virtual void BeginFrame() {}
  // Step 2: deliver what arrived from the network.
  virtual void ReceiveNetwork() {}
  // Step 3: one fixed physics step of `dt` seconds, after the components' FixedUpdate.
  virtual void PhysicsStep(float dt) {}
  // Step 5, after every Update: engine-driven motion (animators, navigation agents).
  virtual void SimulateFrame(float dt) {}
  // Step 9: flush outgoing work (network messages, stored preferences).
  virtual void EndFrame() {}
};

}  // namespace stackup
