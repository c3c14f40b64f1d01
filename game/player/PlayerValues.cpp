/*
 * Turns the JSON text of the player's values into a PlayerValues, from memory or from disk. Both
 * entry points hand the same callback, ReadValues, to the content reader, so text and file obey
 * the same rules. The callback goes through the sections one by one, checking single values
 * against their ranges, and then compares values that depend on each other. The movement and guns
 * members are not touched here and have loaders of their own.
 */
#include "game/player/PlayerValues.h"

#include "engine/core/ContentReader.h"

namespace stackup {

namespace {

void ReadValues(ContentReader& r, const Json& root, PlayerValues& v) {
  ContentObject top(r, root, {});
  top.Child("body", true, [&](ContentObject& body) {
    body.Req("mass", v.mass, Range<double>{0.01, 1000.0});
    body.Req("radius", v.radius, Range<double>{0.05, 2.0});
    body.Req("height", v.height, Range<double>{0.1, 4.0});
    body.Req("friction", v.friction, Range<double>{0.0, 2.0});
    body.Finish();
  });
  top.Child("walking", true, [&](ContentObject& walk) {
    walk.Req("currentSpeed", v.currentSpeed, Range<double>{0.0, 1000.0});
    walk.Req("gravityForce", v.gravityForce, Range<double>{0.0, 100.0});
    walk.Req("dragGround", v.dragGround, Range<double>{0.0, 49.0});  // one step must never reverse the velocity
    walk.Req("dragAir", v.dragAir, Range<double>{0.0, 49.0});
    walk.Finish();
  });
  top.Child("camera", true, [&](ContentObject& cam) {
    cam.Req("eyeHeight", v.eyeHeight, Range<double>{-2.0, 2.0});
    cam.Req("fieldOfView", v.fieldOfView, Range<double>{1.0, 179.0});
    cam.Req("farClipPlane", v.farClipPlane, Range<double>{1.0, 10000.0});
    cam.Finish();
  });
  top.Child("look", true, [&](ContentObject& look) {
    look.Req("MinimumX", v.MinimumX, Range<double>{-90.0, 90.0});
    look.Req("MaximumX", v.MaximumX, Range<double>{-90.0, 90.0});
    look.Finish();
  });
  top.Child("probes", true, [&](ContentObject& probes) {
    // The probes share one format, so ReadProbeBox reads them; a box that does not read leaves its
    // field as it was.
    ReadProbeBox(probes, "DetectGround", v.DetectGround);
    ReadProbeBox(probes, "DetectStair", v.DetectStair);
    ReadProbeBox(probes, "detectRevive", v.detectRevive);
    ReadProbeBox(probes, "flash_detect", v.flash_detect);
    ReadProbeBox(probes, "Rappel_ForwardDetect", v.Rappel_ForwardDetect);
    probes.Finish();
  });
  top.Child("sway", true, [&](ContentObject& sway) {
    sway.Req("mouseamount", v.mouseamount, Range<double>{0.0, 10.0});
    sway.Req("amount", v.amount, Range<double>{0.0, 10.0});
    sway.Req("amountZ", v.amountZ, Range<double>{0.0, 10.0});
    sway.Req("Smooth", v.Smooth, Range<double>{0.0, 100.0});
    sway.Finish();
  });
  top.Child("shakers", true, [&](ContentObject& shake) {
    shake.Child("camshake", true, [&](ContentObject& main) {
      main.Req("position", v.camshakePos, Range<double>{0.0, 10.0});
      main.Req("rotation", v.camshakeRot, Range<double>{0.0, 90.0});
      main.Finish();
    });
    shake.Child("camshake_damage", true, [&](ContentObject& damage) {
      damage.Req("position", v.camshakeDamagePos, Range<double>{0.0, 10.0});
      damage.Req("rotation", v.camshakeDamageRot, Range<double>{0.0, 90.0});
      damage.Finish();
    });
    shake.Finish();
  });
  top.Child("footsteps", true, [&](ContentObject& steps) {
    steps.Req("clips", v.footstepClips);
    // Names the first empty clip by its index, so an empty third name is reported at clips index
    // 2. The loop is skipped when the section has already failed.
    for (std::size_t i = 0; i < v.footstepClips.size() && steps.ok(); ++i)
      if (v.footstepClips[i].empty()) r.Fail(steps.path().Key("clips").At(i), "the text is empty");
    steps.Req("soundRange", v.soundRange, Range<double>{0.0, 100.0});
    steps.Finish();
  });
  top.Finish();
  // Two values can each be in range and still not fit together: radius 2.0 with height 1.0 passes
  // both ranges, yet the capsule's two round ends alone need 4.0. Equality is allowed and gives a
  // sphere. The test waits for a clean read, because after a failure the pair may mix read and
  // built-in values.
  if (!r.failed() && v.height < 2.0f * v.radius)
    r.Fail(ContentPath{}.Key("body").Key("height"), "must be at least twice body.radius");
  // Equal limits pass and leave the pitch a single angle.
  if (!r.failed() && v.MinimumX > v.MaximumX)
    r.Fail(ContentPath{}.Key("look").Key("MinimumX"), "must not exceed look.MaximumX");
}

}  // namespace

LoadStatus ParsePlayerValues(std::string_view text, std::string_view fileName, PlayerValues& out) {
  return ReadContentFromTextInto(text, fileName, out, out, ReadValues);
}

LoadStatus LoadPlayerValues(const std::filesystem::path& path, PlayerValues& out) {
  return ReadContentInto(path, "player values", out, out, ReadValues);
}

// This path ignores a content folder chosen at run time; RegisterGameTemplates joins its own
// contentDir instead.
std::filesystem::path DefaultPlayerValuesPath() { return std::filesystem::path(STACKUP_CONTENT_DIR) / "player/player.json"; }

}  // namespace stackup
