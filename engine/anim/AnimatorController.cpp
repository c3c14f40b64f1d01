/*
 * Turns animator graph JSON into a checked AnimatorController in which state and parameter names
 * have become vector indices, with -1 for "not found" or "any state". Parse and Load each hand a
 * GraphReader callback to the content reader; the callback runs AnimatorControllerParser, whose
 * finished `out` is then moved to the caller. Order matters throughout: parameters are read before
 * layers because conditions look them up, and a layer's states are read before its follow-ons,
 * default and transitions. Entries are appended only once their own checks have passed.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/core/ContentReader.h"

namespace stackup {

// Exact, case-sensitive scan that returns the first match. The parser also calls it before
// appending a state, so names within a parsed layer are unique and the index is unambiguous.
int AnimatorLayerDef::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindLayer(std::string_view name) const {
  for (std::size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Walks the document through the content reader; the first problem wins.
struct AnimatorControllerParser {
  ContentReader& r;
  // Filled while parsing and consulted at the same time: duplicate checks and condition lookups
  // search what has been accepted so far.
  AnimatorController out;

  // A text that may not be empty when present.
  bool Text(ContentObject& o, std::string_view key, std::string& into, bool required) {
    if (!(required ? o.Req(key, into) : o.Opt(key, into))) return false;
    // Has keeps an absent optional key apart from one written as "". Both leave `into` empty, but
    // only the written one is an error.
    if (o.Has(key) && into.empty()) return o.FailAt(key, "the text is empty");
    return true;
  }

  void Parameters(ContentObject& doc) {
    doc.EachOf("parameters", false, [&](const Json& j, const ContentPath& p) {
      ContentObject o(r, j, p);
      AnimatorParameterDef def;
      std::string type;
      if (!Text(o, "name", def.name, true) || !Text(o, "type", type, true)) return;
      // Runs before the append, so the search covers earlier entries only and the error lands on
      // the second declaration.
      if (out.FindParameter(def.name) >= 0) {
        o.FailAt("name", "parameter " + Quoted(def.name) + " is declared twice");
        return;
      }
      if (type == "float") {
        def.type = AnimatorParameterType::Float;
        o.Opt("default", def.defaultFloat);
      } else if (type == "int") {
        def.type = AnimatorParameterType::Int;
        o.Opt("default", def.defaultInt);
      } else if (type == "bool") {
        def.type = AnimatorParameterType::Bool;
        o.Opt("default", def.defaultBool);
      } else if (type == "trigger") {
        def.type = AnimatorParameterType::Trigger;
        if (o.Has("default")) o.FailAt("default", "a trigger has no 'default'");
      } else {
        o.FailAt("type", "'type' must be float, int, bool or trigger, not " + Quoted(type));
        return;
      }
      // The results of reading 'default' are not tested above, so Finish is the gate that decides
      // whether the parameter is kept.
      if (o.Finish()) out.parameters_.push_back(std::move(def));
    });
  }

  // Hands the follow-on back as a name and a blend time instead of storing an index, because the
  // state it names may stand later in the list. Layer resolves it once all states are known.
  bool State(ContentObject& s, AnimatorStateDef& def, std::string& next, float& blend) {
    if (!Text(s, "name", def.name, true) || !Text(s, "clip", def.clip, false)) return false;
    // The range test runs only when the number was actually read; otherwise the reading problem is
    // left for Finish to report.
    if (s.Req("length", def.length) && def.length <= 0.0f) return s.FailAt("length", "'length' must be above 0 seconds");
    s.Opt("loop", def.loop);
    if (s.Opt("speed", def.speed) && def.speed < 0.0f) return s.FailAt("speed", "'speed' must not be negative");
    if (!Text(s, "next", next, false)) return false;
    // Needs 'loop' to have been read already. A follow-on is taken at the end of the first pass,
    // which would cut a looping state short.
    if (!next.empty() && def.loop) return s.FailAt("next", "a looping state has no follow-on ('next')");
    if (s.Has("nextBlend") && next.empty()) return s.FailAt("nextBlend", "'nextBlend' without 'next'");
    if (s.Opt("nextBlend", blend) && blend < 0.0f) return s.FailAt("nextBlend", "'nextBlend' must not be negative");
    s.EachOf("events", false, [&](const Json& j, const ContentPath& p) {
      ContentObject e(r, j, p);
      AnimationEventDef event;
      // Both ends are allowed: 0 is the start of a pass and 1 its end.
      if (e.Req("time", event.time) && (event.time < 0.0f || event.time > 1.0f)) {
        e.FailAt("time", "'time' must be a normalised time from 0 to 1");
        return;
      }
      Text(e, "method", event.method, true);
      if (e.Finish()) def.events.push_back(std::move(event));
    });
    // Stable, so events at the same time keep their file order: A at 0.5, B at 0.2 and C at 0.5
    // become B, A, C.
    std::stable_sort(def.events.begin(), def.events.end(),
                     [](const AnimationEventDef& a, const AnimationEventDef& b) { return a.time < b.time; });
    return s.Finish();
  }

  // Resolves the parameter first, since its type decides the default operator, which operators are
  // legal and whether a 'value' is expected.
  bool Condition(ContentObject& c, AnimatorCondition& cond) {
    std::string param, op;
    if (!Text(c, "param", param, true) || !Text(c, "op", op, false)) return false;
    cond.parameter = out.FindParameter(param);
    if (cond.parameter < 0) return c.FailAt("param", "unknown parameter " + Quoted(param));
    const AnimatorParameterType type = out.parameters_[static_cast<std::size_t>(cond.parameter)].type;
    const bool boolish = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    // A bool or trigger may leave 'op' out and is then tested for true. For a float or int the
    // text stays empty, matches none of the operators below and is refused, so numeric conditions
    // must spell theirs out.
    if (op.empty()) op = boolish ? "true" : "";
    if (op == "true") cond.op = ConditionOp::If;
    else if (op == "false") cond.op = ConditionOp::IfNot;
    else if (op == ">") cond.op = ConditionOp::Greater;
    else if (op == "<") cond.op = ConditionOp::Less;
    else if (op == "==") cond.op = ConditionOp::Equals;
    else if (op == "!=") cond.op = ConditionOp::NotEquals;
    else return c.FailAt("op", "'op' must be true, false, >, <, == or !=");
    const bool testsFlag = cond.op == ConditionOp::If || cond.op == ConditionOp::IfNot;
    // Flag operators and flag parameters must go together. ">" on a bool gives testsFlag false
    // against boolish true, and "true" on a float gives the reverse; both are refused.
    if (testsFlag != boolish) return c.FailAt("op", "'" + op + "' cannot test parameter " + Quoted(param) + " of its type");
    if (type == AnimatorParameterType::Trigger && cond.op == ConditionOp::IfNot)
      return c.FailAt("op", "a trigger can only be tested for 'true'");
    const bool equality = cond.op == ConditionOp::Equals || cond.op == ConditionOp::NotEquals;
    // The flag case is settled by now, so what this turns away is a float, where exact equality
    // would depend on rounding.
    if (equality && type != AnimatorParameterType::Int) return c.FailAt("op", "'" + op + "' tests int parameters only");
    // Comparisons must have a value and flag tests must not. The threshold is stored as a float
    // even when the parameter is an int.
    if (!testsFlag) c.Req("value", cond.threshold);
    else if (c.Has("value")) return c.FailAt("value", "'" + op + "' takes no 'value'");
    return c.Finish();
  }

  // `layer` must already hold all its states, because both ends are turned into indices here.
  bool Transition(ContentObject& t, const AnimatorLayerDef& layer, AnimatorTransitionDef& def) {
    std::string from, to;
    if (!Text(t, "from", from, true) || !Text(t, "to", to, true)) return false;
    // "*" is stored as -1, the same number FindState gives for an unknown name, so the next check
    // looks at the text again to tell the two apart.
    def.from = from == "*" ? -1 : layer.FindState(from);
    if (from != "*" && def.from < 0) return t.FailAt("from", "'from' names no state of this layer: " + Quoted(from));
    def.to = layer.FindState(to);
    if (def.to < 0) return t.FailAt("to", "'to' names no state of this layer: " + Quoted(to));
    if (t.Opt("duration", def.duration) && def.duration < 0.0f) return t.FailAt("duration", "'duration' must not be negative");
    t.Opt("fixed", def.fixedDuration);
    if (t.Opt("offset", def.offset) && def.offset < 0.0f) return t.FailAt("offset", "'offset' must not be negative");
    // Has separates "no exit time" from an exit time of 0. A written 0 fills the optional and so
    // satisfies the rule below that a transition needs an exit time or a condition.
    if (t.Has("exitTime")) {
      float e = 0.0f;
      if (t.Req("exitTime", e) && e < 0.0f) return t.FailAt("exitTime", "'exitTime' must not be negative");
      def.exitTime = e;
    }
    t.EachOf("conditions", false, [&](const Json& j, const ContentPath& p) {
      ContentObject c(r, j, p);
      AnimatorCondition cond;
      if (Condition(c, cond)) def.conditions.push_back(cond);
    });
    // ok() comes first because a rejected condition also leaves the list empty, and this message
    // would then describe the wrong problem.
    if (t.ok() && !def.exitTime && def.conditions.empty())
      return r.Fail(t.path(), "a transition needs an 'exitTime' or at least one condition");
    return t.Finish();
  }

  bool Layer(ContentObject& l, AnimatorLayerDef& layer) {
    if (!Text(l, "name", layer.name, true)) return false;
    if (l.Opt("weight", layer.weight) && (layer.weight < 0.0f || layer.weight > 1.0f))
      return l.FailAt("weight", "'weight' must be from 0 to 1");
    // Run parallel to layer.states: entry i of each belongs to state i. All three are appended
    // together, and only for an accepted state.
    std::vector<std::string> nexts;
    std::vector<float> blends;
    l.EachOf("states", true, [&](const Json& j, const ContentPath& p) {
      ContentObject s(r, j, p);
      AnimatorStateDef def;
      std::string next;
      float blend = 0.0f;
      if (!State(s, def, next, blend)) return;
      if (layer.FindState(def.name) >= 0) {
        s.FailAt("name", "state " + Quoted(def.name) + " appears twice in the layer");
        return;
      }
      layer.states.push_back(std::move(def));
      nexts.push_back(std::move(next));
      blends.push_back(blend);
    });
    // Stops before names are resolved, so a reference to a rejected state isn't reported as a
    // second, misleading problem.
    if (!l.ok()) return false;
    if (layer.states.empty()) return l.FailAt("states", "'states' must be a non-empty list");
    // A second pass lets a state name one that is listed after it: state 0 may have state 2 as its
    // 'next'.
    for (std::size_t i = 0; i < nexts.size(); ++i)
      if (!nexts[i].empty()) {
        layer.states[i].next = layer.FindState(nexts[i]);
        if (layer.states[i].next < 0)
          return r.Fail(l.path().Key("states").At(i).Key("next"),
                        "'next' names no state of this layer: " + Quoted(nexts[i]));
      }
    std::string def;
    if (!Text(l, "default", def, false)) return false;
    // Without a 'default' the first listed state is used; index 0 exists because an empty list was
    // refused above.
    layer.defaultState = def.empty() ? 0 : layer.FindState(def);
    if (layer.defaultState < 0) return l.FailAt("default", "'default' names no state of this layer: " + Quoted(def));

    // Collected apart from layer.transitions because the file's order is not the order in which
    // they are tried.
    std::vector<AnimatorTransitionDef> listed;
    l.EachOf("transitions", false, [&](const Json& j, const ContentPath& p) {
      ContentObject t(r, j, p);
      AnimatorTransitionDef tr;
      if (Transition(t, layer, tr)) listed.push_back(std::move(tr));
    });
    if (!l.Finish()) return false;
    // Any-state transitions first, then each state's own, then its follow-on.
    for (auto& t : listed)
      if (t.from < 0) layer.transitions.push_back(t);
    // With A→B, *→C, B→A listed and A's 'next' being B, the result is *→C, A→B, A's follow-on to
    // B, B→A. Within each group the file's order is kept, so it still sets priority.
    for (std::size_t s = 0; s < layer.states.size(); ++s) {
      for (auto& t : listed)
        if (t.from == static_cast<int>(s)) layer.transitions.push_back(t);
      if (layer.states[s].next >= 0) {
        // A follow-on becomes an ordinary transition without conditions, due at normalised time 1,
        // the end of the first pass. Its blend is in seconds, hence fixedDuration.
        AnimatorTransitionDef follow;
        follow.from = static_cast<int>(s);
        follow.to = layer.states[s].next;
        follow.duration = blends[s];
        follow.fixedDuration = true;
        follow.exitTime = 1.0f;
        layer.transitions.push_back(follow);
      }
    }
    return true;
  }

  void Document(const Json& root, std::string_view fallbackName) {
    ContentObject doc(r, root, {});
    if (!Text(doc, "name", out.name_, false)) return;
    if (out.name_.empty()) out.name_ = std::string(fallbackName);
    // Must come before the layers: Condition would otherwise find no parameters and reject each
    // name as unknown.
    Parameters(doc);
    doc.EachOf("layers", true, [&](const Json& j, const ContentPath& p) {
      ContentObject l(r, j, p);
      AnimatorLayerDef layer;
      if (!Layer(l, layer)) return;
      if (out.FindLayer(layer.name) >= 0) {
        l.FailAt("name", "layer " + Quoted(layer.name) + " appears twice");
        return;
      }
      out.layers_.push_back(std::move(layer));
    });
    // Guarded by ok() because a layer that failed to parse also leaves the list empty, and its own
    // error should stand.
    if (doc.ok() && out.layers_.empty()) doc.FailAt("layers", "must be a non-empty list");
    doc.Finish();
  }
};

namespace {

// Reads a graph named `name` (its file's stem) into `read`.
auto GraphReader(std::string name, AnimatorController& read) {
  // The callback owns its copy of the name but only refers to `read`, so the controller must
  // outlive it. Both callers keep it as a local for the whole call.
  return [name = std::move(name), &read](ContentReader& r, const Json& root) {
    AnimatorControllerParser parser{r, {}};
    parser.Document(root, name);
    // Happens even when parsing failed, so `read` may be half filled; callers must check the
    // status before using it.
    read = std::move(parser.out);
  };
}

}  // namespace

LoadStatus AnimatorController::Parse(std::string_view text, std::string_view source,
                                     std::shared_ptr<const AnimatorController>& out) {
  AnimatorController read;
  // The stem serves as the name of a graph that gives none: "animators/door.json" becomes "door".
  LoadStatus s = ReadContentFromText(text, source, GraphReader(std::filesystem::path(source).stem().string(), read));
  if (s) out = std::make_shared<const AnimatorController>(std::move(read));
  return s;
}

LoadStatus AnimatorController::Load(const std::filesystem::path& file, std::shared_ptr<const AnimatorController>& out) {
  AnimatorController read;
  LoadStatus s = ReadContent(file, "animator graph", GraphReader(file.stem().string(), read));
  if (s) out = std::make_shared<const AnimatorController>(std::move(read));
  return s;
}

}  // namespace stackup
