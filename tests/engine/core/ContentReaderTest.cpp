/*
 * Checks that a JSON table is either read into a record or refused with a message that says where
 * the fault is. ReadRecord plays the part of a loader: the text is parsed, the root goes to its
 * callback, and the reader's checks end up in the returned LoadStatus. The table test compares
 * whole messages, so any change of wording shows here. The other tests cover extreme nesting,
 * numbers too large for a double, and a file that cannot be opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ContentReader.h"

namespace stackup {
namespace {

// A small table the way a loader reads one: a name, a count from 1 to 10, a speed, a list.
struct Record {
  std::string name;
  int count = 0;
  float speed = 0;
  std::vector<std::string> tags;
  bool loud = false;
};

// "table.json" is only the label used in messages; no file is opened. Each element is read into
// the same out, so no case holds more than one record.
LoadStatus ReadRecord(std::string_view text, Record& out) {
  return ReadContentFromText(text, "table.json", [&](ContentReader& r, const Json& root) {
    ContentObject top(r, root, {});
    top.EachOf("records", true, [&](const Json& j, const ContentPath& p) {
      ContentObject o(r, j, p);
      o.Req("name", out.name);
      // Both ends belong to the range: 10 loads, while 0 and 11 are refused.
      o.Req("count", out.count, Range<long long>{1, 10});
      o.Opt("speed", out.speed, Range<double>{0, 7.5});
      o.Opt("tags", out.tags);
      o.Opt("loud", out.loud);
      // Finish comes after every key has been asked for, because the unknown-key message lists the
      // keys known here.
      o.Finish();
    });
    top.Finish();
  });
}

struct Case {
  const char* name;
  const char* text;
  const char* message;  // empty: loads
};

TEST(ContentReaderTest, RefusesWithFileLineAndPath) {
  const Case cases[] = {
      {"good", R"({"records": [{"name": "a", "count": 1, "speed": 7.5, "tags": ["x"]}]})", ""},
      {"count on its upper bound", R"({"records": [{"name": "a", "count": 10}]})", ""},
      {"count just past it", "{\"records\": [\n{\"name\": \"a\",\n \"count\": 11}]}",
       "table.json:3: records[0].count: number out of range"},
      {"count below", R"({"records": [{"name": "a", "count": 0}]})", "table.json:1: records[0].count: number out of range"},
      {"unsigned far above the signed range", R"({"records": [{"name": "a", "count": 18446744073709551615}]})",
       "table.json:1: records[0].count: number out of range"},
      {"fraction for a whole number", R"({"records": [{"name": "a", "count": 2.5}]})",
       "table.json:1: records[0].count: expected a whole number, found a number"},
      {"speed just past its bound", R"({"records": [{"name": "a", "count": 1, "speed": 7.5001}]})",
       "table.json:1: records[0].speed: number out of range"},
      {"text for a number", R"({"records": [{"name": "a", "count": "3"}]})",
       "table.json:1: records[0].count: expected a whole number, found a text"},
      {"missing key", "{\"records\": [\n{\"count\": 3}]}", "table.json:2: records[0]: missing key \"name\""},
      {"unknown key", "{\"records\": [{\"name\": \"a\", \"count\": 3,\n \"colour\": 1}]}",
       "table.json:2: records[0].colour: unknown key \"colour\" (known here: count, loud, name, speed, tags)"},
      {"wrong element kind", R"({"records": [{"name": "a", "count": 3, "tags": ["x", 4]}]})",
       "table.json:1: records[0].tags[1]: expected a text, found a number"},
      {"not an object", R"({"records": [7]})", "table.json:1: records[0]: expected an object, found a number"},
      {"not an array", R"({"records": {}})", "table.json:1: records: expected an array, found an object"},
      {"true/false", R"({"records": [{"name": "a", "count": 3, "loud": 1}]})",
       "table.json:1: records[0].loud: expected true or false, found a number"},
      {"syntax", "{\"records\": [\n  {\"name\": \"a\",, }]}", "table.json:2:16: syntax error while parsing object key - unexpected ','; expected string literal"},
  };
  for (const Case& c : cases) {
    // A fresh record for each case, so no values carry over.
    Record r;
    const LoadStatus s = ReadRecord(c.text, r);
    EXPECT_EQ(s.ok, std::string(c.message).empty()) << c.name;
    EXPECT_EQ(s.message, c.message) << c.name;
  }
}

// The arrays are well-formed but 200000 deep, enough to exhaust the stack of code that recurses
// once per level. They sit under a key the loader does not know, so the refusal expected is the
// ordinary one for "x".
TEST(ContentReaderTest, DeepNestingIsAnErrorNotACrash) {
  std::string text = "{\"records\": [{\"name\": \"a\", \"count\": 3, \"x\": ";
  for (int i = 0; i < 200000; ++i) text += '[';
  for (int i = 0; i < 200000; ++i) text += ']';
  text += "}]}";
  Record r;
  const LoadStatus s = ReadRecord(text, r);
  EXPECT_FALSE(s.ok);
  EXPECT_NE(s.message.find("records[0].x: unknown key"), std::string::npos) << s.message;
}

// The library refuses a number past a double's range with an exception of another kind than
// its syntax errors; that must be a refusal with the place too, not an escaped exception.
TEST(ContentReaderTest, ANumberPastADoubleIsRefusedNotThrown) {
  for (const char* big : {"1e77777", "-1e400"}) {
    const std::string text = std::string("{\"records\": [\n{\"name\": \"a\", \"count\": ") + big + "}]}";
    Record r;
    const LoadStatus s = ReadRecord(text, r);
    EXPECT_FALSE(s.ok) << big;
    // The text is valid JSON grammar, yet the problem is classed with the syntax errors.
    EXPECT_EQ(s.problem, LoadProblem::Syntax) << big;
    EXPECT_EQ(s.message.rfind("table.json:2:", 0), 0u) << s.message;
    EXPECT_NE(s.message.find("number overflow"), std::string::npos) << s.message;
  }
}

TEST(ContentReaderTest, MissingFileNamesWhatWasRead) {
  // The callback accepts anything, so the refusal can only come from opening the file.
  const LoadStatus s = ReadContent("/nonexistent/guns.json", "gun table", [](ContentReader&, const Json&) {});
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.message, "/nonexistent/guns.json: cannot open the gun table");
}

}  // namespace
}  // namespace stackup
