// A name label finds the main camera one second after it is made and then keeps facing it.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/player/NameTag.h"
#include "tests/support/WorldFixture.h"

namespace stackup::test {
namespace {

class NameTagTest : public WorldTest {};

TEST_F(NameTagTest, FacesTheMainCameraFromOneSecondOn) {
  GameObject& cam = world.CreateObject("Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({10, 0, 0});
  GameObject& label = world.CreateObject("Label");
  NameTag& tag = label.AddComponent<NameTag>();
  Frames(59);
  EXPECT_EQ(tag.player.get(), nullptr) << "the camera is looked for after 1 s";
  EXPECT_LT(Distance(label.transform().forward(), Vec3::Forward()), 1e-5f);
  Frames(2);
  ASSERT_EQ(tag.player.get(), &cam);
  Frames(1);  // the next frame's turn
  EXPECT_LT(Distance(label.transform().forward(), Vec3::Right()), 1e-4f);
  cam.transform().SetPosition({0, 0, -10});
  Frames(1);
  EXPECT_LT(Distance(label.transform().forward(), Vec3{0, 0, -1}), 1e-4f);
}

}  // namespace
}  // namespace stackup::test
