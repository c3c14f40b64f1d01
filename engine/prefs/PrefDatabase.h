#pragma once
// The SQLite file behind PrefStore. Knows SQL and files, nothing of frames or caching;
// every call returns a status and leaves logging to the caller.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefValue.h"

namespace stackup {

enum class PrefDbStatus {
  Ok,
  Damaged,      // the file is not an intact store of ours: set it aside, start afresh
  Unavailable,  // the file could not be used right now (busy, read-only, disk full, no access)
};

struct PrefDbResult {
  PrefDbStatus status = PrefDbStatus::Ok;
  std::string message;  // what went wrong, for the caller's one log line
  bool ok() const { return status == PrefDbStatus::Ok; }
};

struct PrefRow {
  std::string key;
  PrefValue value;
};

// A change to write: value nullptr deletes the key.
struct PrefChange {
  std::string_view key;
  const PrefValue* value = nullptr;
};

class PrefDatabase {
 public:
  ~PrefDatabase();
  PrefDatabase(const PrefDatabase&) = delete;
  PrefDatabase& operator=(const PrefDatabase&) = delete;

  // Opens or creates the store at path (empty path: a private in-memory store) and checks
  // that it is ours and intact. Never writes to a file that fails the check.
  static PrefDbResult Open(const std::string& path, std::unique_ptr<PrefDatabase>& out);

  // Every well-formed row; rows whose value does not match their type are left in the
  // file, not returned, and counted in skipped.
  PrefDbResult LoadAll(std::vector<PrefRow>& rows, int& skipped);

  // One transaction: delete everything if clearAll, then apply changes in order.
  PrefDbResult Commit(bool clearAll, std::span<const PrefChange> changes);

  // True if writes are refused because the file is read-only.
  bool readOnly() const;

 private:
  struct Impl;
  explicit PrefDatabase(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace stackup
