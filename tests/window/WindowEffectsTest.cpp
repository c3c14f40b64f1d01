// Effects and icons in a real window (Xvfb, Mesa's software renderer): particles show where
// they are and are gone on the frame their lifetime ends, the game's shot effects read on
// screen, and the HUD's ability buttons show pictures (with initials for a name that has none).
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "WindowTestSupport.h"
#include "apps/stackup/window/IconPainter.h"
#include "apps/stackup/window/SceneRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Image.h"
#include "game/equipment/GunTable.h"
#include "game/equipment/GunTemplates.h"
#include "game/mission/ClassPreview.h"
#include "game/mission/GadgetKind.h"
#include "game/mission/Manager.h"
#include "game/mission/MapTable.h"
#include "game/shared/ButtonSpriteAnimator.h"

namespace stackup::test {
namespace {

using gl::Capture;
using gl::WindowClient;

Manager* MissionManager(WindowClient& c) { return c.world().FindObjectOfType<Manager>(); }

// A window in the staging room, the player standing still, the HUD off unless asked.
std::unique_ptr<WindowClient> StandingInStaging(bool hud = false) {
  auto client = OpenTestWindow("Restaurant");
  if (!client) return nullptr;
  EXPECT_TRUE(client->StartMission(MapIndexOfScene("Restaurant"), false));
  // By now the map's light and sky are in and nothing in view moves.
  RunUntil(*client, 3.0);
  client->SetHudShown(hud);
  return client;
}

const Transform& Eye(WindowClient& c) {
  const Camera* eye = c.world().Get<RenderSystem>()->mainCamera();
  EXPECT_NE(eye, nullptr);
  return eye->transform();
}

// A burst of particles that all leave at once, `metres` ahead of the eye (offset sideways).
ParticleSystem& BurstAhead(WindowClient& c, float metres, float side, ParticleBlend blend, const Color& color,
                           float lifetime) {
  const Transform& eye = Eye(c);
  GameObject& o = c.world().CreateObject("TestBurst");
  o.SetActive(false);
  o.transform().SetPositionAndRotation(eye.position() + eye.forward() * metres + eye.right() * side, eye.rotation());
  ParticleSystem& p = o.AddComponent<ParticleSystem>();
  p.loop = false;
  p.duration = 0.005f;
  p.emissionRate = 0;
  p.burstCount = 60;
  p.maxParticles = 60;
  p.startLifetime = lifetime;
  p.startSpeed = 0.3f;
  p.spreadAngle = 180;
  p.startRadius = 0.12f;
  p.startSize = p.endSize = 0.14f;
  p.startColor = p.endColor = color;
  p.blend = blend;
  o.SetActive(true);
  return p;
}

// Pixels of the rectangle [x0, x1) x [y0, y1) whose colour passes `test` (red, green, blue).
template <class Test>
int PixelsWhere(const Capture& c, int x0, int y0, int x1, int y1, Test test) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = c.at(x, y);
      if (test(p[0], p[1], p[2])) ++n;
    }
  return n;
}

// Near the icons' orange (237, 115, 31).
bool IconOrange(int r, int g, int b) { return std::abs(r - 237) < 40 && std::abs(g - 115) < 40 && std::abs(b - 31) < 40; }
// Deep red: the blood mist over anything.
bool BloodRed(int r, int g, int b) { return r > 90 && g < 45 && b < 45 && r > 3 * g; }

