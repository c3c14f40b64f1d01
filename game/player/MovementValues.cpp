/*
 * Fills a MovementValues from JSON, taken either from a string or from a file on disk. Both entry
 * points hand the same Read callback to the content reader, so they follow one set of keys and
 * ranges. Read goes through the vault, rope and probes objects in turn, with the wave values
 * nested under rope, and leaves at once if the root object is not usable.
 */
#include "game/player/MovementValues.h"

#include "engine/core/ContentReader.h"

namespace stackup {

namespace {

// The lower bound is just above zero, so a speed or spring of 0 is refused; damper has its own
// range because 0 is allowed there.
constexpr Range<double> kPositive{0.0001, 100000.0};

void Read(ContentReader& r, const Json& root, MovementValues& v) {
  ContentObject doc(r, root, {});
  if (!doc.ok()) return;
  doc.Child("vault", true, [&](ContentObject& o) {
    o.Req("vault_time", v.vault_time, Range<double>{0.05, 5.0});
    o.Req("vaultposref", v.vaultposref);
    o.Finish();
  });
  doc.Child("rope", true, [&](ContentObject& o) {
    o.Req("RappelSpeed", v.RappelSpeed, kPositive);
    o.Req("RappelSpeedHorizontal", v.RappelSpeedHorizontal, kPositive);
    o.Req("RappelJumpSpeed", v.RappelJumpSpeed, kPositive);
    o.Req("spring", v.spring, kPositive);
    o.Req("damper", v.damper, Range<double>{0.0, 100000.0});
    o.Req("HookLaunchPos", v.HookLaunchPos);
    o.Req("hookstart", v.hookstart);
    o.Child("wave", true, [&](ContentObject& w) {
      w.Req("Amplitude", v.Amplitude, Range<double>{0.0, 10.0});
      w.Req("Division_Distance", v.Division_Distance, Range<double>{0.01, 10.0});
      w.Req("CurvePeriod", v.CurvePeriod, Range<double>{0.0, 1000.0});
      w.Req("PeriodDecreaseRate", v.PeriodDecreaseRate, Range<double>{0.0, 100000.0});
      w.Finish();
    });
    o.Finish();
  });
  doc.Child("probes", true, [&](ContentObject& o) {
    ReadProbeBox(o, "vaultLow", v.vaultLow);
    ReadProbeBox(o, "vaultUp", v.vaultUp);
    ReadProbeBox(o, "rappel_up_detect", v.rappel_up_detect);
    ReadProbeBox(o, "KnifeDetect", v.KnifeDetect);
    ReadProbeBox(o, "Rappel_GroundDetect", v.Rappel_GroundDetect);
    ReadProbeBox(o, "springObjDetection", v.springObjDetection);
    o.Finish();
  });
  doc.Finish();
}

}  // namespace

LoadStatus ParseMovementValues(std::string_view text, std::string_view file, MovementValues& out) {
  return ReadContentFromTextInto(text, file, out, out, Read);
}

LoadStatus LoadMovementValues(const std::filesystem::path& path, MovementValues& out) {
  return ReadContentInto(path, "movement values", out, out, Read);
}

}  // namespace stackup
