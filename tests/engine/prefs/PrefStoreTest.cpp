/*
 * Checks a typed key-value store backed by an SQLite file, from in-memory reads up to killed
 * processes and damaged files. Values set are pending until World::Step or the store's destruction
 * commits them, so tests of the file write through one World, let it go out of scope, then open
 * the same path in a second World and read back. Each test has its own temporary directory, and
 * the byte and SQL helpers touch the file only while no store has it open. The log is checked too:
 * damage and type mismatches must leave an exact number of lines.
 */
#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>  // only to fabricate foreign and broken files
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "engine/core/World.h"

namespace stackup {
namespace {

namespace fs = std::filesystem;

const PrefSettings kMemory{.path = "", .inMemory = true};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs SQL on a file directly, the way another program would.
void RunSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The message is copied and the connection closed before the second assertion, because a failed
  // ASSERT returns from this function at once.
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it needs this writable string, and the
    // name is valid only after the call.
    std::string pattern = (fs::temp_directory_path() / "stackup-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (fs::path(dir_) / "prefs.db").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A World with a store on path_ installed, as the game has it.
  struct Peer {
    World world;
    // The world takes ownership through Install, so this pointer is valid only as long as the
    // Peer; destroying the Peer destroys the store and commits its pending writes.
    PrefStore* prefs = nullptr;
  };
  // An empty path means path_. Callers let one Peer go before opening the next on the same file,
  // so the second reads what the first committed.
  std::unique_ptr<Peer> Open(const std::string& path = {}) {
    auto peer = std::make_unique<Peer>();
    peer->prefs = &peer->world.Install(std::make_unique<PrefStore>(peer->world, PrefSettings{path.empty() ? path_ : path}));
    return peer;
  }

  static std::size_t WarningCount(World& world) {
    std::size_t n = 0;
    for (const LogLine& line : world.log().Lines())
      if (line.level != LogLevel::Info) ++n;
    return n;
  }

  std::string dir_;
  std::string path_;
};

TEST_F(PrefStoreTest, EachTypeReadsBackOnlyAsItself) {
  World world;
  PrefStore prefs(world, kMemory);
  prefs.SetInt("Money", 1500);
  prefs.SetFloat("SensX", 3.5f);
  prefs.SetString("Code", "11111");

  EXPECT_EQ(prefs.GetInt("Money"), 1500);
  EXPECT_EQ(prefs.GetFloat("SensX"), 3.5f);
  EXPECT_EQ(prefs.GetString("Code"), "11111");

  // Read as another type: absent, and the explicit fallback applies.
  EXPECT_EQ(prefs.GetFloat("Money"), 0.0f);
  EXPECT_EQ(prefs.GetString("Money"), "");
  EXPECT_EQ(prefs.GetInt("SensX"), 0);
  EXPECT_EQ(prefs.GetInt("Code", 7), 7);
  EXPECT_EQ(prefs.GetFloat("Code", 0.5f), 0.5f);
  EXPECT_EQ(prefs.GetString("SensX", "x"), "x");
  EXPECT_TRUE(prefs.HasKey("Code"));

  // One line per mismatched key, however often it is read.
  prefs.GetFloat("Money");
  // The pattern stops before the type because Money was misread as float, then string, then float
  // again; a count of 1 shows that a second wrong type adds no line either.
  EXPECT_EQ(world.log().Count("\"Money\" is stored as int but read as"), 1u);
  EXPECT_EQ(world.log().Count("\"SensX\" is stored as float but read as int"), 1u);
}

TEST_F(PrefStoreTest, AbsentKeysReadAsZeroOrFallback) {
  World world;
  PrefStore prefs(world, kMemory);
  prefs.SetInt("Money", 5);
  EXPECT_EQ(prefs.GetInt("money"), 0) << "keys are case-sensitive";
  EXPECT_EQ(prefs.GetFloat("adTimer"), 0.0f);
  EXPECT_EQ(prefs.GetString("Name"), "");
  EXPECT_EQ(prefs.GetInt("Gold", -3), -3);
  EXPECT_EQ(prefs.GetFloat("SensY", 2.0f), 2.0f);
  EXPECT_EQ(prefs.GetString("Code", "11111"), "11111");
  EXPECT_FALSE(prefs.HasKey("money"));
  EXPECT_TRUE(world.log().Lines().empty()) << "absent is not an error";
}

TEST_F(PrefStoreTest, WritesReplaceAcrossTypesAndDeletesRemove) {
  World world;
  PrefStore prefs(world, kMemory);
  prefs.SetInt("k", 1);
  prefs.SetString("k", "one");
  EXPECT_EQ(prefs.GetInt("k"), 0);
  EXPECT_EQ(prefs.GetString("k"), "one");
  prefs.SetString("empty", "");
  EXPECT_TRUE(prefs.HasKey("empty"));
  prefs.DeleteKey("k");
  prefs.DeleteKey("never-there");
  EXPECT_FALSE(prefs.HasKey("k"));
  EXPECT_TRUE(prefs.HasKey("empty"));
  prefs.DeleteAll();
  EXPECT_FALSE(prefs.HasKey("empty"));
  prefs.SetInt("after", 2);
  EXPECT_EQ(prefs.GetInt("after"), 2);
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(prefs.pendingWrites(), 0u);
}

TEST_F(PrefStoreTest, ValuesSurviveReopenExactly) {
  const float kInf = std::numeric_limits<float>::infinity();
  const std::string kInjection = "'); DROP TABLE prefs; --";
  {
    auto peer = Open();
    ASSERT_TRUE(peer->prefs->persistent());
    PrefStore& p = *peer->prefs;
    p.SetInt("Min", std::numeric_limits<std::int32_t>::min());
    p.SetInt("Max", std::numeric_limits<std::int32_t>::max());
    p.SetFloat("Whole", 3.0f);  // must come back a float, not an int
    // This is below the smallest normal float, about 1.2e-38, so it comes back equal only if
    // denormal values are kept rather than flushed to zero.
    p.SetFloat("Tiny", 1.0e-40f);
    p.SetFloat("Inf", -kInf);
    p.SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
    p.SetFloat("Pi", 3.14159274f);
    p.SetString("HUDLayout1", "12.5I-3I1I");
    p.SetString("Empty", "");
    p.SetString("Unicode", "Ünïcødé ✓");
    // Used as both key and value: pasted into SQL text, its quote would end the literal and the
    // rest would drop the table.
    p.SetString(kInjection, kInjection);
    // The lengths are explicit because a plain literal would be cut at the NUL: the key has 3 + 1
    // + 6 = 10 bytes, the value 3.
    p.SetString(std::string("nul\0inside", 10), std::string("a\0b", 3));
    p.SetInt("Deleted", 1);
    peer->world.Step(1.0f / 60.0f);
    // The Step before this has already written the row, so the delete must remove it from the file
    // and not merely cancel a pending write.
    p.DeleteKey("Deleted");
    p.SetInt("Max", std::numeric_limits<std::int32_t>::max());  // rewritten, same value
    peer->world.Step(1.0f / 60.0f);
  }
  auto peer = Open();
  const PrefStore& p = *peer->prefs;
  EXPECT_EQ(p.GetInt("Min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(p.GetInt("Max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(p.GetFloat("Whole"), 3.0f);
  EXPECT_EQ(p.GetInt("Whole"), 0);
  EXPECT_EQ(p.GetFloat("Tiny"), 1.0e-40f);
  EXPECT_EQ(p.GetFloat("Inf"), -kInf);
  EXPECT_TRUE(std::isnan(p.GetFloat("NaN")));
  EXPECT_EQ(p.GetFloat("Pi"), 3.14159274f);
  EXPECT_EQ(p.GetString("HUDLayout1"), "12.5I-3I1I");
  EXPECT_TRUE(p.HasKey("Empty"));
  EXPECT_EQ(p.GetString("Unicode"), "Ünïcødé ✓");
  EXPECT_EQ(p.GetString(kInjection), kInjection);
  EXPECT_EQ(p.GetString(std::string("nul\0inside", 10)), std::string("a\0b", 3));
  EXPECT_FALSE(p.HasKey("Deleted"));
  ASSERT_EQ(WarningCount(peer->world), 1u);
  EXPECT_TRUE(peer->world.log().Contains("\"Whole\" is stored as float")) << "only the deliberate int read warns";
}

TEST_F(PrefStoreTest, DeleteAllReachesTheFile) {
  {
    auto peer = Open();
    peer->prefs->SetInt("a", 1);
    peer->prefs->SetInt("b", 2);
    peer->world.Step(0.1f);
    // a and b are in the file by now, while this delete and the write of c are both pending. They
    // must be applied in this order, or the delete would take c with it.
    peer->prefs->DeleteAll();
    peer->prefs->SetInt("c", 3);
  }  // a normal exit commits what is pending
  auto peer = Open();
  EXPECT_FALSE(peer->prefs->HasKey("a"));
  EXPECT_FALSE(peer->prefs->HasKey("b"));
  EXPECT_EQ(peer->prefs->GetInt("c"), 3);
}

// A process that dies keeps every frame it finished and loses only the frame in progress.
TEST_F(PrefStoreTest, KilledProcessKeepsCommittedFrames) {
  struct Case {
    const char* name;
    std::function<void()> die;
  };
  const Case cases[] = {
      {"_exit", [] { ::_exit(0); }},
      {"SIGKILL", [] { ::kill(::getpid(), SIGKILL); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path_);
    // SQLite keeps recent commits in the -wal file beside the database, so all three names are
    // cleared to keep one case's values out of the next.
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(path_ + suffix);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The store is opened only after the fork, since an SQLite connection must not be carried
      // from parent into child.
      auto peer = Open();
      peer->prefs->SetInt("Money", 100);
      peer->prefs->SetString("Name", "first");
      peer->world.Step(1.0f / 60.0f);
      peer->prefs->SetInt("Money", 200);
      peer->world.Step(1.0f / 60.0f);
      peer->prefs->SetInt("Money", 999);  // this frame never ends
      peer->prefs->SetInt("Gold", 5);
      // Neither way of dying runs destructors, so the Peer cannot commit 999 and Gold on its way
      // out.
      c.die();
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    auto peer = Open();
    EXPECT_EQ(peer->prefs->GetInt("Money"), 200);
    EXPECT_EQ(peer->prefs->GetString("Name"), "first");
    EXPECT_FALSE(peer->prefs->HasKey("Gold"));
    EXPECT_EQ(WarningCount(peer->world), 0u);
  }
}

struct Damage {
  const char* name;
  std::function<void(const std::string& path)> make;
};

// Fills page 2 onward of a real store with garbage, as a bad sector or a torn copy would.
void CorruptPages(const std::string& path) {
  {
    World world;
    PrefStore prefs(world, PrefSettings{path});
    // 300 values of 100 bytes are some 30,000 bytes, enough to fill pages well past the first. No
    // Step is needed, because leaving the block commits them.
    for (int i = 0; i < 300; ++i) prefs.SetString("key" + std::to_string(i), std::string(100, 'x'));
  }
  RunSql(path, "PRAGMA journal_mode = DELETE");  // fold the WAL into the file
  std::string bytes = ReadBytes(path);
  ASSERT_GT(bytes.size(), 8192u);
  // A fixed pattern keeps runs alike: byte 4096 becomes 0, 4097 becomes 239, 4098 becomes 222. The
  // first 4096 bytes stay intact, so the SQLite header still looks right and the damage shows only
  // further in.
  for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) & 0xff);
  WriteBytes(path, bytes);
}

// The cases look more and more like a real store: no database at all, a database with another
// table, the expected id with version 9, the expected id and version 1 with the wrong columns, and
// a real store with its first page intact.
const Damage kDamages[] = {
    {"garbage", [](const std::string& p) { WriteBytes(p, std::string(5000, '\x5a') + "not a database"); }},
    {"foreign schema", [](const std::string& p) { RunSql(p, "CREATE TABLE scores (name TEXT, points INTEGER)"); }},
    {"other version",
     [](const std::string& p) { RunSql(p, "CREATE TABLE prefs (key TEXT); PRAGMA application_id = 1400132976; PRAGMA user_version = 9"); }},
    {"our id, wrong columns",
     [](const std::string& p) { RunSql(p, "CREATE TABLE prefs (k TEXT); PRAGMA application_id = 1400132976; PRAGMA user_version = 1"); }},
    {"corrupt pages", CorruptPages},
};

TEST_F(PrefStoreTest, DamagedFileIsMovedAsideAndAFreshStoreWorks) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    // A clean directory for each case keeps the numbering fixed: with .damaged-1 planted below,
    // the copy made by Open must become .damaged-2.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    damage.make(path_);
    // An earlier damaged copy is never replaced.
    WriteBytes(path_ + ".damaged-1", "earlier copy");
    const std::string original = ReadBytes(path_);
    {
      auto peer = Open();
      EXPECT_TRUE(peer->prefs->persistent());
      EXPECT_EQ(peer->prefs->GetInt("key1"), 0);
      ASSERT_EQ(WarningCount(peer->world), 1u);
      EXPECT_TRUE(peer->world.log().Contains("was damaged")) << peer->world.log().Lines()[0].text;
      EXPECT_TRUE(peer->world.log().Contains(path_ + ".damaged-2"));
      peer->prefs->SetInt("Money", 42);
      peer->world.Step(0.1f);
    }
    EXPECT_EQ(ReadBytes(path_ + ".damaged-1"), "earlier copy");
    EXPECT_TRUE(ReadBytes(path_ + ".damaged-2") == original) << "the damaged copy is kept byte for byte";
    auto peer = Open();
    EXPECT_EQ(peer->prefs->GetInt("Money"), 42);
    EXPECT_EQ(WarningCount(peer->world), 0u);
  }
}

TEST_F(PrefStoreTest, AnEmptyFileIsANewStoreWithALine) {
  WriteBytes(path_, "");
  {
    auto peer = Open();
    EXPECT_TRUE(peer->prefs->persistent());
    EXPECT_EQ(peer->prefs->GetInt("Money"), 0);
    ASSERT_EQ(WarningCount(peer->world), 1u);
    EXPECT_TRUE(peer->world.log().Contains(path_ + " was empty")) << peer->world.log().Lines()[0].text;
    peer->prefs->SetInt("Money", 42);
    peer->world.Step(0.1f);
  }
  auto peer = Open();
  EXPECT_EQ(peer->prefs->GetInt("Money"), 42);
  EXPECT_EQ(WarningCount(peer->world), 0u);
}

TEST_F(PrefStoreTest, MalformedRowsAreSkippedAndKept) {
  {
    auto peer = Open();
    // Committed when the block ends, so the prefs table exists by the time the SQL below inserts
    // into it.
    peer->prefs->SetInt("Money", 10);
  }
  // Type says int, value is text: as if edited by hand.
  RunSql(path_, "INSERT INTO prefs (key, type, value) VALUES ('Gold', 0, 'lots'), ('Odd', 1, 'x')");
  {
    auto peer = Open();
    EXPECT_EQ(peer->prefs->GetInt("Money"), 10);
    EXPECT_FALSE(peer->prefs->HasKey("Gold"));
    EXPECT_EQ(peer->world.log().Count("2 malformed entries"), 1u);
    peer->prefs->SetInt("Money", 11);
    peer->prefs->DeleteKey("Odd");  // deleting a skipped key removes it from the file too
  }
  auto peer = Open();
  EXPECT_EQ(peer->prefs->GetInt("Money"), 11);
  // The count falls from 2 to 1: the delete removed Odd, and writing Money left the unread Gold
  // row alone.
  EXPECT_EQ(peer->world.log().Count("1 malformed entries"), 1u) << "Gold is still in the file";
}

TEST_F(PrefStoreTest, UnusablePathFallsBackToMemory) {
  WriteBytes(dir_ + "/file", "x");
  auto peer = Open(dir_ + "/file/sub/prefs.db");  // a directory cannot be made under a file
  EXPECT_FALSE(peer->prefs->persistent());
  EXPECT_EQ(WarningCount(peer->world), 1u);
  peer->prefs->SetInt("Money", 3);
  peer->world.Step(0.1f);
  EXPECT_EQ(peer->prefs->GetInt("Money"), 3);
  EXPECT_EQ(WarningCount(peer->world), 1u);
}

TEST_F(PrefStoreTest, DefaultPathFollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string expected;
  };
  // A null pointer means the variable is unset. A relative XDG_DATA_HOME is passed over, as the
  // XDG base directory rules ask, and with neither variable there is no default path at all.
  const Case cases[] = {
      {"/data", "/home/u", "/data/stackup/prefs.db"},
      {"relative", "/home/u", "/home/u/.local/share/stackup/prefs.db"},
      {nullptr, "/home/u", "/home/u/.local/share/stackup/prefs.db"},
      {nullptr, nullptr, ""},
  };
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied because setenv and unsetenv may invalidate the pointers from getenv; afterwards those
  // pointers serve only to tell whether the variable was set.
  const std::string savedXdg = oldXdg != nullptr ? oldXdg : "";
  const std::string savedHome = oldHome != nullptr ? oldHome : "";
  const auto set = [](const char* name, const char* value) {
    if (value != nullptr) ::setenv(name, value, 1);
    else ::unsetenv(name);
  };
  for (const Case& c : cases) {
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(DefaultPrefPath(), c.expected);
  }
  set("XDG_DATA_HOME", oldXdg != nullptr ? savedXdg.c_str() : nullptr);
  set("HOME", oldHome != nullptr ? savedHome.c_str() : nullptr);
}

TEST_F(PrefStoreTest, DefaultLocationIsCreated) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string saved = oldXdg != nullptr ? oldXdg : "";
  ::setenv("XDG_DATA_HOME", (dir_ + "/xdg").c_str(), 1);
  {
    World world;
    // Built without settings, so the path comes from the environment changed above. The xdg and
    // stackup directories do not exist beforehand, so the store has to create them.
    PrefStore prefs(world);
    prefs.SetInt("Money", 1);
  }
  if (oldXdg != nullptr) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
  EXPECT_TRUE(fs::exists(dir_ + "/xdg/stackup/prefs.db"));
}

}  // namespace
}  // namespace stackup
