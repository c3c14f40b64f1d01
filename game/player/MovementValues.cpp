#include "game/player/MovementValues.h"

#include "engine/core/ContentReader.h"

namespace stackup {

namespace {

constexpr Range<double> kPositive{0.0001, 100000.0};

void ReadProbe(ContentObject& parent, std::string_view key, ProbeBox& box) {
  parent.Child(key, true, [&](ContentObject& o) {
    o.Req("center", box.center);
    o.Req("size", box.size);
    o.Req("tag", box.tag);
    if (o.ok() && (box.size.x <= 0 || box.size.y <= 0 || box.size.z <= 0)) o.FailAt("size", "sizes must be above 0");
    o.Finish();
  });
}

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
    ReadProbe(o, "vaultLow", v.vaultLow);
    ReadProbe(o, "vaultUp", v.vaultUp);
    ReadProbe(o, "rappel_up_detect", v.rappel_up_detect);
    ReadProbe(o, "KnifeDetect", v.KnifeDetect);
    ReadProbe(o, "Rappel_GroundDetect", v.Rappel_GroundDetect);
    ReadProbe(o, "springObjDetection", v.springObjDetection);
    o.Finish();
  });
  doc.Finish();
}

}  // namespace

LoadStatus ParseMovementValues(std::string_view text, std::string_view file, MovementValues& out) {
  MovementValues v = out;
  const LoadStatus s = ReadContentFromText(text, file, [&](ContentReader& r, const Json& root) { Read(r, root, v); });
  if (s) out = v;
  return s;
}

LoadStatus LoadMovementValues(const std::string& path, MovementValues& out) {
  MovementValues v = out;
  const LoadStatus s = ReadContent(path, "movement values", [&](ContentReader& r, const Json& root) { Read(r, root, v); });
  if (s) out = v;
  return s;
}

}  // namespace stackup
