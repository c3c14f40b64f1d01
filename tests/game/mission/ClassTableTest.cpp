// The class table: the shipped table is playable, and a broken file is refused whole.
#include "game/mission/ClassTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "game/mission/GadgetKind.h"

namespace stackup {
namespace {

std::filesystem::path ShippedTable() { return std::filesystem::path(STACKUP_CONTENT_DIR) / kClassTableFile; }

// A failed load is recorded as a test failure, but the function still returns, and the table is
// then empty. Callers that index the result need their own size check.
std::vector<ClassObject> LoadShipped() {
  std::vector<ClassObject> table;
  const LoadStatus loaded = LoadClassTable(ShippedTable(), table);
  EXPECT_TRUE(loaded) << loaded.message;
  return table;
}

TEST(ShippedClassTable, HasSixOrMoreClassesAndTheFirstIsFree) {
  const std::vector<ClassObject> table = LoadShipped();
  // ASSERT instead of EXPECT, because table[0] is read next and must exist.
  ASSERT_GE(table.size(), 6u);
  const auto first = ParsePriceText(table[0].cost);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->amount, 0);
  std::set<Currency> currencies;
  // The price is dereferenced without a check. This relies on the loader refusing a table with a
  // cost that ParsePriceText cannot read, as the CostWithoutCurrency case below shows.
  for (const ClassObject& c : table) currencies.insert(ParsePriceText(c.cost)->currency);
  // Set equality asks for both currencies: a table priced wholly in money would fail.
  EXPECT_EQ(currencies, (std::set<Currency>{Currency::Money, Currency::Gold}));
}

TEST(ShippedClassTable, EveryGadgetKindIsCarriedBySomeClass) {
  const std::vector<ClassObject> table = LoadShipped();
  // The loop runs over kGadgetKinds, so a kind added there fails this test until some shipped
  // class carries it.
  for (const GadgetKindInfo& kind : kGadgetKinds) {
    bool carried = false;
    for (const ClassObject& c : table) carried = carried || CountIn(c, kind.kind) > 0;
    EXPECT_TRUE(carried) << kind.classFieldName;
  }
}

TEST(ShippedClassTable, LoadoutsAreDistinctAndEveryClassCarriesSomething) {
  const std::vector<ClassObject> table = LoadShipped();
  // Each class becomes a vector of counts in kGadgetKinds order, and insert reports false in
  // second when that vector is already in the set. Amounts matter: one grenade and two grenades
  // are different loadouts. Health and cost are not compared, so two classes that differ only in
  // those count as a repeat.
  std::set<std::vector<int>> loadouts;
  for (const ClassObject& c : table) {
    std::vector<int> counts;
    int carried = 0;
    for (const GadgetKindInfo& kind : kGadgetKinds) {
      counts.push_back(CountIn(c, kind.kind));
      carried += CountIn(c, kind.kind) > 0;
    }
    EXPECT_GE(carried, 1) << c.Class_Name;
    EXPECT_TRUE(loadouts.insert(counts).second) << c.Class_Name << " repeats another class's gadgets";
  }
}

TEST(ClassTableParse, ReadsEveryFieldAndLeavesMissingGadgetsAtZero) {
  const std::string json = R"({"classes": [
    {"Class_Name": "All", "Health": 150, "Grenade_Amount": 1, "Flashbang_Amount": 2, "EMP_Amount": 3,
     "Drone_Amount": 4, "Minicam_Amount": 5, "BreachCharge_Amount": 6, "WallBreachCharge_Amount": 7,
     "AdrenalineHealth_Amount": 8, "RiotShieldHP": 9, "ThermalVisionAmount": 10, "AmmoBagAmount": 11,
     "GasGrenade_Amount": 12, "cost": "75G"},
    {"Class_Name": "None", "Health": 1, "cost": "0M"}]})";
  std::vector<ClassObject> table;
  const LoadStatus parsed = ParseClassTable(json, table);
  ASSERT_TRUE(parsed) << parsed.message;
  ASSERT_EQ(table.size(), 2u);
  // The values are positional and follow the declaration order of ClassObject, so reordering its
  // fields breaks this line. The twelve counts are all different, which makes two swapped fields
  // show up.
  const ClassObject all{"All", 150, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, "75G"};
  EXPECT_EQ(table[0], all);
  EXPECT_EQ(table[1], (ClassObject{.Class_Name = "None", .Health = 1, .cost = "0M"}));
}

