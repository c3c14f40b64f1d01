// The networking configuration files: the shipped ones load, and broken ones are refused
// with the field named.
#include <gtest/gtest.h>

#include "net/client/NetConfig.h"

#include <set>

namespace stackup::net {
namespace {

TEST(NetConfig, ShippedFilesLoad) {
  AppIdentifiers ids;
  RegionConfig regions;
  std::string error;
  ASSERT_TRUE(LoadAppIdentifiers(STACKUP_CONTENT_DIR "/net/app_identifiers.json", ids, error)) << error;
  ASSERT_TRUE(LoadRegions(STACKUP_CONTENT_DIR "/net/regions.json", regions, error)) << error;
  // Seven distinct pools besides the default.
  std::set<std::string> all(ids.quickPlay.begin(), ids.quickPlay.end());
  all.insert(ids.roomCodes.begin(), ids.roomCodes.end());
  all.insert(ids.defaultId);
  EXPECT_EQ(all.size(), 8u);
  for (const char* r : {"EU", "US", "Asia"}) EXPECT_EQ(regions.addresses.count(r), 1u) << r;
  for (const auto& [name, addr] : regions.addresses) EXPECT_EQ(addr.rfind("127.0.0.1:", 0), 0u) << name;
}

TEST(NetConfig, GuidText) {
  EXPECT_TRUE(IsGuidText("e6d55831-edc8-463b-88e9-4d9eaaf6532c"));
  EXPECT_TRUE(IsGuidText("E6D55831-EDC8-463B-88E9-4D9EAAF6532C"));
  EXPECT_FALSE(IsGuidText("e6d55831-edc8-463b-88e9-4d9eaaf6532"));   // short
  EXPECT_FALSE(IsGuidText("e6d55831-edc8-463b-88e94-d9eaaf6532c"));  // hyphen moved
  EXPECT_FALSE(IsGuidText("g6d55831-edc8-463b-88e9-4d9eaaf6532c"));  // not hex
}

TEST(NetConfig, BrokenFilesAreRefusedWithTheFieldNamed) {
  const std::string id = "\"e6d55831-edc8-463b-88e9-4d9eaaf6532c\"";
  const std::string codes = "{\"1\":" + id + ",\"2\":" + id + ",\"3\":" + id + ",\"4\":" + id + "}";
  struct Case {
    std::string json;
    std::string error;
  };
  const Case cases[] = {
      {"not json", "not a JSON object"},
      {"{\"quickPlay\":[" + id + "," + id + "," + id + "],\"roomCodes\":" + codes + "}", "\"default\""},
      {"{\"default\":" + id + ",\"quickPlay\":[" + id + "],\"roomCodes\":" + codes + "}", "\"quickPlay\""},
      {"{\"default\":" + id + ",\"quickPlay\":[" + id + "," + id + ",\"x\"],\"roomCodes\":" + codes + "}",
       "\"quickPlay\"[2]"},
      {"{\"default\":" + id + ",\"quickPlay\":[" + id + "," + id + "," + id + "],\"roomCodes\":{\"1\":" + id + "}}",
       "\"roomCodes\"[\"2\"]"},
  };
  for (const Case& c : cases) {
    AppIdentifiers ids;
    ids.defaultId = "kept";
    std::string error;
    EXPECT_FALSE(ParseAppIdentifiers(c.json, ids, error)) << c.json;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(ids.defaultId, "kept");
  }
  RegionConfig r;
  std::string error;
  EXPECT_FALSE(ParseRegions(R"({"default":"EU","regions":{"EU":"127.0.0.1"}})", r, error));
  EXPECT_NE(error.find("region \"EU\""), std::string::npos);
  EXPECT_FALSE(ParseRegions(R"({"default":"Mars","regions":{"EU":"127.0.0.1:1"}})", r, error));
  EXPECT_NE(error.find("\"default\""), std::string::npos);
  EXPECT_FALSE(LoadRegions("/nonexistent/regions.json", r, error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace stackup::net
