#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "engine/core/TextFile.h"

namespace stackup {

using nlohmann::json;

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

// Walks the document and stops at the first problem, keeping the path to it for the message.
struct AnimatorControllerParser {
  AnimatorController out;
  std::string error;

  bool Fail(const std::string& where, const std::string& what) {
    if (error.empty()) error = where.empty() ? what : where + ": " + what;
    return false;
  }

  bool OnlyKeys(const json& obj, const std::string& where, std::initializer_list<const char*> allowed) {
    if (!obj.is_object()) return Fail(where, "must be an object");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = false;
      for (const char* k : allowed) known = known || it.key() == k;
      if (!known) return Fail(where, "unknown key '" + it.key() + "'");
    }
    return true;
  }

  bool Text(const json& obj, const char* key, const std::string& where, std::string& into, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) return required ? Fail(where, std::string("'") + key + "' is missing") : true;
    if (!it->is_string() || it->get_ref<const std::string&>().empty())
      return Fail(where, std::string("'") + key + "' must be a non-empty text");
    into = it->get<std::string>();
    return true;
  }

  bool Number(const json& obj, const char* key, const std::string& where, float& into) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_number()) return Fail(where, std::string("'") + key + "' must be a number");
    const double v = it->get<double>();
    if (!std::isfinite(v)) return Fail(where, std::string("'") + key + "' must be finite");
    into = static_cast<float>(v);
    return true;
  }

  bool Flag(const json& obj, const char* key, const std::string& where, bool& into) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_boolean()) return Fail(where, std::string("'") + key + "' must be true or false");
    into = it->get<bool>();
    return true;
  }

  bool Parameters(const json& doc) {
    auto it = doc.find("parameters");
    if (it == doc.end()) return true;
    if (!it->is_array()) return Fail("parameters", "must be a list");
    for (std::size_t i = 0; i < it->size(); ++i) {
      const json& p = (*it)[i];
      const std::string where = "parameters[" + std::to_string(i) + "]";
      if (!OnlyKeys(p, where, {"name", "type", "default"})) return false;
      AnimatorParameterDef def;
      std::string type;
      if (!Text(p, "name", where, def.name, true) || !Text(p, "type", where, type, true)) return false;
      if (out.FindParameter(def.name) >= 0) return Fail(where, "parameter '" + def.name + "' is declared twice");
      auto d = p.find("default");
      if (type == "float") {
        def.type = AnimatorParameterType::Float;
        if (!Number(p, "default", where, def.defaultFloat)) return false;
      } else if (type == "int") {
        def.type = AnimatorParameterType::Int;
        if (d != p.end()) {
          if (!d->is_number_integer()) return Fail(where, "'default' of an int must be a whole number");
          def.defaultInt = d->get<int>();
        }
      } else if (type == "bool") {
        def.type = AnimatorParameterType::Bool;
        if (!Flag(p, "default", where, def.defaultBool)) return false;
      } else if (type == "trigger") {
        def.type = AnimatorParameterType::Trigger;
        if (d != p.end()) return Fail(where, "a trigger has no 'default'");
      } else {
        return Fail(where, "'type' must be float, int, bool or trigger, not '" + type + "'");
      }
      out.parameters_.push_back(std::move(def));
    }
    return true;
  }

  bool State(const json& s, const std::string& where, AnimatorStateDef& def, std::string& next) {
    if (!OnlyKeys(s, where, {"name", "length", "loop", "speed", "next", "nextBlend", "events", "clip"}))
      return false;
    if (!Text(s, "name", where, def.name, true) || !Text(s, "clip", where, def.clip, false)) return false;
    if (!s.contains("length")) return Fail(where, "'length' is missing");
    if (!Number(s, "length", where, def.length)) return false;
    if (def.length <= 0.0f) return Fail(where, "'length' must be above 0 seconds");
    if (!Flag(s, "loop", where, def.loop) || !Number(s, "speed", where, def.speed)) return false;
    if (def.speed < 0.0f) return Fail(where, "'speed' must not be negative");
    if (!Text(s, "next", where, next, false)) return false;
    if (!next.empty() && def.loop) return Fail(where, "a looping state has no follow-on ('next')");
    if (s.contains("nextBlend") && next.empty()) return Fail(where, "'nextBlend' without 'next'");
    auto ev = s.find("events");
    if (ev == s.end()) return true;
    if (!ev->is_array()) return Fail(where + ".events", "must be a list");
    for (std::size_t i = 0; i < ev->size(); ++i) {
      const json& e = (*ev)[i];
      const std::string w = where + ".events[" + std::to_string(i) + "]";
      if (!OnlyKeys(e, w, {"time", "method"})) return false;
      AnimationEventDef event;
      if (!e.contains("time")) return Fail(w, "'time' is missing");
      if (!Number(e, "time", w, event.time) || !Text(e, "method", w, event.method, true)) return false;
      if (event.time < 0.0f || event.time > 1.0f) return Fail(w, "'time' must be a normalised time from 0 to 1");
      def.events.push_back(std::move(event));
    }
    std::stable_sort(def.events.begin(), def.events.end(),
                     [](const AnimationEventDef& a, const AnimationEventDef& b) { return a.time < b.time; });
    return true;
  }

  bool Condition(const json& c, const std::string& where, AnimatorCondition& cond) {
    if (!OnlyKeys(c, where, {"param", "op", "value"})) return false;
    std::string param, op;
    if (!Text(c, "param", where, param, true) || !Text(c, "op", where, op, false)) return false;
    cond.parameter = out.FindParameter(param);
    if (cond.parameter < 0) return Fail(where, "unknown parameter '" + param + "'");
    const AnimatorParameterType type = out.parameters_[static_cast<std::size_t>(cond.parameter)].type;
    const bool boolish = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    if (op.empty()) op = boolish ? "true" : "";
    if (op == "true") cond.op = ConditionOp::If;
    else if (op == "false") cond.op = ConditionOp::IfNot;
    else if (op == ">") cond.op = ConditionOp::Greater;
    else if (op == "<") cond.op = ConditionOp::Less;
    else if (op == "==") cond.op = ConditionOp::Equals;
    else if (op == "!=") cond.op = ConditionOp::NotEquals;
    else return Fail(where, "'op' must be true, false, >, <, == or !=");
    const bool testsFlag = cond.op == ConditionOp::If || cond.op == ConditionOp::IfNot;
    if (testsFlag != boolish)
      return Fail(where, "'" + op + "' cannot test parameter '" + param + "' of its type");
    if (type == AnimatorParameterType::Trigger && cond.op == ConditionOp::IfNot)
      return Fail(where, "a trigger can only be tested for 'true'");
    const bool equality = cond.op == ConditionOp::Equals || cond.op == ConditionOp::NotEquals;
    if (equality && type != AnimatorParameterType::Int) return Fail(where, "'" + op + "' tests int parameters only");
    if (!testsFlag) {
      if (!c.contains("value")) return Fail(where, "'value' is missing");
      if (!Number(c, "value", where, cond.threshold)) return false;
    } else if (c.contains("value")) {
      return Fail(where, "'" + op + "' takes no 'value'");
    }
    return true;
  }

  bool Transition(const json& t, const std::string& where, const AnimatorLayerDef& layer, AnimatorTransitionDef& def) {
    if (!OnlyKeys(t, where, {"from", "to", "duration", "fixed", "offset", "exitTime", "conditions"})) return false;
    std::string from, to;
    if (!Text(t, "from", where, from, true) || !Text(t, "to", where, to, true)) return false;
    def.from = from == "*" ? -1 : layer.FindState(from);
    if (from != "*" && def.from < 0) return Fail(where, "'from' names no state of this layer: '" + from + "'");
    def.to = layer.FindState(to);
    if (def.to < 0) return Fail(where, "'to' names no state of this layer: '" + to + "'");
    if (!Number(t, "duration", where, def.duration) || !Flag(t, "fixed", where, def.fixedDuration) ||
        !Number(t, "offset", where, def.offset))
      return false;
    if (def.duration < 0.0f) return Fail(where, "'duration' must not be negative");
    if (def.offset < 0.0f) return Fail(where, "'offset' must not be negative");
    if (t.contains("exitTime")) {
      float e = 0.0f;
      if (!Number(t, "exitTime", where, e)) return false;
      if (e < 0.0f) return Fail(where, "'exitTime' must not be negative");
      def.exitTime = e;
    }
    auto cs = t.find("conditions");
    if (cs != t.end()) {
      if (!cs->is_array()) return Fail(where + ".conditions", "must be a list");
      for (std::size_t i = 0; i < cs->size(); ++i) {
        AnimatorCondition cond;
        if (!Condition((*cs)[i], where + ".conditions[" + std::to_string(i) + "]", cond)) return false;
        def.conditions.push_back(cond);
      }
    }
    if (!def.exitTime && def.conditions.empty())
      return Fail(where, "a transition needs an 'exitTime' or at least one condition");
    return true;
  }

  bool Layer(const json& l, const std::string& where, AnimatorLayerDef& layer) {
    if (!OnlyKeys(l, where, {"name", "weight", "default", "states", "transitions"})) return false;
    if (!Text(l, "name", where, layer.name, true) || !Number(l, "weight", where, layer.weight)) return false;
    if (layer.weight < 0.0f || layer.weight > 1.0f) return Fail(where, "'weight' must be from 0 to 1");
    auto st = l.find("states");
    if (st == l.end() || !st->is_array() || st->empty()) return Fail(where, "'states' must be a non-empty list");
    std::vector<std::string> nexts;
    std::vector<float> blends;
    for (std::size_t i = 0; i < st->size(); ++i) {
      const std::string w = where + ".states[" + std::to_string(i) + "]";
      AnimatorStateDef def;
      std::string next;
      float blend = 0.0f;
      if (!State((*st)[i], w, def, next) || !Number((*st)[i], "nextBlend", w, blend)) return false;
      if (blend < 0.0f) return Fail(w, "'nextBlend' must not be negative");
      if (layer.FindState(def.name) >= 0) return Fail(w, "state '" + def.name + "' appears twice in the layer");
      layer.states.push_back(std::move(def));
      nexts.push_back(std::move(next));
      blends.push_back(blend);
    }
    for (std::size_t i = 0; i < nexts.size(); ++i)
      if (!nexts[i].empty()) {
        layer.states[i].next = layer.FindState(nexts[i]);
        if (layer.states[i].next < 0)
          return Fail(where + ".states[" + std::to_string(i) + "]", "'next' names no state of this layer: '" + nexts[i] + "'");
      }
    std::string def;
    if (!Text(l, "default", where, def, false)) return false;
    layer.defaultState = def.empty() ? 0 : layer.FindState(def);
    if (layer.defaultState < 0) return Fail(where, "'default' names no state of this layer: '" + def + "'");

    std::vector<AnimatorTransitionDef> listed;
    auto tr = l.find("transitions");
    if (tr != l.end()) {
      if (!tr->is_array()) return Fail(where + ".transitions", "must be a list");
      for (std::size_t i = 0; i < tr->size(); ++i) {
        AnimatorTransitionDef t;
        if (!Transition((*tr)[i], where + ".transitions[" + std::to_string(i) + "]", layer, t)) return false;
        listed.push_back(std::move(t));
      }
    }
    // Any-state transitions first, then each state's own, then its follow-on.
    for (auto& t : listed)
      if (t.from < 0) layer.transitions.push_back(t);
    for (std::size_t s = 0; s < layer.states.size(); ++s) {
      for (auto& t : listed)
        if (t.from == static_cast<int>(s)) layer.transitions.push_back(t);
      if (layer.states[s].next >= 0) {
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

  bool Document(const json& doc, std::string_view fallbackName) {
    if (!OnlyKeys(doc, "", {"name", "parameters", "layers"})) return false;
    if (!Text(doc, "name", "", out.name_, false)) return false;
    if (out.name_.empty()) out.name_ = std::string(fallbackName);
    if (!Parameters(doc)) return false;
    auto ls = doc.find("layers");
    if (ls == doc.end() || !ls->is_array() || ls->empty()) return Fail("layers", "must be a non-empty list");
    for (std::size_t i = 0; i < ls->size(); ++i) {
      AnimatorLayerDef layer;
      const std::string where = "layers[" + std::to_string(i) + "]";
      if (!Layer((*ls)[i], where, layer)) return false;
      if (out.FindLayer(layer.name) >= 0) return Fail(where, "layer '" + layer.name + "' appears twice");
      out.layers_.push_back(std::move(layer));
    }
    return true;
  }
};

AnimatorControllerLoad AnimatorController::Parse(std::string_view text, std::string_view source) {
  AnimatorControllerLoad result;
  json doc;
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    result.error = std::string(source) + ": not valid JSON (" + e.what() + ")";
    return result;
  }
  AnimatorControllerParser parser;
  if (!parser.Document(doc, std::filesystem::path(source).stem().string())) {
    result.error = std::string(source) + ": " + parser.error;
    return result;
  }
  result.controller = std::make_shared<const AnimatorController>(std::move(parser.out));
  return result;
}

AnimatorControllerLoad AnimatorController::Load(const std::filesystem::path& file) {
  const auto text = ReadTextFile(file);
  if (!text) {
    AnimatorControllerLoad result;
    result.error = file.string() + ": cannot be read";
    return result;
  }
  return Parse(*text, file.string());
}

}  // namespace stackup