struct BrokenTable {
  const char* name;
  const char* json;
  const char* message;  // part of the error
};
// Failures name the case instead of dumping its bytes.
void PrintTo(const BrokenTable& c, std::ostream* os) { *os << c.name; }

class BrokenClassTables : public ::testing::TestWithParam<BrokenTable> {};

TEST_P(BrokenClassTables, AreRefusedWholeWithThePlaceAndTheProblem) {
  const BrokenTable& c = GetParam();
  // The output table starts with a known entry, so a parser that clears or partly fills it before
  // failing is caught. In DuplicateName, for example, the first entry is valid, yet it must not
  // reach the table.
  const std::vector<ClassObject> before{{.Class_Name = "Kept", .cost = "0M"}};
  std::vector<ClassObject> table = before;
  const LoadStatus s = ParseClassTable(c.json, table);
  EXPECT_FALSE(s);
  // A substring search, so a case can give just the part of the message it cares about.
  EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
  EXPECT_EQ(table, before);
}

// A complete valid entry. As a macro it joins the raw literals beside it into one string at
// compile time, which a const char* could not do. Placed first, it moves the faulty entry to
// classes[1]; placed twice, it makes the duplicate name.
#define CLASS_OK R"({"Class_Name": "Ok", "Health": 100, "cost": "0M"})"

// A syntax error is placed by line and column, as in 1:35, while a wrong value is named by its
// path, with entries counted from 0. Health must be at least 1, whereas a gadget count may be 0
// but not negative. In HugeCount, 3000000000 is above 2147483647, the largest 32-bit int, and has
// to be refused instead of wrapping round.
INSTANTIATE_TEST_SUITE_P(
    Classes, BrokenClassTables,
    ::testing::Values(
        BrokenTable{"NotJson", R"({"classes": [ {"Class_Name": "A", } ]})", "class table:1:35: syntax error"},
        BrokenTable{"NotAnObject", R"([1, 2])", "class table:1: expected an object, found an array"},
        BrokenTable{"NoList", R"({})", "missing key \"classes\""},
        BrokenTable{"EmptyList", R"({"classes": []})", "classes: the list is empty"},
        BrokenTable{"UnknownTopKey", R"({"classes": [)" CLASS_OK R"(], "guns": []})", "guns: unknown key \"guns\""},
        BrokenTable{"EntryNotObject", R"({"classes": [)" CLASS_OK R"(, 3]})", "classes[1]: expected an object, found a number"},
        BrokenTable{"MisspeltGadget", R"({"classes": [{"Class_Name": "A", "Health": 100, "Grenades": 2, "cost": "0M"}]})",
                    "classes[0].Grenades: unknown key \"Grenades\""},
        BrokenTable{"NoName", R"({"classes": [{"Health": 100, "cost": "0M"}]})", "classes[0]: missing key \"Class_Name\""},
        BrokenTable{"EmptyName", R"({"classes": [{"Class_Name": "", "Health": 100, "cost": "0M"}]})",
                    "classes[0].Class_Name: the class name is empty"},
        BrokenTable{"NoHealth", R"({"classes": [{"Class_Name": "A", "cost": "0M"}]})", "classes[0]: missing key \"Health\""},
        BrokenTable{"ZeroHealth", R"({"classes": [{"Class_Name": "A", "Health": 0, "cost": "0M"}]})",
                    "classes[0].Health: number out of range"},
        BrokenTable{"FractionalCount",
                    R"({"classes": [{"Class_Name": "A", "Health": 100, "Drone_Amount": 1.5, "cost": "0M"}]})",
                    "classes[0].Drone_Amount: expected a whole number, found a number"},
        BrokenTable{"NegativeCount",
                    R"({"classes": [{"Class_Name": "A", "Health": 100, "EMP_Amount": -1, "cost": "0M"}]})",
                    "classes[0].EMP_Amount: number out of range"},
        BrokenTable{"CountAsText",
                    R"({"classes": [{"Class_Name": "A", "Health": 100, "AmmoBagAmount": "2", "cost": "0M"}]})",
                    "classes[0].AmmoBagAmount: expected a whole number, found a text"},
        BrokenTable{"HugeCount",
                    R"({"classes": [{"Class_Name": "A", "Health": 100, "RiotShieldHP": 3000000000, "cost": "0M"}]})",
                    "classes[0].RiotShieldHP: number out of range"},
        BrokenTable{"NoCost", R"({"classes": [{"Class_Name": "A", "Health": 100}]})", "classes[0]: missing key \"cost\""},
        BrokenTable{"CostWithoutCurrency", R"({"classes": [{"Class_Name": "A", "Health": 100, "cost": "500"}]})",
                    "classes[0].cost: expected a price such as \"500M\" or \"20G\", found \"500\""},
        BrokenTable{"CostAsNumber", R"({"classes": [{"Class_Name": "A", "Health": 100, "cost": 500}]})",
                    "classes[0].cost: expected a text, found a number"},
        BrokenTable{"DuplicateName", R"({"classes": [)" CLASS_OK "," CLASS_OK R"(]})",
                    "classes[1].Class_Name: the name \"Ok\" is already used"}),
    [](const auto& p) { return std::string(p.param.name); });

