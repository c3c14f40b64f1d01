// The small scenery components: a fan's per-frame turn, a curtain that opens once walked
// into, an ammo bag that serves this peer's own player once, and the grapple rope's wave.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "game/equipment/AmmoBag.h"
#include "game/equipment/Curtain.h"
#include "game/equipment/FanRotation.h"
#include "game/equipment/GrappleJiggle.h"
#include "game/equipment/GunScript.h"
#include "game/equipment/HeliROpe.h"
#include "game/equipment/Line.h"
#include "game/equipment/LookAtCamera.h"
#include "game/equipment/MeshCombineTag.h"
#include "game/equipment/PlayParticle.h"
#include "game/equipment/PlaySoundScript.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/shared/PlayerMarker.h"
#include "game/shared/DetectObstruction.h"
#include "tests/game/equipment/PropsScene.h"

namespace stackup::test {
namespace {

using Scenery = PropsScene;

// What a prop sees of this peer's player: the mark and the gun in hand.
struct LocalPlayerStandIn : Behaviour<LocalPlayerStandIn>, PlayerMarker {
  GunScript* CurrentGunScript() const override { return gun; }
  GunScript* gun = nullptr;
};

TEST_F(Scenery, AFanWithSpinSpeedTwoTurns120DegreesASecondAt60Frames) {
  GameObject& fan = world.CreateObject("fan");
  fan.transform().SetRotation(Quat::Euler(0, 10, 0));
  fan.AddComponent<FanRotation>().spinSpeed = 2.0f;
  Frames(1, 1.0f / 60.0f);  // the frame it starts in turns it too
  // Taken after the first frame, so exactly 60 turned frames lie between it and the check: 60 * 2
  // degrees = 120.
  const Quat start = fan.transform().rotation();
  Frames(60, 1.0f / 60.0f);
  const Quat turned = fan.transform().rotation() * start.Inverse();
  EXPECT_NEAR(turned.EulerAngles().y, 120.0f, 0.01f);
  // Per frame, not per second: at 30 frames a second it turns half as fast.
  Frames(30, 1.0f / 30.0f);
  // Thirty more frames at 2 degrees each add 60 to the 120 already measured. A turn scaled by time
  // would have added 120 for this one second and come to 240.
  EXPECT_NEAR((fan.transform().rotation() * start.Inverse()).EulerAngles().y, 180.0f, 0.01f);
}

TEST_F(Scenery, ACurtainOpensWhenWalkedIntoAndNeverCloses) {
  GameObject& o = world.CreateObject("curtain");
  auto& detect = o.AddComponent<DetectObstruction>();
  // No collider or physics contact is involved: the test fills the detector by hand through
  // AddObject and RemoveObject, and the curtain responds in the next frame.
  detect.ObjectTagName = "Player";
  GameObject& strip = world.CreateObject("strip", &o.transform());
  auto& curtain = o.AddComponent<Curtain>();
  curtain.detectPlayer = &detect;
  curtain.anim = &strip.AddComponent<Animator>(world.Get<AnimatorSystem>()->Controller("Curtain"));
  Frames(2);
  EXPECT_FALSE(curtain.open);
  GameObject& walker = world.CreateObject("walker");
  walker.SetTag("Player");
  detect.AddObject(walker);
  Frames(1);
  EXPECT_TRUE(curtain.open);
  // The detector is empty again from here, so a curtain that merely followed it would shut during
  // the next second. That second also lets the slide finish before the strip's position is read.
  detect.RemoveObject(walker);
  Seconds(1);
  EXPECT_TRUE(curtain.open);
  EXPECT_EQ(curtain.anim->GetCurrentStateInfo(0).IsName("Open"), true);
  EXPECT_NEAR(strip.transform().localPosition().x, 1.0f, 1e-4f) << "the strip did not slide aside";
}

TEST_F(Scenery, AnAmmoBagServesThisPeersPlayerOnce) {
  // This peer's player: only the parts the bag reads (its mark and the gun in its hands).
  GameObject& me = world.CreateObject("me");
  GameObject& gun = world.CreateObject("gun");
  GunScript& gunScript = gun.AddComponent<GunScript>();
  // The two counts differ so that a refill shows: 1 becomes 5 when the bag serves this gun.
  gunScript.default_magazines = 5;  // what the gun came with
  gunScript.magazines = 1;          // one spare left
  me.AddComponent<LocalPlayerStandIn>().gun = &gunScript;
  GameObject& someoneElse = world.CreateObject("avatar");

  GameObject& o = world.CreateObject("AmmoBag");
  auto& detect = o.AddComponent<DetectObstruction>();
  auto& bag = o.AddComponent<AmmoBag>();
  bag.PlayerDetect = &detect;
  Frames(1);
  detect.AddObject(someoneElse);  // another player's avatar: served on their own peer
  Frames(2);
  EXPECT_EQ(gunScript.magazines, 1);
  detect.RemoveObject(someoneElse);
  // An avatar whose player controller is switched off (it runs on its owner's peer) neither.
  GameObject& remote = world.CreateObject("remote");
  // Shares the gun of `me`, so serving this avatar by mistake would show up in the same magazine
  // count.
  remote.AddComponent<LocalPlayerStandIn>().gun = &gunScript;
  remote.GetComponent<LocalPlayerStandIn>()->SetEnabled(false);
  detect.AddObject(remote);
  Frames(2);
  EXPECT_EQ(gunScript.magazines, 1);
  detect.RemoveObject(remote);
  EXPECT_FALSE(bag.IsTaken);
  detect.AddObject(me);
  Frames(1);
  EXPECT_EQ(gunScript.magazines, 5) << "refilled";
  EXPECT_TRUE(bag.IsTaken);
  detect.RemoveObject(me);
  // Lowered again, so a second refill would be visible as 5. The frame after it passes with nobody
  // in the detector, which makes the next AddObject a new entry.
  gunScript.magazines = 1;
  Frames(1);
  detect.AddObject(me);  // walking in again
  Frames(5);
  EXPECT_EQ(gunScript.magazines, 1) << "served once only";
  EXPECT_FALSE(o.destroyRequested()) << "the bag stays where it lies";
}

TEST_F(Scenery, TheRopeLeavesWavyAndStraightensAsItsFrequencyDecays) {
  GameObject& start = world.CreateObject("start");
  GameObject& hook = world.CreateObject("hook");
  hook.transform().SetPosition({0, 0, 2.125f});  // 8.5 divisions: rounds to 8 points
  GameObject& o = world.CreateObject("rope");
  auto& line = o.AddComponent<LineRenderer>();
  auto& wave = o.AddComponent<GrappleJiggle>();
  wave.Hookstart = &start;
  wave.Hook = &hook;
  wave.rend = &line;
  wave.Division_Distance = 0.25f;
  // At 1/64 s a frame, a rate of 64 per second takes off 1 each frame, so a period of 40 lasts 40
  // frames.
  wave.CurvePeriod = 40;
  wave.PeriodDecreaseRate = 64;
  Frames(1);
  EXPECT_EQ(line.positionCount(), 2) << "a rope at rest is straight";
  wave.HookLaunch();
  Frames(1);
  ASSERT_EQ(line.positionCount(), 8);
  EXPECT_EQ(line.GetPosition(0), start.transform().position());
  EXPECT_EQ(line.GetPosition(7), hook.transform().position());
  float sway = 0;
  // The end points are pinned to the start and the hook, both at y = 0, so only the six inner
  // points can show the wave.
  for (int i = 1; i < 7; ++i) sway = std::max(sway, std::abs(line.GetPosition(i).y));
  EXPECT_GT(sway, 0.01f) << "the rope left straight";
  Frames(40);  // 40 / 64 per second: gone after 0.625 s
  EXPECT_EQ(wave.curveperiodtemp, 0.0f);
  // One more frame is allowed for the line to be redrawn straight once the period is zero.
  Frames(1);
  EXPECT_EQ(line.positionCount(), 2);
}

TEST_F(Scenery, AStatesSoundPlaysWhenTheAnimatorEntersIt) {
  // PropsScene installs no audio, so this test adds it before creating the source.
  world.Install(std::make_unique<AudioSystem>(world));
  GameObject& drawer = world.CreateObject("drawer");
  auto& source = drawer.AddComponent<AudioSource>();
  // With playing on awake off, a playing source points to PlaySoundScript having started it.
  source.playOnAwake = false;
  auto& animator = drawer.AddComponent<Animator>(world.Get<AnimatorSystem>()->Controller("Furniture"));
  auto& sound = drawer.AddComponent<PlaySoundScript>();
  sound.state = "openpull";
  sound.soundClip = "drawer_slide";
  Frames(1);
  // A state other than the watched one comes first, to show that the sound hangs on `state` and
  // not on just any change of state.
  animator.Play("closepush", 0, 0.0f);
  Frames(1);
  EXPECT_FALSE(source.isPlaying()) << "another state played the sound";
  animator.Play("openpull", 0, 0.0f);
  Frames(1);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.clip, "drawer_slide");
}

TEST_F(Scenery, AHelicopterRopeSlidesIntoTheHandsAndBackWhenLetGo) {
  // The position is set after parenting. `rope` stands at the origin, so the grips' local
  // positions equal the values given here, which the check after letting go relies on.
  auto make = [&](const char* name, const Vec3& at, Transform* parent = nullptr) -> GameObject& {
    GameObject& o = world.CreateObject(name, parent);
    o.transform().SetPosition(at);
    return o;
  };
  GameObject& rope = make("rope", {});
  auto& line = rope.AddComponent<LineRenderer>();
  auto& heli = rope.AddComponent<HeliROpe>();
  heli.rend = &line;
  heli.startingPoint = &make("top", {0, 10, 0});
  heli.endPoint = &make("bottom", {0, 0, 0});
  heli.handRight = &make("handR", {1, 5, 0});
  heli.handLeft = &make("handL", {-1, 5, 0});
  heli.RopeHandR = &make("gripR", {0, 6, 0}, &rope.transform());
  heli.RopeHandL = &make("gripL", {0, 4, 0}, &rope.transform());
  Frames(1);
  EXPECT_FALSE(line.enabled()) << "an inactive rope is drawn";
  heli.Active = heli.OnHand = true;
  Frames(1);
  // While the rope is held, t grows by 5 per second, which is 5/64 = 0.078 in one frame.
  EXPECT_NEAR(heli.t, 5.0f / 64.0f, 1e-6f);
  ASSERT_EQ(line.positionCount(), 4);
  EXPECT_EQ(line.GetPosition(1), heli.RopeHandR->transform().position()) << "before t reaches 1 the line runs through the grips";
  Frames(13);  // t = 14 * 5 / 64 > 1
  // With t past 1 (14 * 5 / 64 = 1.09) the inner points sit on the hands themselves: point 1 on
  // the right, point 2 on the left.
  EXPECT_EQ(line.GetPosition(1), heli.handRight->transform().position());
  EXPECT_EQ(line.GetPosition(2), heli.handLeft->transform().position());
  // Letting go resets t to 0 within one frame, with no gradual slide back, while Active is still
  // true.
  heli.OnHand = false;
  Frames(1);
  EXPECT_EQ(heli.t, 0.0f);
  EXPECT_EQ(heli.RopeHandR->transform().localPosition(), (Vec3{0, 6, 0})) << "the grip did not go back";
  heli.Active = false;
  Frames(1);
  EXPECT_FALSE(line.enabled());
}

TEST_F(Scenery, TheSmallComponentsDoWhatTheySay) {
  // A cable from here to its far end.
  GameObject& cable = world.CreateObject("cable");
  cable.transform().SetPosition({1, 2, 3});
  auto& wire = cable.AddComponent<LineRenderer>();
  GameObject& far = world.CreateObject("far");
  far.transform().SetPosition({4, 5, 6});
  auto& l = cable.AddComponent<Line>();
  l.linerend1 = &wire;
  // Despite its name, this takes the object at the far end, not a second renderer; the cable's own
  // position gives the first point.
  l.linerend2 = &far;
  // A billboard facing the camera, mirrored.
  Look({0, 0, -5}, {0, 0, 1});
  GameObject& sign = world.CreateObject("sign");
  sign.transform().SetPosition({0, 0, 5});
  sign.AddComponent<LookAtCamera>();
  // Merged walls get tag, layer and collider.
  GameObject& walls = world.CreateObject("walls");
  GameObject& merged = world.CreateObject("merged", &walls.transform());
  // One triangle is enough: three corners and one index triple. The mesh is on a child while
  // MeshCombineTag goes on the parent, so the checks on `merged` show that the component reaches
  // its children.
  merged.AddComponent<CombinedMesh>().mesh = std::make_shared<CollisionMesh>(
      CollisionMesh{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}});
  walls.AddComponent<MeshCombineTag>();
  // Sparks when switched on.
  GameObject& sparks = world.CreateObject("sparks");
  auto& particles = sparks.AddComponent<ParticleSystem>();
  particles.playOnAwake = false;
  // The object is already inactive when PlayParticle is added, so the two frames before
  // SetActive(true) must leave the particles still.
  sparks.SetActive(false);
  sparks.AddComponent<PlayParticle>().particle = &particles;
  Frames(2);
  ASSERT_EQ(wire.positionCount(), 2);
  EXPECT_EQ(wire.GetPosition(0), (Vec3{1, 2, 3}));
  EXPECT_EQ(wire.GetPosition(1), (Vec3{4, 5, 6}));
  EXPECT_EQ(sign.transform().localScale(), (Vec3{-1, 1, 1}));
  // The camera is at z = -5 and the sign at z = 5, so facing it means looking along -z.
  EXPECT_NEAR(Dot(sign.transform().forward(), Vec3{0, 0, -1}), 1.0f, 1e-5f) << "the billboard does not face the camera";
  EXPECT_TRUE(merged.CompareTag("Wall"));
  EXPECT_EQ(merged.layer(), 9);
  EXPECT_NE(merged.GetComponent<MeshCollider>(), nullptr);
  EXPECT_FALSE(particles.isPlaying());
  sparks.SetActive(true);
  Frames(1);
  EXPECT_TRUE(particles.isPlaying());
}

}  // namespace
}  // namespace stackup::test
