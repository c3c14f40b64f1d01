#pragma once
// An animator graph ("controller"): parameters, layers, states and transitions, read from a
// JSON file under content/animators (format in content/README.md, "Animator graphs").
// Immutable once parsed; many Animators share one.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadStatus.h"

namespace stackup {

enum class AnimatorParameterType : std::uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameterDef {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

// If / IfNot test a bool or trigger; Greater / Less a float or int; Equals / NotEquals an int.
enum class ConditionOp : std::uint8_t { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
  int parameter = -1;  // index into AnimatorController::parameters()
  ConditionOp op = ConditionOp::If;
  float threshold = 0.0f;
};

// A named method called on the animator's object when the state passes `time` (normalised).
struct AnimationEventDef {
  float time = 0.0f;
  std::string method;
};

struct AnimatorStateDef {
  std::string name;
  float length = 1.0f;  // seconds at speed 1
  bool loop = false;
  float speed = 1.0f;
  int next = -1;  // follow-on state of a non-looping state, or -1
  std::vector<AnimationEventDef> events;  // sorted by time
  std::string clip;  // the AnimationClip that poses transforms while the state runs, or empty
};

struct AnimatorTransitionDef {
  int from = -1;  // state index, or -1 for "from any state"
  int to = -1;
  float duration = 0.0f;      // seconds when fixedDuration, else a fraction of the source length
  bool fixedDuration = false;
  float offset = 0.0f;        // normalised start time in the destination
  std::optional<float> exitTime;  // normalised time of the source before which it cannot fire
  std::vector<AnimatorCondition> conditions;  // all must hold
};

struct AnimatorLayerDef {
  std::string name;
  float weight = 1.0f;
  int defaultState = 0;
  std::vector<AnimatorStateDef> states;
  // In the order they are tried; a follow-on comes after the state's listed transitions.
  std::vector<AnimatorTransitionDef> transitions;

  // Index of the state of that name, or -1.
  int FindState(std::string_view name) const;
};

class AnimatorController;

class AnimatorController {
 public:
  // Parse graph JSON; `source` names the file in the message. `out` is set only on success.
  static LoadStatus Parse(std::string_view json, std::string_view source, std::shared_ptr<const AnimatorController>& out);
  // Read and parse a graph file; a missing or unreadable file is a failure too.
  static LoadStatus Load(const std::filesystem::path& file, std::shared_ptr<const AnimatorController>& out);

  const std::string& name() const { return name_; }
  const std::vector<AnimatorParameterDef>& parameters() const { return parameters_; }
  const std::vector<AnimatorLayerDef>& layers() const { return layers_; }
  // Index of the parameter / layer of that name, or -1.
  int FindParameter(std::string_view name) const;
  int FindLayer(std::string_view name) const;

 private:
  friend struct AnimatorControllerParser;
  std::string name_;
  std::vector<AnimatorParameterDef> parameters_;
  std::vector<AnimatorLayerDef> layers_;
};

}  // namespace stackup
