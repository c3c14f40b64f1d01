/*
 * Fills a HostileKindTable from JSON, or builds a default one in code. Both load functions hand
 * ReadTable to the content reader, and it goes down the document from the kinds to the templates,
 * the two bullets and the ragdoll times. Kinds and templates are tied to array slots by their
 * position in the two name lists, so those lists, the HostileKind values and the rows filled by
 * BuiltIn must keep one order. A set-up number whose key is absent stays unset, while template
 * values are read with the required form.
 */
#include "game/ai/HostileKinds.h"

#include <string_view>
#include <utility>

#include "engine/core/ContentReader.h"

namespace stackup {

namespace {

// The position is the HostileKind value and the slot in the table: "Melee" is at 2, so its row
// goes to setup[2].
constexpr std::array<std::string_view, kHostileKindCount> kKindNames{"Shotgun", "SMG", "Melee", "Shielder"};
constexpr std::array<std::string_view, kHostileKindCount> kTemplateNames{"EnemyShotgun", "EnemySMG", "EnemyMelee",
                                                                         "EnemyShielder"};
constexpr Range<double> kSeconds{0.0, 600.0};
constexpr Range<double> kMetres{0.0, 1000.0};
constexpr Range<double> kDegrees{0.0, 100.0};

// [min, max]: an integer draw from min to max − 1, so max must exceed min.
void ReadDraw(ContentObject& o, std::string_view key, std::optional<IntDraw>& out) {
  // A missing key is no error: out keeps what it held.
  if (!o.Has(key)) return;
  std::vector<int> v;
  if (!o.Req(key, v)) return;
  // The size is tested first, so v[0] and v[1] are read only when both exist. [4, 7] passes and
  // stands for 4, 5 or 6; [4, 4] would leave nothing to draw and is refused.
  if (v.size() != 2 || v[1] <= v[0] || v[0] < 0) {
    o.FailAt(key, "expected [min, max] with 0 <= min < max (an integer draw from min to max - 1)");
    return;
  }
  out = IntDraw{v[0], v[1]};
}

// An optional number with a range (the reader's optional form takes none).
template <class T, class R>
void OptNum(ContentObject& o, std::string_view key, std::optional<T>& out, R range) {
  // The value goes to a local first and reaches out only after a good read, so a wrong type or a
  // number outside the range leaves the optional as it was.
  if (!o.Has(key)) return;
  T v{};
  if (o.Req(key, v, range)) out = v;
}

void ReadSetup(ContentObject& o, KindSetup& s) {
  o.Enum<std::string>("animator", true,
                      {{"SMGAnimator", "SMGAnimator"}, {"MeleeAnimator", "MeleeAnimator"},
                       {"ShielderAnimator", "ShielderAnimator"}},
                      s.animator);
  // The range starts at -1 so that a row can state outright that the gun keeps its clip.
  o.Opt("shotClip", s.shotClip, Range<long long>{-1, 16});
  OptNum(o, "AccuracyError", s.AccuracyError, kDegrees);
  OptNum(o, "Min_AccuracyError", s.Min_AccuracyError, kDegrees);
  OptNum(o, "Error_DecreaseRate", s.Error_DecreaseRate, kDegrees);
  ReadDraw(o, "shots", s.shots);
  ReadDraw(o, "fire_rate", s.fire_rate);
  OptNum(o, "ReloadTime", s.ReloadTime, kSeconds);
  OptNum(o, "time_between_shots", s.time_between_shots, kSeconds);
  // A magazine holds at least one round, but currentAmmo below may be 0.
  OptNum(o, "MagSize", s.MagSize, Range<long long>{1, 10000});
  OptNum(o, "currentAmmo", s.currentAmmo, Range<long long>{0, 10000});
  OptNum(o, "ShootDistance", s.ShootDistance, kMetres);
  OptNum(o, "runSpeed", s.runSpeed, Range<double>{0.0, 20.0});
  OptNum(o, "walkspeed", s.walkspeed, Range<double>{0.0, 20.0});
  OptNum(o, "UncoverTime", s.UncoverTime, kSeconds);
  OptNum(o, "TakeCoverTime", s.TakeCoverTime, kSeconds);
  o.Opt("Can_Run", s.Can_Run);
  o.Opt("CanTakeCover", s.CanTakeCover);
  o.Opt("CanTakeCoverLeft", s.CanTakeCoverLeft);
  o.Opt("CanTakeCoverRight", s.CanTakeCoverRight);
  o.Finish();
}

void ReadBox(ContentObject& o, std::string_view key, LocalBox& b) {
  o.Child(key, true, [&](ContentObject& box) {
    box.Req("center", b.center);
    box.Req("size", b.size);
    // The sides are looked at only when both fields were read, so a failed read gives no second
    // message about size. Each side must be above 0 because the size becomes the scale of a query
    // box: a side of 0 would leave it without volume.
    if (box.ok() && (b.size.x <= 0 || b.size.y <= 0 || b.size.z <= 0)) box.FailAt("size", "every side must be above 0");
    box.Finish();
  });
}

void ReadTemplate(ContentObject& o, HostileTemplateValues& t) {
  o.Req("Health", t.Health, Range<double>{1.0, 100000.0});
  o.Req("walkspeed", t.walkspeed, Range<double>{0.0, 20.0});
  o.Req("rotate_speed", t.rotate_speed, Range<double>{0.0, 100.0});
  o.Req("stepRange", t.stepRange, Range<double>{0.0, 20.0});
  o.Req("ShootDistance", t.ShootDistance, kMetres);
  o.Req("AccuracyError", t.AccuracyError, kDegrees);
  o.Req("Min_AccuracyError", t.Min_AccuracyError, kDegrees);
  o.Req("Error_DecreaseRate", t.Error_DecreaseRate, kDegrees);
  o.Req("fire_rate", t.fire_rate, kSeconds);
  o.Req("time_between_shots", t.time_between_shots, kSeconds);
  o.Req("ReloadTime", t.ReloadTime, kSeconds);
  // One fixed number, unlike the set-up's shots, which is a [min, max] draw.
  o.Req("shots", t.shots, Range<long long>{1, 100});
  o.Req("MagSize", t.MagSize, Range<long long>{1, 10000});
  o.Req("Can_Run", t.Can_Run);
  o.Req("CanChase", t.CanChase);
  o.Req("CanTakeCover", t.CanTakeCover);
  o.Req("CanTakeCoverLeft", t.CanTakeCoverLeft);
  o.Req("CanTakeCoverRight", t.CanTakeCoverRight);
  ReadBox(o, "viewNear", t.viewNear);
  ReadBox(o, "viewFar", t.viewFar);
  ReadBox(o, "coverForward", t.coverForward);
  ReadBox(o, "coverLeft", t.coverLeft);
  ReadBox(o, "coverRight", t.coverRight);
  o.Finish();
}

void ReadTable(ContentReader& r, const Json& root, HostileKindTable& out) {
  ContentObject top(r, root, {});
  // If the root itself is refused, no key is asked for and out is left alone here.
  if (!top.ok()) return;
  top.Child("kinds", true, [&](ContentObject& kinds) {
    // k picks both the key and the slot. The callbacks capture it by reference, so they have to
    // run inside the Child call, before the loop moves on.
    for (std::size_t k = 0; k < kKindNames.size(); ++k)
      kinds.Child(kKindNames[k], true, [&](ContentObject& row) { ReadSetup(row, out.setup[k]); });
    kinds.Finish();
  });
  top.Child("templates", true, [&](ContentObject& templates) {
    for (std::size_t k = 0; k < kTemplateNames.size(); ++k) {
      // The name is taken from the list, not from the file, because the hostile's object name and
      // its resource path are built from it.
      out.templates[k].name = std::string(kTemplateNames[k]);
      templates.Child(kTemplateNames[k], true, [&](ContentObject& t) { ReadTemplate(t, out.templates[k]); });
    }
    templates.Finish();
  });
  // Both objects have the same three keys, so one body reads either; the pair carries a pointer so
  // that the values land in the table and not in a copy.
  for (auto [key, out_b] : {std::pair{"bullet", &out.bullet}, std::pair{"meleeStrike", &out.meleeStrike}}) {
    BulletValues& b = *out_b;
    top.Child(key, true, [&](ContentObject& o) {
      o.Req("damage", b.damage, Range<long long>{0, 10000});
      // Speed and life start at 0.01, which keeps a bullet moving and alive for some time; damage
      // may be 0.
      o.Req("speed", b.speed, Range<double>{0.01, 100.0});
      o.Req("life", b.life, Range<double>{0.01, 60.0});
      o.Finish();
    });
  }
  top.Child("ragdoll", true, [&](ContentObject& rag) {
    rag.Req("freeze", out.ragdollFreeze, kSeconds);
    rag.Req("remove", out.ragdollRemove, kSeconds);
    rag.Finish();
  });
  top.Finish();
}

// Sets only what each kind changes; an optional left out stays empty, which keeps the template's
// number. The templates get just their names at the end, and their other values are the struct's
// defaults, such as Health 100.
HostileKindTable BuiltIn() {
  HostileKindTable t;
  // The shotgun sets no accuracy, draws or reload time, so those stay the template's. It shares
  // its animator with the SMG.
  KindSetup& shotgun = t.setup[0];
  shotgun.animator = "SMGAnimator";
  shotgun.ShootDistance = 50;
  shotgun.runSpeed = 3;
  KindSetup& smg = t.setup[1];
  smg.animator = "SMGAnimator";
  smg.shotClip = 1;
  smg.AccuracyError = 5;
  smg.Min_AccuracyError = 2;
  smg.Error_DecreaseRate = 1;
  // Draws 4, 5 or 6 shots; the fire_rate below, {1, 2}, can only give 1.
  smg.shots = IntDraw{4, 7};
  smg.fire_rate = IntDraw{1, 2};
  smg.ReloadTime = 3;
  smg.time_between_shots = 0.1f;
  smg.MagSize = 20;
  smg.ShootDistance = 50;
  smg.runSpeed = 3;
  smg.UncoverTime = 2;
  smg.TakeCoverTime = 1;
  KindSetup& melee = t.setup[2];
  melee.animator = "MeleeAnimator";
  melee.shotClip = 2;
  // Zero is a set value and replaces the template's error; leaving the field empty would keep that
  // error.
  melee.AccuracyError = 0;
  melee.Min_AccuracyError = 0;
  melee.Error_DecreaseRate = 0;
  melee.shots = IntDraw{1, 2};
  melee.fire_rate = IntDraw{1, 2};
  melee.ReloadTime = 3;
  melee.time_between_shots = 0;
  melee.MagSize = 100;
  melee.ShootDistance = 3;
  melee.walkspeed = 4;
  melee.currentAmmo = 100;
  melee.CanTakeCover = false;
  melee.Can_Run = true;
  KindSetup& shielder = t.setup[3];
  shielder.animator = "ShielderAnimator";
  shielder.shotClip = 3;
  shielder.AccuracyError = 4;
  shielder.Min_AccuracyError = 1;
  shielder.Error_DecreaseRate = 2;
  shielder.shots = IntDraw{2, 5};
  shielder.fire_rate = IntDraw{2, 4};
  shielder.ReloadTime = 2;
  shielder.time_between_shots = 0.2f;
  shielder.MagSize = 8;
  shielder.ShootDistance = 50;
  shielder.runSpeed = 3;
  // Written as false, not left empty, since an empty flag would let the template's value stand.
  shielder.CanTakeCover = false;
  shielder.CanTakeCoverLeft = false;
  shielder.CanTakeCoverRight = false;
  for (std::size_t k = 0; k < kTemplateNames.size(); ++k) t.templates[k].name = std::string(kTemplateNames[k]);
  return t;
}

}  // namespace

const HostileKindTable& HostileKindTable::Defaults() {
  // Built on the first call and then shared, so the returned reference stays good until the
  // program ends.
  static const HostileKindTable table = BuiltIn();
  return table;
}

LoadStatus LoadHostileKinds(const std::filesystem::path& path, HostileKindTable& out) {
  return ReadContentInto(path, "hostile table", out, out, ReadTable);
}

LoadStatus ParseHostileKinds(std::string_view text, std::string_view file, HostileKindTable& out) {
  return ReadContentFromTextInto(text, file, out, out, ReadTable);
}

}  // namespace stackup
