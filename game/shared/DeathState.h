#pragma once
// A hostile's death flag as shared code sees it: `EnemyHealth` derives it, so its `Dead`
// field is what detection volumes that collect hostiles test, without depending on the
// hostile library.
namespace stackup {

class DeathState {
 public:
  virtual ~DeathState() = default;
  bool Dead = false;
};

}  // namespace stackup
