/*
 * Reads the class table from JSON text or from a file and checks it strictly. Both entry points
 * hand ReadTable to the content reader helpers; it runs ReadClass on the entries and appends the
 * results in file order, so an entry's position is its class index. ParsePriceText doubles as the
 * check on the cost field.
 */
#include "game/mission/ClassTable.h"

#include <limits>
#include <set>

#include "engine/core/ContentReader.h"
#include "game/mission/GadgetKind.h"

namespace stackup {

namespace {

constexpr long long kIntMax = std::numeric_limits<int>::max();

void ReadClass(ContentObject& o, ClassObject& c) {
  if (o.Req("Class_Name", c.Class_Name) && c.Class_Name.empty())
    o.FailAt("Class_Name", "the class name is empty");
  o.Req("Health", c.Health, Range<long long>{1, kIntMax});
  // The member pointers in kGadgetKinds give the target fields, so a kind added there is read here
  // too; the counts are optional but may not be negative.
  for (const GadgetKindInfo& info : kGadgetKinds) o.Opt(info.classFieldName, c.*info.classField, Range<long long>{0, kIntMax});
  if (o.Req("cost", c.cost) && !ParsePriceText(c.cost))
    o.FailAt("cost", "expected a price such as \"500M\" or \"20G\", found " + Quoted(c.cost));
  // A misspelt gadget field would silently read as 0, so unknown keys are refused.
  o.Finish();
}

void ReadTable(ContentReader& r, const Json& root, std::vector<ClassObject>& table) {
  ContentObject top(r, root, {});
  std::set<std::string, std::less<>> names;
  top.EachOf("classes", true, [&](const Json& entry, const ContentPath& p) {
    ContentObject o(r, entry, p);
    ClassObject c;
    ReadClass(o, c);
    // A failed entry must neither claim a name nor reach the table.
    if (r.failed()) return;
    if (!names.insert(c.Class_Name).second) {
      r.Fail(p.Key("Class_Name"), "the name " + Quoted(c.Class_Name) + " is already used");
      return;
    }
    table.push_back(std::move(c));
  });
  if (!r.failed() && table.empty()) r.Fail(ContentPath{}.Key("classes"), "the list is empty; class 0 is every player's first class");
  top.Finish();
}

}  // namespace

std::optional<Price> ParsePriceText(std::string_view text) {
  // One to nine digits plus the letter: the largest amount, 999999999, still fits an int.
  if (text.size() < 2 || text.size() > 10) return std::nullopt;
  const char letter = text.back();
  if (letter != 'M' && letter != 'G') return std::nullopt;
  Price price{0, letter == 'M' ? Currency::Money : Currency::Gold};
  for (char d : text.substr(0, text.size() - 1)) {
    if (d < '0' || d > '9') return std::nullopt;
    // "500M" builds 5, 50, 500.
    price.amount = price.amount * 10 + (d - '0');
  }
  return price;
}

LoadStatus ParseClassTable(std::string_view json, std::vector<ClassObject>& out, std::string_view file) {
  return ReadContentFromTextInto(json, file, std::vector<ClassObject>{}, out, ReadTable);
}

LoadStatus LoadClassTable(const std::filesystem::path& file, std::vector<ClassObject>& out) {
  return ReadContentInto(file, "class table", std::vector<ClassObject>{}, out, ReadTable);
}

}  // namespace stackup
