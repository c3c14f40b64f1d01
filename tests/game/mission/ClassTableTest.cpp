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

std::vector<ClassObject> LoadShipped() {
  std::vector<ClassObject> table;
  std::string error;
  EXPECT_TRUE(LoadClassTable(ShippedTable(), table, error)) << error;
  return table;
}

TEST(ShippedClassTable, HasSixOrMoreClassesAndTheFirstIsFree) {
  const std::vector<ClassObject> table = LoadShipped();
  ASSERT_GE(table.size(), 6u);
  const auto first = ParsePriceText(table[0].cost);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->amount, 0);
  std::set<Currency> currencies;
  for (const ClassObject& c : table) currencies.insert(ParsePriceText(c.cost)->currency);
  EXPECT_EQ(currencies, (std::set<Currency>{Currency::Money, Currency::Gold}));
}

TEST(ShippedClassTable, EveryGadgetKindIsCarriedBySomeClass) {
  const std::vector<ClassObject> table = LoadShipped();
  for (const GadgetKindInfo& kind : kGadgetKinds) {
    bool carried = false;
    for (const ClassObject& c : table) carried = carried || CountIn(c, kind.kind) > 0;
    EXPECT_TRUE(carried) << kind.classFieldName;
  }
}

TEST(ShippedClassTable, LoadoutsAreDistinctAndEveryClassCarriesSomething) {
  const std::vector<ClassObject> table = LoadShipped();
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
  std::string error;
  ASSERT_TRUE(ParseClassTable(json, table, error)) << error;
  ASSERT_EQ(table.size(), 2u);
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
  const std::vector<ClassObject> before{{.Class_Name = "Kept", .cost = "0M"}};
  std::vector<ClassObject> table = before;
  std::string error;
  EXPECT_FALSE(ParseClassTable(c.json, table, error));
  EXPECT_NE(error.find(c.message), std::string::npos) << error;
  EXPECT_EQ(table, before);
}

#define CLASS_OK R"({"Class_Name": "Ok", "Health": 100, "cost": "0M"})"

INSTANTIATE_TEST_SUITE_P(
    Classes, BrokenClassTables,
    ::testing::Values(
        BrokenTable{"NotJson", R"({"classes": [ {"Class_Name": "A", } ]})", "not valid JSON: parse error at line 1"},
        BrokenTable{"NotAnObject", R"([1, 2])", "must be an object"},
        BrokenTable{"NoList", R"({})", "'classes' must be a list"},
        BrokenTable{"EmptyList", R"({"classes": []})", "'classes' is empty"},
        BrokenTable{"UnknownTopKey", R"({"classes": [)" CLASS_OK R"(], "guns": []})", "unknown key 'guns'"},
        BrokenTable{"EntryNotObject", R"({"classes": [)" CLASS_OK R"(, 3]})", "classes[1]: a class must be an object"},
        BrokenTable{"MisspeltGadget", R"({"classes": [{"Class_Name": "A", "Health": 100, "Grenades": 2, "cost": "0M"}]})",
                    "classes[0]: unknown key 'Grenades'"},
        BrokenTable{"NoName", R"({"classes": [{"Health": 100, "cost": "0M"}]})", "classes[0]: 'Class_Name' is missing"},
        BrokenTable{"EmptyName", R"({"classes": [{"Class_Name": "", "Health": 100, "cost": "0M"}]})",
                    "'Class_Name' must be a non-empty text"},
        BrokenTable{"NoHealth", R"({"classes": [{"Class_Name": "A", "cost": "0M"}]})", "'Health' is missing"},
        BrokenTable{"ZeroHealth", R"({"classes": [{"Class_Name": "A", "Health": 0, "cost": "0M"}]})",
                    "'Health' must be a whole number above 0, not 0"},
        BrokenTable{"FractionalCount",
                    R"({"classes": [{"Class_Name": "A", "Health": 100, "Drone_Amount": 1.5, "cost": "0M"}]})",
                    "'Drone_Amount' must be a whole number, 0 or more, not 1.5"},
        BrokenTable{"NegativeCount",
                    R"({"classes": [{"Class_Name": "A", "Health": 100, "EMP_Amount": -1, "cost": "0M"}]})",
                    "'EMP_Amount' must be a whole number, 0 or more, not -1"},
        BrokenTable{"CountAsText",
                    R"({"classes": [{"Class_Name": "A", "Health": 100, "AmmoBagAmount": "2", "cost": "0M"}]})",
                    "'AmmoBagAmount' must be a whole number"},
        BrokenTable{"HugeCount",
                    R"({"classes": [{"Class_Name": "A", "Health": 100, "RiotShieldHP": 3000000000, "cost": "0M"}]})",
                    "'RiotShieldHP' must be a whole number"},
        BrokenTable{"NoCost", R"({"classes": [{"Class_Name": "A", "Health": 100}]})", "'cost' is missing"},
        BrokenTable{"CostWithoutCurrency", R"({"classes": [{"Class_Name": "A", "Health": 100, "cost": "500"}]})",
                    "'cost' must be a price such as \"500M\" or \"20G\", not \"500\""},
        BrokenTable{"CostAsNumber", R"({"classes": [{"Class_Name": "A", "Health": 100, "cost": 500}]})",
                    "'cost' must be a price"},
        BrokenTable{"DuplicateName", R"({"classes": [)" CLASS_OK "," CLASS_OK R"(]})",
                    "classes[1]: the name \"Ok\" is already used"}),
    [](const auto& p) { return std::string(p.param.name); });

// The message quotes the wrong value; one nested a million deep must be named, not written
// out (that would overflow the stack and fill the log).
TEST(ClassTableParse, ADeeplyNestedWrongValueIsNamedNotWrittenOut) {
  constexpr std::size_t kDepth = 1'000'000;
  const std::string json = R"({"classes": [{"Class_Name": "A", "cost": "0M", "Health": )" + std::string(kDepth, '[') +
                           std::string(kDepth, ']') + "}]}";
  std::vector<ClassObject> table;
  std::string error;
  EXPECT_FALSE(ParseClassTable(json, table, error));
  EXPECT_NE(error.find("'Health' must be a whole number above 0, not an array"), std::string::npos) << error;
  EXPECT_LT(error.size(), 200u);
}

struct PriceCase {
  const char* text;
  std::optional<Price> price;
};

TEST(PriceText, IsAWholeNumberFollowedByTheCurrencyLetter) {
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
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("stackup-classes-" + std::to_string(getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(ClassTableFile, ErrorsNameTheFile) {
  const auto broken = dir / "classes.json";
  std::ofstream(broken) << "{\"classes\": [\n  {\"Class_Name\": \"A\", \"Health\": 100, \"cost\": \"12X\"}\n]}\n";
  std::vector<ClassObject> table;
  std::string error;
  EXPECT_FALSE(LoadClassTable(broken, table, error));
  EXPECT_EQ(error.rfind(broken.string() + ": classes[0]: 'cost'", 0), 0u) << error;

  const auto missing = dir / "nowhere.json";
  EXPECT_FALSE(LoadClassTable(missing, table, error));
  EXPECT_EQ(error, missing.string() + ": cannot be read");
  EXPECT_TRUE(table.empty());
}

}  // namespace
}  // namespace stackup
