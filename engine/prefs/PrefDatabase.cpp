#include "engine/prefs/PrefDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace stackup {
namespace {

// Marks a file as ours, so a database written by something else is never taken for a store.
constexpr int kApplicationId = 0x53745570;  // "StUp"
constexpr int kSchemaVersion = 1;

// STRICT keeps each value's storage class exactly as bound (no numeric affinity turning 3.0
// into 3). The stored type codes are PrefType's values. A float NaN is stored as NULL,
// because SQLite keeps no NaN.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL CHECK (type BETWEEN 0 AND 2),"
    " value ANY"
    ") STRICT, WITHOUT ROWID;"
    "PRAGMA application_id = 1400132976;"
    "PRAGMA user_version = 1;";
static_assert(kApplicationId == 1400132976, "the schema text repeats the id");

PrefDbResult Fail(PrefDbStatus status, std::string message) { return {status, std::move(message)}; }

std::string Describe(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (db != nullptr) {
    const char* detail = sqlite3_errmsg(db);
    if (detail != nullptr && text != detail) text += std::string(" (") + detail + ")";
  }
  return text;
}

// Corruption and foreign files mean the store must be set aside; anything else (busy,
// read-only, disk full, I/O trouble) may pass and leaves the file alone.
PrefDbResult Classify(sqlite3* db, int rc, const std::string& path, const char* what) {
  const int primary = rc & 0xff;
  PrefDbStatus status = PrefDbStatus::Unavailable;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
    status = PrefDbStatus::Damaged;
  } else if (primary == SQLITE_CANTOPEN && !path.empty()) {
    // A file we may not read is unreadable for good; anything else (a missing directory, no
    // room for the WAL beside it) is not the file's fault and setting it aside would not help.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) != 0) status = PrefDbStatus::Damaged;
  }
  return Fail(status, std::string(what) + ": " + Describe(db, rc));
}

