/*
 * Checks that a behaviour's method table keeps remote calls, which carry arguments, apart from
 * calls by plain name. Receiver writes what ran, and with which values, into last. The test clears
 * that string before a remote call, so finding it empty afterwards shows that a refused call ran
 * no method.
 */
#include <gtest/gtest.h>

#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

struct Receiver : Behaviour<Receiver> {
  std::string last;
  void Hit(int damage, Vec3 at) { last = "Hit " + std::to_string(damage) + " " + std::to_string(at.y); }
  void Say(std::string text) { last = "Say " + text; }
  void Beep() { last = "Beep"; }
  const MethodTable& Methods() const override {
    static const MethodTable table{Remote<&Receiver::Hit>("HitRPC"), Remote<&Receiver::Say>("SayRPC"),
                                   Method<&Receiver::Beep>("Beep")};
    return table;
  }
};

TEST(MethodTableTest, RemoteCallsCheckNameAndArguments) {
  World world;
  auto& r = world.CreateObject("r").AddComponent<Receiver>();
  struct Case {
    const char* name;
    std::vector<Arg> args;
    CallStatus status;
    const char* last;
  };
  // Argument types must match as they are: 5.0f is refused where Hit takes an int, not converted.
  // A missing argument is refused too.
  const Case cases[] = {
      {"HitRPC", {Arg(5), Arg(Vec3{0, 2, 0})}, CallStatus::Ok, "Hit 5 2.000000"},
      {"SayRPC", {Arg(std::string("hi"))}, CallStatus::Ok, "Say hi"},
      {"HitRPC", {Arg(5.0f), Arg(Vec3{})}, CallStatus::BadArguments, ""},
      {"HitRPC", {Arg(5)}, CallStatus::BadArguments, ""},
      {"SayRPC", {}, CallStatus::BadArguments, ""},
      {"Beep", {}, CallStatus::UnknownMethod, ""},  // named methods are not remote calls
      {"Nope", {}, CallStatus::UnknownMethod, ""},
  };
  for (const auto& tc : cases) {
    r.last.clear();
    EXPECT_EQ(r.CallRemote(tc.name, tc.args), tc.status) << tc.name;
    EXPECT_EQ(r.last, tc.last) << tc.name;
  }
  // Plain calls find Beep but not HitRPC, so the separation holds in both directions.
  EXPECT_TRUE(r.CallNamed("Beep"));
  EXPECT_FALSE(r.CallNamed("HitRPC"));
}

}  // namespace
}  // namespace stackup
