#pragma once
// The per-user key-value store of ints, floats and texts that everything kept between runs
// lives in. Reads and writes go to an in-memory table and are visible at once; the table is
// written to its SQLite file in one transaction at the end of every frame that changed it,
// so a killed process loses at most its last frame's writes.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/WorldSystem.h"
#include "engine/prefs/PrefValue.h"

namespace stackup {

class World;
class PrefDatabase;

struct PrefSettings {
  // The store's file; empty means DefaultPrefPath(). Its directory is created if missing.
  std::string path;
  // Keep nothing on disk (tests, tools).
  bool inMemory = false;
};

// $XDG_DATA_HOME/stackup/prefs.db, else ~/.local/share/stackup/prefs.db; empty if neither
// variable gives an absolute directory.
std::string DefaultPrefPath();

class PrefStore final : public WorldSystem {
 public:
  static constexpr SystemSlot kSlot = SystemSlot::Prefs;

  // Opens the store. A damaged file is renamed aside and a fresh store used; a file that
  // cannot be used at all leaves an in-memory store. Either is logged once in world's log.
  explicit PrefStore(World& world, PrefSettings settings = {});
  // Commits what is still pending.
  ~PrefStore() override;
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Stored int of key; fallback if absent or stored as another type.
  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
  // Stored float of key; fallback if absent or stored as another type.
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  // Stored text of key; fallback if absent or stored as another type.
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  // Store value under key, replacing any value of any type; visible to the next read.
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  // True if key holds a value of any type.
  bool HasKey(std::string_view key) const;
  // Remove key (of whatever type); absent keys are fine.
  void DeleteKey(std::string_view key);
  // Remove every key.
  void DeleteAll();
  // Commit pending writes now; false (logged once) if the file refused them, in which case
  // they stay pending and are tried again at the next commit.
  bool Save();

  // Step 9: commits this frame's writes.
  void EndFrame() override;

  // The file in use, or empty while the store lives in memory only.
  const std::string& path() const { return path_; }
  // True while writes reach a file.
  bool persistent() const { return db_ != nullptr && !path_.empty(); }
  // Writes not yet committed.
  std::size_t pendingWrites() const { return dirty_.size() + (clearAll_ ? 1 : 0); }

 private:
  void Open(const std::string& path);
  void SetAside(const std::string& path, const std::string& reason);
  void UseMemory(const std::string& reason);
  void Put(std::string_view key, PrefValue value);
  const PrefValue* Find(std::string_view key, PrefType wanted) const;

  World& world_;
  std::string path_;
  std::unique_ptr<PrefDatabase> db_;
  std::map<std::string, PrefValue, std::less<>> values_;
  std::set<std::string, std::less<>> dirty_;
  bool clearAll_ = false;
  bool failing_ = false;  // the last commit failed; its line was logged
  mutable std::set<std::string, std::less<>> typeWarned_;
};

}  // namespace stackup
