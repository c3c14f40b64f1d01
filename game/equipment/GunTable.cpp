/*
 * Reads the JSON gun table through the content reader: both entry points hand it ReadTable and a
 * default table to fill. ReadTable takes the shared values first, since each gun's kind is then
 * checked against firstWithoutScope and firstSecondary by the gun's place in the list. The
 * optional models follow, and last comes the check that a secondary gun exists. Checks that
 * compare one value with another wait until the reader has recorded no failure.
 */
#include "game/equipment/GunTable.h"

#include <algorithm>
#include <iterator>

#include "engine/core/ContentReader.h"

namespace stackup {

namespace {

// Starts at 0.001 rather than 0, so a GunDamage or speeddivision of zero is refused.
constexpr Range<double> kPositive{0.001, 1000};
constexpr Range<double> kFraction{0, 1};
constexpr Range<double> kRecoil{0, 0.2};  // quaternion components: large values spin the view

// A whole number of one to nine digits directly followed by "M" (money) or "G" (gold).
bool IsPriceText(const std::string& s) {
  // The sizes count the letter: 2 is one digit and a letter, 10 is nine digits and a letter. A
  // lone "M" fails here.
  if (s.size() < 2 || s.size() > 10 || (s.back() != 'M' && s.back() != 'G')) return false;
  // Stops before the last character, which is the letter checked above. A sign, space or point
  // fails: "1.5M" stops at the point.
  for (std::size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// The kinds by their names in the table ("kind", and the keys of "models").
constexpr std::pair<std::string_view, GunKind> kKinds[] = {
    {"rifle", GunKind::Rifle},     {"smg", GunKind::Smg},
    {"shotgun", GunKind::Shotgun}, {"sniper", GunKind::Sniper},
    {"sniperNormal", GunKind::SniperNormal}, {"pistol", GunKind::Pistol}};

// The sights a part may be mounted on: the gun's sight objects of those names.
constexpr std::string_view kMounts[] = {"IronSights", "ScopeACOG", "ScopeRDS", "ScopeHOLO"};

void ReadModelPart(ContentObject& o, GunModelPart& part) {
  o.Req("name", part.name);
  o.Req("center", part.center, Range<double>{-2, 2});
  o.Req("size", part.size, Range<double>{0.001, 2});
  o.Opt("rotation", part.rotation, Range<double>{-360, 360});
  // Equal flags mean that both keys are there or neither is, so this one comparison refuses both
  // cases.
  const bool painted = o.Has("paint"), coloured = o.Has("color");
  if (painted == coloured) o.FailAt("name", "a part takes either a \"paint\" or a \"color\"");
  o.Enum<GunPaint>("paint", false, {{"metal", GunPaint::Metal}, {"furniture", GunPaint::Furniture}}, part.paint);
  o.Opt("color", part.color);
  o.Opt("gloss", part.gloss, kFraction);
  o.Opt("hands", part.hands);
  // An absent or empty mount is fine: BuildGun then hangs the part on the model itself. The
  // accepted names must match the keys BuildGun gives its sight objects.
  if (o.Opt("mount", part.mount) && !part.mount.empty() &&
      std::find(std::begin(kMounts), std::end(kMounts), part.mount) == std::end(kMounts))
    o.FailAt("mount", "unknown sight " + Quoted(part.mount) + ": IronSights, ScopeACOG, ScopeRDS or ScopeHOLO");
  o.Finish();
}

// Goes through the known kinds, not the file's keys. Parts are appended as they are read, and
// their order matters: BuildGun fills its renderer lists in the same order.
void ReadModels(ContentReader& r, ContentObject& top, GunTable& table) {
  top.Child("models", false, [&](ContentObject& models) {
    for (const auto& [name, kind] : kKinds) {
      // The lookup creates the entry, so the callback below can append to it through the
      // reference.
      GunModel& model = table.models[kind];
      models.EachOf(name, false, [&](const Json& j, const ContentPath& p) {
        ContentObject o(r, j, p);
        if (!o.ok()) return;
        GunModelPart part;
        ReadModelPart(o, part);
        model.push_back(std::move(part));
      });
      // Drops an entry that only the lookup above made, so a kind without parts has no key in the
      // map.
      if (model.empty()) table.models.erase(kind);
    }
    models.Finish();
  });
}

// CopyValues later passes these numbers on unchecked, so a limit on a gun value has to be set
// here.
void ReadGun(ContentObject& o, GunValues& g) {
  o.Req("Gun_Name", g.Gun_Name);
  o.Req("GunImage", g.GunImage);
  // The format is looked at only if the text was read. "500M" passes, while "500" fails because
  // its last character is no letter.
  if (o.Req("cost", g.cost) && !IsPriceText(g.cost))
    o.FailAt("cost", "a price is a whole number and M or G, such as \"500M\", not " + Quoted(g.cost));
  // The entries are listed one by one, so a kind added to kKinds has to be added here too;
  // ReadModels picks it up by itself.
  o.Enum<GunKind>("kind", true,
                  {kKinds[0], kKinds[1], kKinds[2], kKinds[3], kKinds[4], kKinds[5]}, g.kind);
  o.Req("MagazineSize", g.MagazineSize, Range<double>{1, 200});
  o.Req("magazines", g.magazines, Range<long long>{0, 500});
  o.Req("FireRate", g.FireRate, Range<double>{0.01, 5});
  o.Req("ReloadDuration", g.ReloadDuration, Range<double>{0.1, 10});
  o.Req("ReloadFullDuration", g.ReloadFullDuration, Range<double>{0.1, 10});
  o.Req("ADStime", g.ADStime, Range<double>{0.01, 5});
  o.Req("hipfire_error", g.hipfire_error, Range<double>{0.0001, 0.2});
  o.Req("move_error", g.move_error, kFraction);
  o.Req("Recoil_Vertical_Max", g.Recoil_Vertical_Max, kRecoil);
  o.Req("Recoil_Vertical_Buildup", g.Recoil_Vertical_Buildup, kRecoil);
  o.Req("Recoil_Vertical_Refresh_Time", g.Recoil_Vertical_Refresh_Time, kFraction);
  o.Req("Recoil_Horizontal_Max", g.Recoil_Horizontal_Max, kRecoil);
  o.Req("Recoil_Horizontal_Buildup", g.Recoil_Horizontal_Buildup, kRecoil);
  o.Req("Recoil_Horizontal_Refresh_Time", g.Recoil_Horizontal_Refresh_Time, kFraction);
  o.Req("Shake", g.Shake, Range<double>{0, 20});
  o.Req("Frequency", g.Frequency, Range<double>{0, 50});
  o.Req("Length", g.Length, Range<double>{0, 5});
  o.Req("PlayShootAnimation", g.PlayShootAnimation);
  o.Req("ADSpos", g.ADSpos);
  o.Opt("ADSposACOG", g.ADSposACOG);
  o.Req("ADS_FOV", g.ADS_FOV, Range<double>{5, 60});
  o.Opt("aimIndex", g.aimIndex, Range<double>{0, 3});
  o.Req("GunSoundIndex", g.GunSoundIndex, Range<long long>{0, 63});
  o.Req("ReloadSound", g.ReloadSound);
  o.Req("ReloadNoAmmoLeftSound", g.ReloadNoAmmoLeftSound);
  o.Req("soundRange", g.soundRange, Range<double>{0, 100});
  o.Req("GunDamage", g.GunDamage, kPositive);
  o.Req("speeddivision", g.speeddivision, kPositive);
  o.Opt("metalColor", g.metalColor);
  o.Opt("furnitureColor", g.furnitureColor);
  o.Finish();
}

void ReadTable(ContentReader& r, const Json& root, GunTable& table) {
  ContentObject top(r, root, {});
  if (!top.ok()) return;
  top.Req("firstWithoutScope", table.firstWithoutScope, Range<long long>{0, 1000});
  top.Req("firstSecondary", table.firstSecondary, Range<long long>{1, 1000});
  top.Req("enemylayer", table.enemylayer);
  top.Req("tracerLayers", table.tracerLayers);
  top.EachOf("guns", true, [&](const Json& j, const ContentPath& p) {
    ContentObject o(r, j, p);
    if (!o.ok()) return;
    GunValues g;
    ReadGun(o, g);
    // The menu keeps primaries and secondaries apart by index; a gun on the wrong side of
    // the line could never be chosen for its slot.
    const int index = static_cast<int>(table.guns.size());
    // The gun is not in the list yet, so the size is its own index. With limits 8 and 12, indexes
    // 0 to 7 take a rifle or smg, 8 to 11 a shotgun, sniper or sniperNormal, and 12 onwards a
    // pistol.
    const bool secondarySlot = index >= table.firstSecondary;
    const bool scopeSlot = index < table.firstWithoutScope;
    if (!r.failed() && secondarySlot != g.IsPistol())
      o.FailAt("kind", secondarySlot ? "guns from index " + std::to_string(table.firstSecondary) + " must be pistols"
                                     : "a pistol before index " + std::to_string(table.firstSecondary));
    else if (!r.failed() && !secondarySlot && scopeSlot != g.HasSightMount())
      o.FailAt("kind", scopeSlot ? "guns before index " + std::to_string(table.firstWithoutScope) +
                                       " take a scope: rifle or smg"
                                 : "guns from index " + std::to_string(table.firstWithoutScope) +
                                       " have no scope choice: shotgun, sniper or sniperNormal");
    // Added even if a slot check above failed, so the indexes of the guns after it do not shift.
    table.guns.push_back(std::move(g));
  });
  ReadModels(r, top, table);
  // The index firstSecondary itself must exist: with 12, the table needs at least 13 guns.
  if (!r.failed() && static_cast<int>(table.guns.size()) <= table.firstSecondary)
    top.FailAt("guns", "no secondary gun: the table needs more than " + std::to_string(table.firstSecondary) + " guns");
  top.Finish();
}

}  // namespace

// Uses the same ReadTable as LoadGunTable, so text in memory meets the same rules as a file.
LoadStatus ParseGunTable(std::string_view text, std::string_view fileName, GunTable& out) {
  return ReadContentFromTextInto(text, fileName, GunTable{}, out, ReadTable);
}

LoadStatus LoadGunTable(const std::filesystem::path& path, GunTable& out) {
  return ReadContentInto(path, "gun table", GunTable{}, out, ReadTable);
}

std::vector<GunObject> ShopList(const GunTable& table) {
  std::vector<GunObject> out;
  out.reserve(table.guns.size());
  // The vector holds GunObject, so only that base part of each gun is copied; the kind and the
  // editor values stay behind.
  for (const GunValues& g : table.guns) out.push_back(g);
  return out;
}

}  // namespace stackup