// The message quotes the wrong value; one nested a million deep must be named, not written
// out (that would overflow the stack and fill the log).
TEST(ClassTableParse, ADeeplyNestedWrongValueIsNamedNotWrittenOut) {
  constexpr std::size_t kDepth = 1'000'000;
  // The closing brackets match the opening ones, so the text is valid JSON and the error has to
  // come from the type check on Health, not from the syntax.
  const std::string json = R"({"classes": [{"Class_Name": "A", "cost": "0M", "Health": )" + std::string(kDepth, '[') +
                           std::string(kDepth, ']') + "}]}";
  std::vector<ClassObject> table;
  const LoadStatus s = ParseClassTable(json, table);
  EXPECT_FALSE(s);
  EXPECT_NE(s.message.find("classes[0].Health: expected a whole number, found an array"), std::string::npos) << s.message;
  // Written out, the value alone would take two million characters, so a limit of 200 proves that
  // it was not quoted.
  EXPECT_LT(s.message.size(), 200u);
}

struct PriceCase {
  const char* text;
  std::optional<Price> price;
};

TEST(PriceText, IsAWholeNumberFollowedByTheCurrencyLetter) {
  // The whole text has to match, not just its start: "500MG" is refused although it begins with a
  // good price. The accepted amounts end at 999999999, one below the refused 1000000000.
  const PriceCase cases[] = {
      {"500M", Price{500, Currency::Money}},
      {"20G", Price{20, Currency::Gold}},
      {"0M", Price{0, Currency::Money}},
      {"999999999G", Price{999999999, Currency::Gold}},
      {"", std::nullopt},
      {"M", std::nullopt},
      {"500", std::nullopt},
      {"500 M", std::nullopt},
      {"5.5M", std::nullopt},
      {"-5M", std::nullopt},
      {"500MG", std::nullopt},
      {"500m", std::nullopt},
      {"M500", std::nullopt},
      {"1000000000M", std::nullopt},  // would not fit a balance
  };
  for (const auto& c : cases) EXPECT_EQ(ParsePriceText(c.text), c.price) << '"' << c.text << '"';
}

class ClassTableFile : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time apart. Within one process the
  // path is the same for each test, so the directory is made in SetUp and removed with its
  // contents in TearDown.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("stackup-classes-" + std::to_string(getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(ClassTableFile, ErrorsNameTheFile) {
  const auto broken = dir / "classes.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // LoadClassTable opens it. The bad cost is on the file's second line, hence the ":2:" expected
  // below.
  std::ofstream(broken) << "{\"classes\": [\n  {\"Class_Name\": \"A\", \"Health\": 100, \"cost\": \"12X\"}\n]}\n";
  std::vector<ClassObject> table;
  LoadStatus s = LoadClassTable(broken, table);
  EXPECT_FALSE(s);
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // message begins with the path, the line and the element.
  EXPECT_EQ(s.message.rfind(broken.string() + ":2: classes[0].cost: ", 0), 0u) << s.message;

  const auto missing = dir / "nowhere.json";
  s = LoadClassTable(missing, table);
  EXPECT_FALSE(s);
  EXPECT_EQ(s.message, missing.string() + ": cannot open the class table");
  // The same table went through both failed loads, so neither of them may have added anything.
  EXPECT_TRUE(table.empty());
}

}  // namespace
}  // namespace stackup
