#pragma once
// Where an intel bag is counted: the mission controller derives it, so the bag (equipment)
// counts without depending on the mission library.
namespace stackup {

class BagCounter {
 public:
  virtual ~BagCounter() = default;
  // Whether this one keeps a mission's count (the menu's controller keeps none).
  virtual bool CountsBags() const = 0;
  // One more bag collected.
  virtual void CountBag() = 0;
};

}  // namespace stackup