TEST(WindowEffects, ABurstShowsAheadOfTheEyeUntilTheFrameItsLifetimeEnds) {
  auto client = StandingInStaging();
  ASSERT_TRUE(client);
  const Capture before = CaptureNext(*client);
  KeepShot(before, "particles_before");
  ASSERT_LT(DifferingFraction(before, CaptureNext(*client)), 0.001) << "the view changes by itself";
  // Lit sparks on the left add light; dark smoke on the right covers what is behind it.
  const float lifetime = 0.5f;  // 30 frames
  BurstAhead(*client, 1.6f, -0.45f, ParticleBlend::Additive, {1.0f, 0.75f, 0.3f, 1.0f}, lifetime);
  BurstAhead(*client, 1.6f, 0.45f, ParticleBlend::Alpha, {0.05f, 0.05f, 0.06f, 0.95f}, lifetime);
  const Capture shown = CaptureNext(*client);  // frame 1 of their life
  KeepShot(shown, "particles");
  EXPECT_GT(client->renderStats().drawCalls, 0);
  constexpr int kLeft0 = 340, kLeft1 = 600, kRight0 = 680, kRight1 = 940, kTop = 220, kBottom = 500;
  EXPECT_GT(DifferingFraction(before, shown, kLeft0, kTop, kLeft1, kBottom), 0.05) << "no sparks on screen";
  EXPECT_GT(DifferingFraction(before, shown, kRight0, kTop, kRight1, kBottom), 0.05) << "no smoke on screen";
  EXPECT_GT(MeanChannel(shown, 0, kLeft0, kTop, kLeft1, kBottom), MeanChannel(before, 0, kLeft0, kTop, kLeft1, kBottom) + 5)
      << "additive sparks did not brighten the view";
  EXPECT_LT(MeanChannel(shown, 0, kRight0, kTop, kRight1, kBottom), MeanChannel(before, 0, kRight0, kTop, kRight1, kBottom) - 10)
      << "smoke did not cover the view";
  for (int frame = 2; frame < 29; ++frame) ASSERT_TRUE(client->Frame());
  const Capture last = CaptureNext(*client);  // frame 29: age 29/60 s, still alive
  EXPECT_GT(DifferingFraction(before, last, kLeft0, kTop, kRight1, kBottom), 0.03) << "gone before their lifetime";
  const Capture gone = CaptureNext(*client);  // frame 30: age 0.5 s, dead
  KeepShot(gone, "particles_gone");
  EXPECT_LT(DifferingFraction(before, gone, kLeft0, kTop, kRight1, kBottom), 0.002) << "still drawn after their lifetime";
}

TEST(WindowEffects, NearSmokeCoversFarSmokeWhicheverWasMadeFirst) {
  auto client = StandingInStaging();
  ASSERT_TRUE(client);
  // The near red puff is made first, the far blue one after it, on the same line of sight.
  for (auto [metres, color] : {std::pair{1.2f, Color{0.9f, 0.1f, 0.1f, 0.95f}}, std::pair{2.4f, Color{0.1f, 0.1f, 0.9f, 0.95f}}}) {
    ParticleSystem& p = BurstAhead(*client, metres, 0, ParticleBlend::Alpha, color, 1.0f);
    p.Clear();
    p.startSpeed = 0;
    p.startRadius = 0;
    p.startSize = p.endSize = 0.25f * metres;
    p.Emit(3);
  }
  const Capture c = CaptureNext(*client);
  KeepShot(c, "smoke_order");
  EXPECT_GT(MeanChannel(c, 0, 630, 350, 650, 370), MeanChannel(c, 2, 630, 350, 650, 370) + 80)
      << "the far puff was drawn over the near one";
}

TEST(WindowEffects, TheShotEffectsReadOnScreen) {
  auto client = StandingInStaging();
  ASSERT_TRUE(client);
  World& world = client->world();
  const Capture before = CaptureNext(*client);
  const Transform& eye = Eye(*client);
  // Each effect faces the eye as an impact's normal would, a metre ahead.
  auto show = [&](std::string_view effect) {
    GameObject* o = world.Instantiate(effect, eye.position() + eye.forward() * 1.0f, Quat::LookRotation(-eye.forward()));
    EXPECT_NE(o, nullptr) << effect;
    if (o) o->SetActive(true);
    Capture c = CaptureNext(*client);
    KeepShot(c, std::string(effect.substr(effect.find('/') + 1)));
    if (o) world.Destroy(*o);
    CaptureNext(*client);
    return c;
  };
  constexpr int x0 = 440, y0 = 160, x1 = 840, y1 = 560;
  const Capture flash = show(kMuzzleFlashTemplate);
  EXPECT_GT(DifferingFraction(before, flash, x0, y0, x1, y1), 0.01) << "no muzzle flash";
  EXPECT_GT(MeanChannel(flash, 0, x0, y0, x1, y1), MeanChannel(before, 0, x0, y0, x1, y1)) << "the flash is not bright";
  const Capture impact = show(kImpactTemplate);
  EXPECT_GT(DifferingFraction(before, impact, x0, y0, x1, y1), 0.01) << "no sparks or dust at the impact";
  const Capture blood = show(kBloodTemplate);
  EXPECT_GT(DifferingFraction(before, blood, x0, y0, x1, y1), 0.01) << "no blood mist";
  // The mist is deep red, a colour nothing in the room has.
  EXPECT_EQ(PixelsWhere(before, x0, y0, x1, y1, BloodRed), 0);
  EXPECT_GT(PixelsWhere(blood, x0, y0, x1, y1, BloodRed), 300) << "the blood is not red";
}

