#include "game/player/PlayerValues.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <set>
#include <sstream>

#include "engine/core/TextFile.h"

namespace stackup {

namespace {

using Json = nlohmann::json;

// Reads one object strictly: every key must be known and every read key present.
class Reader {
 public:
  Reader(const Json& object, std::string path, std::string& error) : o_(object), path_(std::move(path)), error_(error) {
    if (!o_.is_object()) Fail("", "expected an object");
  }
  bool ok() const { return error_.empty(); }

  void Number(const char* key, float& out, float min, float max) {
    const Json* v = Get(key);
    if (!v) return;
    if (!v->is_number()) return Fail(key, "expected a number");
    const double d = v->get<double>();
    if (!(d >= min && d <= max)) return Fail(key, "must lie in " + Range(min, max));
    out = static_cast<float>(d);
  }
  void Vector(const char* key, Vec3& out, float min, float max) {
    const Json* v = Get(key);
    if (!v) return;
    if (!v->is_array() || v->size() != 3) return Fail(key, "expected an array of three numbers");
    Vec3 r;
    for (int i = 0; i < 3; ++i) {
      const Json& e = (*v)[static_cast<std::size_t>(i)];
      if (!e.is_number()) return Fail(key, "expected an array of three numbers");
      const double d = e.get<double>();
      if (!(d >= min && d <= max)) return Fail(key, "every component must lie in " + Range(min, max));
      r[i] = static_cast<float>(d);
    }
    out = r;
  }
  void Text(const char* key, std::string& out) {
    const Json* v = Get(key);
    if (!v) return;
    if (!v->is_string()) return Fail(key, "expected a text");
    out = v->get<std::string>();
  }
  void Texts(const char* key, std::vector<std::string>& out) {
    const Json* v = Get(key);
    if (!v) return;
    if (!v->is_array()) return Fail(key, "expected an array of texts");
    std::vector<std::string> r;
    for (const Json& e : *v) {
      if (!e.is_string() || e.get<std::string>().empty()) return Fail(key, "expected an array of non-empty texts");
      r.push_back(e.get<std::string>());
    }
    out = std::move(r);
  }
  Reader Child(const char* key) {
    static const Json kEmpty = Json::object();
    const Json* v = Get(key);
    return Reader(v ? *v : kEmpty, Join(key), error_);
  }
  // Call after reading: any key not read is unknown (a misspelt value must not pass silently).
  void NoOthers() {
    if (!ok() || !o_.is_object()) return;
    for (auto it = o_.begin(); it != o_.end(); ++it)
      if (!read_.count(it.key())) return Fail(it.key().c_str(), "unknown key");
  }
  void Fail(const std::string& key, const std::string& what) {
    if (error_.empty()) error_ = (key.empty() ? (path_.empty() ? std::string("file") : path_) : Join(key)) + ": " + what;
  }

