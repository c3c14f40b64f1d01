// The networking configuration files: the shipped ones load, and broken ones are refused
// with the field named.
#include <gtest/gtest.h>

#include "net/client/NetConfig.h"

#include <set>

namespace stackup::net {
namespace {

// Reads the shipped identifier and region files through the loaders, then feeds hand-built JSON to
// the parsers. Each call returns a status that tests as true on success and carries a message, and
// fills an output object passed by reference. The checks therefore look at both sides: a good file
// must fill the object, while a refused identifier text must leave it as it was. The GUID check is
// tested on its own, one kind of damage at a time.
TEST(NetConfig, ShippedFilesLoad) {
  AppIdentifiers ids;
  RegionConfig regions;
  const LoadStatus idsRead = LoadAppIdentifiers(STACKUP_CONTENT_DIR "/net/app_identifiers.json", ids);
  ASSERT_TRUE(idsRead) << idsRead.message;
  const LoadStatus regionsRead = LoadRegions(STACKUP_CONTENT_DIR "/net/regions.json", regions);
  ASSERT_TRUE(regionsRead) << regionsRead.message;
  // Seven distinct pools besides the default.
  std::set<std::string> all(ids.quickPlay.begin(), ids.quickPlay.end());
  // Three quick-play identifiers, four room codes and the default make 8. A set merges equal
  // entries, so any identifier used twice would bring the size down to 7 or less.
  all.insert(ids.roomCodes.begin(), ids.roomCodes.end());
  all.insert(ids.defaultId);
  EXPECT_EQ(all.size(), 8u);
  for (const char* r : {"EU", "US", "Asia"}) EXPECT_EQ(regions.addresses.count(r), 1u) << r;
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test: a loopback address followed by a port separator.
  for (const auto& [name, addr] : regions.addresses) EXPECT_EQ(addr.rfind("127.0.0.1:", 0), 0u) << name;
}

TEST(NetConfig, GuidText) {
  EXPECT_TRUE(IsGuidText("e6d55831-edc8-463b-88e9-4d9eaaf6532c"));
  EXPECT_TRUE(IsGuidText("E6D55831-EDC8-463B-88E9-4D9EAAF6532C"));
  EXPECT_FALSE(IsGuidText("e6d55831-edc8-463b-88e9-4d9eaaf6532"));   // short
  // Still 36 characters long, so a length check alone would let it through; the hyphen positions
  // must be checked too.
  EXPECT_FALSE(IsGuidText("e6d55831-edc8-463b-88e94-d9eaaf6532c"));  // hyphen moved
  EXPECT_FALSE(IsGuidText("g6d55831-edc8-463b-88e9-4d9eaaf6532c"));  // not hex
}

TEST(NetConfig, BrokenFilesAreRefusedWithTheFieldNamed) {
  // The quotes are part of the string, so it can be spliced into the JSON below as a complete
  // value.
  const std::string id = "\"e6d55831-edc8-463b-88e9-4d9eaaf6532c\"";
  const std::string codes = "{\"1\":" + id + ",\"2\":" + id + ",\"3\":" + id + ",\"4\":" + id + "}";
  struct Case {
    std::string json;
    std::string error;
  };
  // Past the syntax case, each entry breaks one field and keeps the others valid, so the error can
  // only come from that field. Indexes in messages count from zero, hence quickPlay[2] for the
  // third entry. The last case lacks keys 2, 3 and 4 and expects the first of them to be named.
  const Case cases[] = {
      {"not json", "identifier file:1:2: syntax error"},
      {"{\"quickPlay\":[" + id + "," + id + "," + id + "],\"roomCodes\":" + codes + "}", "missing key \"default\""},
      {"{\"default\":" + id + ",\"quickPlay\":[" + id + "],\"roomCodes\":" + codes + "}", "quickPlay: must list 3 identifiers"},
      {"{\"default\":" + id + ",\"quickPlay\":[" + id + "," + id + ",\"x\"],\"roomCodes\":" + codes + "}",
       "quickPlay[2]: not an identifier"},
      {"{\"default\":" + id + ",\"quickPlay\":[" + id + "," + id + "," + id + "],\"roomCodes\":{\"1\":" + id + "}}",
       "roomCodes: missing key \"2\""},
  };
  for (const Case& c : cases) {
    AppIdentifiers ids;
    // A marker value: if a failed parse wrote to its output before finishing, this would be gone
    // at the check below.
    ids.defaultId = "kept";
    const LoadStatus s = ParseAppIdentifiers(c.json, ids);
    EXPECT_FALSE(s) << c.json;
    EXPECT_NE(s.message.find(c.error), std::string::npos) << s.message;
    EXPECT_EQ(ids.defaultId, "kept");
  }
  RegionConfig r;
  LoadStatus s = ParseRegions(R"({"default":"EU","regions":{"EU":"127.0.0.1"}})", r);
  EXPECT_FALSE(s);
  EXPECT_NE(s.message.find("region \"EU\""), std::string::npos);
  // The table itself is valid here; only the default points to a region that is not in it.
  s = ParseRegions(R"({"default":"Mars","regions":{"EU":"127.0.0.1:1"}})", r);
  EXPECT_FALSE(s);
  EXPECT_NE(s.message.find("\"default\""), std::string::npos);
  s = LoadRegions("/nonexistent/regions.json", r);
  EXPECT_FALSE(s);
  EXPECT_NE(s.message.find("cannot open the region table"), std::string::npos);
}

}  // namespace
}  // namespace stackup::net