TEST(WindowEffects, TheAbilityButtonShowsItsIconsPictureNotItsName) {
  auto client = StandingInStaging(true);
  ASSERT_TRUE(client);
  Manager* manager = MissionManager(*client);
  ASSERT_NE(manager, nullptr);
  ButtonSpriteAnimator* ability = manager->Ability1.get();
  ASSERT_NE(ability, nullptr);
  float cx = 0, cy = 0;
  ASSERT_TRUE(client->ElementCentre("Ability1", cx, cy));
  const int x0 = static_cast<int>(cx) - 45, x1 = static_cast<int>(cx) + 45;
  const int y0 = static_cast<int>(cy) - 45, y1 = static_cast<int>(cy) + 45;

  ability->SetNeutralSprite("");
  const Capture plain = CaptureNext(*client);
  const int labels = client->hudLabels();
  const int pictures = client->hudIcons().picturesPainted(), initials = client->hudIcons().initialsPainted();
  ability->SetNeutralSprite(manager->Grenade);
  const Capture grenade = CaptureNext(*client);
  KeepShot(grenade, "ability_grenade");
  EXPECT_GT(DifferingFraction(plain, grenade, x0, y0, x1, y1), 0.15) << "the button shows no picture";
  // The grenade's pin ring is the icons' orange.
  EXPECT_GT(PixelsWhere(grenade, x0, y0, x1, y1, IconOrange), 20);
  EXPECT_EQ(PixelsWhere(plain, x0, y0, x1, y1, IconOrange), 0);
  EXPECT_GT(client->hudIcons().picturesPainted(), pictures);
  EXPECT_EQ(client->hudIcons().initialsPainted(), initials) << "the grenade fell back to its initials";
  EXPECT_EQ(client->hudLabels(), labels) << "a text was painted for the icon";
  ability->SetNeutralSprite(manager->Drone);
  const Capture drone = CaptureNext(*client);
  EXPECT_GT(DifferingFraction(grenade, drone, x0, y0, x1, y1), 0.05) << "two gadgets look the same";

  // A name without a picture: its initials, and one log line however many frames show it.
  ability->SetNeutralSprite("Icons/MysteryBox");
  const Capture unknown = CaptureNext(*client);
  CaptureNext(*client);
  EXPECT_GT(client->hudIcons().initialsPainted(), initials);
  EXPECT_EQ(client->hudIcons().unknownNames().count("Icons/MysteryBox"), 1u);
  EXPECT_EQ(client->world().log().Count("\"Icons/MysteryBox\" has no picture"), 1u);
  EXPECT_GT(DifferingFraction(plain, unknown, x0, y0, x1, y1), 0.02) << "the initials are not drawn";
}

TEST(WindowEffects, EverySpriteTheGameShowsHasAPicture) {
  std::set<std::string> names;
  // The gadgets' icons, as the controller holds them.
  const Manager icons;
  for (std::size_t k = 0; k < kGadgetKindCount; ++k) names.insert(GadgetIcon(icons, static_cast<GadgetKind>(k)));
  // The guns of the gun table.
  GunTable guns;
  ASSERT_TRUE(LoadGunTable(std::string(STACKUP_CONTENT_DIR) + "/" + std::string(kGunTableFile), guns));
  ASSERT_FALSE(guns.guns.empty());
  for (const GunValues& g : guns.guns) names.insert(g.GunImage);
  // Every picture the mission scene itself puts up (the empty ability slot before the class
  // fills it, the scope), on its first frame and once the mission is under way.
  auto client = OpenTestWindow("Restaurant");
  ASSERT_TRUE(client);
  ASSERT_TRUE(client->StartMission(MapIndexOfScene("Restaurant"), false));
  auto collect = [&] {
    for (const auto& o : client->world().objects())
      for (const auto& c : o->components())
        if (const auto* image = dynamic_cast<const Image*>(c.get()); image && !image->sprite.empty())
          names.insert(image->sprite);
  };
  collect();
  ASSERT_TRUE(client->Frame());
  collect();
  RunUntil(*client, 3.0);
  collect();
  EXPECT_TRUE(names.count("Icons/Empty"));
  EXPECT_TRUE(names.count("scope_overlay"));
  for (const std::string& name : names) EXPECT_NE(gl::IconPainter::Find(name), nullptr) << name << " has no picture";
  EXPECT_EQ(gl::IconPainter::Initials("Icons/SmokeGrenade"), "SG");
  EXPECT_EQ(gl::IconPainter::Initials("gun_new_thing"), "GNT");
  EXPECT_EQ(gl::IconPainter::Initials("/"), "?");
}

}  // namespace
}  // namespace stackup::test
