/*
 * Reads the avatar's settings from a JSON file and checks each number against its allowed range.
 * LoadAvatarValues walks the root object, hands the two boxes to ReadBox, and checks the marker
 * size by hand because it arrives as a plain array.
 */
#include "game/player/AvatarValues.h"

#include "engine/core/ContentReader.h"

namespace stackup {

namespace {

void ReadBox(ContentObject& o, std::string_view key, AvatarBox& out) {
  o.Child(key, true, [&](ContentObject& box) {
    // The same bounds as the player's probe boxes (ProbeBox.h).
    AvatarBox read;
    box.Req("center", read.center, Range<double>{-50.0, 50.0});
    box.Req("size", read.size, Range<double>{0.001, 100.0});
    // The box is copied only when both fields were read without a problem, so a half-read box
    // never replaces the earlier one.
    if (box.Finish()) out = read;
  });
}

}  // namespace

LoadStatus LoadAvatarValues(const std::filesystem::path& path, AvatarValues& out) {
  return ReadContentInto(path, "avatar values", out, out, [](ContentReader& r, const Json& root, AvatarValues& v) {
    ContentObject o(r, root, {});
    if (!o.ok()) return;
    o.Req("weaponModels", v.weaponModels, Range<long long>{1, 64});
    o.Req("weapons", v.weapons);
    o.Req("muzzle", v.muzzle);
    o.Req("muzzlePistol", v.muzzlePistol);
    o.Req("kickPosition", v.kickPosition);
    ReadBox(o, "reviveVolume", v.reviveVolume);
    ReadBox(o, "riotShield", v.riotShield);
    o.Req("nameTagHeight", v.nameTagHeight, Range<double>{0, 5});
    std::vector<float> marker;
    if (o.Req("markerSize", marker)) {
      // The length is tested first, so the element reads after it cannot run past the end. Writing
      // the range as a negated "inside" test also rejects NaN.
      if (marker.size() != 2 || !(marker[0] >= 1 && marker[0] <= 4096 && marker[1] >= 1 && marker[1] <= 4096))
        o.FailAt("markerSize", "expected [width, height], each 1 to 4096 pixels");
      else
        v.markerSize = {marker[0], marker[1]};
    }
    o.Child("sounds", true, [&](ContentObject& s) {
      s.Req("doorBang", v.doorBangSound);
      s.Req("wooshKick", v.wooshKick);
      s.Req("maxDistance", v.soundDistance, Range<double>{0, 1000});
      s.Finish();
    });
    o.Finish();
  });
}

}  // namespace stackup