class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  int Prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr); }
  sqlite3_stmt* get() const { return stmt_; }
  // Step to completion of a statement that returns no rows; resets it for the next use.
  int Run() {
    int rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

// Closes the connection after the statements declared after it are finalized.
struct Connection {
  sqlite3* db = nullptr;
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { sqlite3_close_v2(db); }
};

struct PrefDatabase::Impl {
  Connection connection;
  sqlite3*& db = connection.db;
  std::string path;
  Statement begin, commit, rollback, upsert, erase, clear, select;

  // Keeps a damaged file untouched when the connection closes (no WAL checkpoint into it).
  void FreezeFile() { sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

  int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  // Runs a one-row, one-column query such as a PRAGMA.
  int QueryInt(const char* sql, std::int64_t& out) {
    Statement s;
    int rc = s.Prepare(db, sql);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    out = sqlite3_column_int64(s.get(), 0);
    return SQLITE_OK;
  }

  int PrepareAll() {
    struct Sql {
      Statement* stmt;
      const char* text;
    };
    const Sql statements[] = {
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
        {&upsert,
         "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
         " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&erase, "DELETE FROM prefs WHERE key = ?1"},
        {&clear, "DELETE FROM prefs"},
        {&select, "SELECT key, type, value FROM prefs"},
    };
    for (const Sql& s : statements) {
      const int rc = s.stmt->Prepare(db, s.text);
      if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }

  int QueryText(const char* sql, std::string& out) {
    Statement s;
    int rc = s.Prepare(db, sql);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    const unsigned char* text = sqlite3_column_text(s.get(), 0);
    out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    return SQLITE_OK;
  }
};

PrefDatabase::PrefDatabase(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefDatabase::~PrefDatabase() = default;

PrefDbResult PrefDatabase::Open(const std::string& path, std::unique_ptr<PrefDatabase>& out) {
  out.reset();
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  const bool memory = path.empty();
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(memory ? ":memory:" : path.c_str(), &impl->db, flags, nullptr);
  if (rc != SQLITE_OK) return Classify(impl->db, rc, path, "cannot open");
  sqlite3* db = impl->db;
  sqlite3_extended_result_codes(db, 1);
  // Nothing is written to the file until it has passed the checks below.
  impl->FreezeFile();
  // A foreign file's triggers and views must not run anything of ours.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_busy_timeout(db, 200);

  std::int64_t appId = 0, version = 0, objects = 0;
  if ((rc = impl->QueryInt("PRAGMA application_id", appId)) != SQLITE_OK ||
      (rc = impl->QueryInt("PRAGMA user_version", version)) != SQLITE_OK ||
      (rc = impl->QueryInt("SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK) {
    return Classify(db, rc, path, "cannot read");
  }
  const bool fresh = appId == 0 && version == 0 && objects == 0;
  if (!fresh) {
    if (appId != kApplicationId || version != kSchemaVersion) {
      return Fail(PrefDbStatus::Damaged, "not a preference store of this game (application id " +
                                             std::to_string(appId) + ", version " + std::to_string(version) + ")");
    }
    std::string check;
    if ((rc = impl->QueryText("PRAGMA quick_check(1)", check)) != SQLITE_OK) return Classify(db, rc, path, "cannot check");
    if (check != "ok") return Fail(PrefDbStatus::Damaged, "integrity check failed: " + check);
  }

  // Preparing our statements checks the columns; a file that fails is still untouched.
  if (!fresh && (rc = impl->PrepareAll()) != SQLITE_OK) {
    if ((rc & 0xff) == SQLITE_ERROR) return Fail(PrefDbStatus::Damaged, "unexpected schema: " + Describe(db, rc));
    return Classify(db, rc, path, "cannot prepare");
  }

  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (!memory) {
    // WAL with FULL sync: a commit is on disk when EndFrame returns, so neither a killed
    // process nor a power cut loses it; a torn write is rolled back, never half-applied.
    std::string mode;
    if ((rc = impl->QueryText("PRAGMA journal_mode = WAL", mode)) != SQLITE_OK) return Classify(db, rc, path, "cannot set journal mode");
    if ((rc = impl->Exec("PRAGMA synchronous = FULL")) != SQLITE_OK) return Classify(db, rc, path, "cannot set sync mode");
  }
  if (fresh) {
    if ((rc = impl->Exec("BEGIN IMMEDIATE")) != SQLITE_OK) return Classify(db, rc, path, "cannot create");
    if ((rc = impl->Exec(kCreateSchema)) != SQLITE_OK || (rc = impl->Exec("COMMIT")) != SQLITE_OK) {
      impl->Exec("ROLLBACK");
      return Classify(db, rc, path, "cannot create");
    }
    if ((rc = impl->PrepareAll()) != SQLITE_OK) return Classify(db, rc, path, "cannot prepare");
  }
  out.reset(new PrefDatabase(std::move(impl)));
  return {};
}

PrefDbResult PrefDatabase::LoadAll(std::vector<PrefRow>& rows, int& skipped) {
  rows.clear();
  skipped = 0;
  sqlite3_stmt* s = impl_->select.get();
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const int keyType = sqlite3_column_type(s, 0);
    const std::int64_t type = sqlite3_column_int64(s, 1);
    const int valueType = sqlite3_column_type(s, 2);
    if (keyType != SQLITE_TEXT) {
      ++skipped;
      continue;
    }
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string key(keyText != nullptr ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    if (type == static_cast<int>(PrefType::Int) && valueType == SQLITE_INTEGER) {
      const std::int64_t v = sqlite3_column_int64(s, 2);
      if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        ++skipped;
        continue;
      }
      rows.push_back({std::move(key), PrefValue(static_cast<std::int32_t>(v))});
    } else if (type == static_cast<int>(PrefType::Float) && (valueType == SQLITE_FLOAT || valueType == SQLITE_NULL)) {
      const float v = valueType == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                               : static_cast<float>(sqlite3_column_double(s, 2));
      rows.push_back({std::move(key), PrefValue(v)});
    } else if (type == static_cast<int>(PrefType::Text) && valueType == SQLITE_TEXT) {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
      std::string value(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
      rows.push_back({std::move(key), PrefValue(std::move(value))});
    } else {
      ++skipped;
    }
  }
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) {
    rows.clear();
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) impl_->FreezeFile();
    return Classify(impl_->db, rc, impl_->path, "cannot read");
  }
  return {};
}

PrefDbResult PrefDatabase::Commit(bool clearAll, std::span<const PrefChange> changes) {
  int rc = impl_->begin.Run();
  if (rc != SQLITE_OK) return Classify(impl_->db, rc, impl_->path, "cannot write");
  if (clearAll) rc = impl_->clear.Run();
  for (std::size_t i = 0; rc == SQLITE_OK && i < changes.size(); ++i) {
    const PrefChange& change = changes[i];
    Statement& stmt = change.value != nullptr ? impl_->upsert : impl_->erase;
    sqlite3_stmt* s = stmt.get();
    // Keys and values reach SQL only as bound parameters.
    sqlite3_bind_text(s, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_TRANSIENT);
    if (change.value != nullptr) {
      const PrefValue& value = *change.value;
      sqlite3_bind_int(s, 2, static_cast<int>(TypeOf(value)));
      if (const auto* i32 = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(s, 3, *i32);
      } else if (const auto* f = std::get_if<float>(&value)) {
        if (std::isnan(*f)) {
          sqlite3_bind_null(s, 3);
        } else {
          sqlite3_bind_double(s, 3, static_cast<double>(*f));
        }
      } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text64(s, 3, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      }
    }
    rc = stmt.Run();
  }
  if (rc == SQLITE_OK) rc = impl_->commit.Run();
  if (rc != SQLITE_OK) {
    const PrefDbResult result = Classify(impl_->db, rc, impl_->path, "cannot write");
    if (!sqlite3_get_autocommit(impl_->db)) impl_->rollback.Run();
    if (result.status == PrefDbStatus::Damaged) impl_->FreezeFile();
    return result;
  }
  return {};
}

bool PrefDatabase::readOnly() const { return sqlite3_db_readonly(impl_->db, "main") == 1; }

}  // namespace stackup