 private:
  const Json* Get(const char* key) {
    read_.insert(key);
    if (!ok() || !o_.is_object()) return nullptr;
    auto it = o_.find(key);
    if (it == o_.end()) {
      Fail(key, "is missing");
      return nullptr;
    }
    return &*it;
  }
  std::string Join(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
  static std::string Range(float min, float max) {
    std::ostringstream s;
    s << min << ".." << max;
    return s.str();
  }

  const Json& o_;
  std::string path_;
  std::string& error_;
  std::set<std::string> read_;
};

void ReadProbe(Reader r, ProbeBox& out) {
  r.Vector("center", out.center, -50.0f, 50.0f);
  r.Vector("size", out.size, 0.001f, 100.0f);
  r.Text("tag", out.tag);
  r.NoOthers();
}

}  // namespace

PlayerValuesStatus ParsePlayerValues(std::string_view text, std::string_view fileName, PlayerValues& out) {
  const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  const std::string file(fileName);
  if (doc.is_discarded()) return {false, file + ": not valid JSON"};
  std::string error;
  PlayerValues v = out;
  Reader root(doc, "", error);
  {
    Reader body = root.Child("body");
    body.Number("mass", v.mass, 0.01f, 1000.0f);
    body.Number("radius", v.radius, 0.05f, 2.0f);
    body.Number("height", v.height, 0.1f, 4.0f);
    body.Number("friction", v.friction, 0.0f, 2.0f);
    body.NoOthers();
  }
  {
    Reader walk = root.Child("walking");
    walk.Number("currentSpeed", v.currentSpeed, 0.0f, 1000.0f);
    walk.Number("gravityForce", v.gravityForce, 0.0f, 100.0f);
    walk.Number("dragGround", v.dragGround, 0.0f, 49.0f);  // one step must never reverse the velocity
    walk.Number("dragAir", v.dragAir, 0.0f, 49.0f);
    walk.NoOthers();
  }
  {
    Reader cam = root.Child("camera");
    cam.Number("eyeHeight", v.eyeHeight, -2.0f, 2.0f);
    cam.Number("fieldOfView", v.fieldOfView, 1.0f, 179.0f);
    cam.Number("farClipPlane", v.farClipPlane, 1.0f, 10000.0f);
    cam.NoOthers();
  }
  {
    Reader look = root.Child("look");
    look.Number("MinimumX", v.MinimumX, -90.0f, 90.0f);
    look.Number("MaximumX", v.MaximumX, -90.0f, 90.0f);
    look.NoOthers();
  }
  {
    Reader probes = root.Child("probes");
    ReadProbe(probes.Child("DetectGround"), v.DetectGround);
    ReadProbe(probes.Child("DetectStair"), v.DetectStair);
    ReadProbe(probes.Child("detectRevive"), v.detectRevive);
    ReadProbe(probes.Child("flash_detect"), v.flash_detect);
    ReadProbe(probes.Child("Rappel_ForwardDetect"), v.Rappel_ForwardDetect);
    probes.NoOthers();
  }
  {
    Reader sway = root.Child("sway");
    sway.Number("mouseamount", v.mouseamount, 0.0f, 10.0f);
    sway.Number("amount", v.amount, 0.0f, 10.0f);
    sway.Number("amountZ", v.amountZ, 0.0f, 10.0f);
    sway.Number("Smooth", v.Smooth, 0.0f, 100.0f);
    sway.NoOthers();
  }
  {
    Reader shake = root.Child("shakers");
    Reader main = shake.Child("camshake");
    main.Vector("position", v.camshakePos, 0.0f, 10.0f);
    main.Vector("rotation", v.camshakeRot, 0.0f, 90.0f);
    main.NoOthers();
    Reader damage = shake.Child("camshake_damage");
    damage.Vector("position", v.camshakeDamagePos, 0.0f, 10.0f);
    damage.Vector("rotation", v.camshakeDamageRot, 0.0f, 90.0f);
    damage.NoOthers();
    shake.NoOthers();
  }
  {
    Reader steps = root.Child("footsteps");
    steps.Texts("clips", v.footstepClips);
    steps.Number("soundRange", v.soundRange, 0.0f, 100.0f);
    steps.NoOthers();
  }
  root.NoOthers();
  if (error.empty() && v.height < 2.0f * v.radius) error = "body.height: must be at least twice body.radius";
  if (error.empty() && v.MinimumX > v.MaximumX) error = "look.MinimumX: must not exceed look.MaximumX";
  if (!error.empty()) return {false, file + ": " + error};
  out = std::move(v);
  return {};
}

PlayerValuesStatus LoadPlayerValues(const std::string& path, PlayerValues& out) {
  const auto text = ReadTextFile(path);
  if (!text) return {false, path + ": cannot be read"};
  return ParsePlayerValues(*text, path, out);
}

std::string DefaultPlayerValuesPath() { return std::string(STACKUP_CONTENT_DIR) + "/player/player.json"; }

}  // namespace stackup
