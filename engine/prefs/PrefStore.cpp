/*
 * Keeps preferences in a table in memory and mirrors it to a SQLite file. Construction picks the
 * file, or a memory database when no file can be used, and loads its rows into values_. Reads look
 * only at values_; writes change values_ and note the key in dirty_ or set clearAll_, and Save
 * turns those notes into a Commit. A failed commit leaves the notes in place, so the next EndFrame
 * tries again with the values held by then.
 */
#include "engine/prefs/PrefStore.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/core/World.h"
#include "engine/prefs/PrefDatabase.h"

namespace stackup {
namespace {

namespace fs = std::filesystem;

// SQLite's companion files travel with the main file: a WAL left behind would be replayed
// into the fresh store.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// symlink_status does not follow the link, so a dangling symlink counts as existing and its name
// is not reused. A failed lookup reads as not existing.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Renames from -> to unless `to` exists; never replaces a file. errno is set on failure.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  // The kernel checks and renames in one step, so a file created by another process in between
  // cannot be overwritten.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot refuse to replace; check first instead.
  if (Exists(to)) {
    // The same errno the kernel gives, so MoveAside treats both routes alike and goes on to the
    // next number.
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

struct Moved {
  std::string to;     // where the file went, empty on failure
  std::string error;  // why it could not be moved
};

// Moves path and its companions to the first free path.damaged-<n>.
Moved MoveAside(const std::string& path) {
  for (int n = 1; n <= 10000; ++n) {
    const std::string to = path + ".damaged-" + std::to_string(n);
    bool taken = Exists(to);
    // One number must be free for the main file and its companions, since they share it: a
    // leftover prefs.db.damaged-1-wal alone is enough to make the copy damaged-2.
    for (const char* suffix : kCompanions) taken = taken || Exists(to + suffix);
    if (taken) continue;
    if (!RenameNoReplace(path, to)) {
      if (errno == EEXIST) continue;
      return {"", std::strerror(errno)};
    }
    // Each companion keeps its suffix after the new name, prefs.db-wal becoming
    // prefs.db.damaged-1-wal, so SQLite still pairs it with the moved file.
    for (const char* suffix : kCompanions) {
      if (Exists(path + suffix) && !RenameNoReplace(path + suffix, to + suffix)) {
        return {"", std::string("cannot move ") + path + suffix + ": " + std::strerror(errno)};
      }
    }
    return {to, ""};
  }
  return {"", "no free name for the damaged copy"};
}

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

}  // namespace

std::string DefaultPrefPath() {
  std::string dir;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // Relative values are to be ignored, so a run from another directory finds the same store.
  if (xdg != nullptr && xdg[0] == '/') {
    dir = xdg;
  } else if (home != nullptr && home[0] == '/') {
    dir = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  return dir + "/stackup/prefs.db";
}

PrefStore::PrefStore(World& world, PrefSettings settings) : world_(world) {
  if (settings.inMemory) {
    PrefDatabase::Open("", db_);
    return;
  }
  const std::string path = settings.path.empty() ? DefaultPrefPath() : settings.path;
  if (path.empty()) {
    UseMemory("no user data directory (neither XDG_DATA_HOME nor HOME is set)");
    return;
  }
  const fs::path parent = fs::path(path).parent_path();
  std::error_code ec;
  // create_directories also returns false when there was nothing to create, so ec decides whether
  // it failed. A bare file name has no parent and needs no directory.
  if (!parent.empty() && !fs::is_directory(parent, ec) && !fs::create_directories(parent, ec) && ec) {
    UseMemory("cannot create " + parent.string() + " (" + ec.message() + ")");
    return;
  }
  Open(path);
}

// The result is dropped: changes this last commit cannot write are lost. Save may log, so the
// World's log must still be alive here.
PrefStore::~PrefStore() { Save(); }

void PrefStore::Open(const std::string& path) {
  // SQLite takes an empty file as a new database. A process killed while creating the file
  // leaves one, so it is still used as new, but like any other damaged file it gets a line.
  std::error_code ec;
  if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec)
    world_.log().Warn("prefs: " + path + " was empty (0 bytes); started a fresh store in it");
  PrefDbResult result = PrefDatabase::Open(path, db_);
  std::vector<PrefRow> rows;
  int skipped = 0;
  if (result.ok()) result = db_->LoadAll(rows, skipped);
  if (result.ok()) {
    path_ = path;
    // Filled only after a complete load, so a file that fails halfway contributes no values.
    for (PrefRow& row : rows) values_.insert_or_assign(std::move(row.key), std::move(row.value));
    if (skipped > 0) {
      world_.log().Warn("prefs: " + std::to_string(skipped) + " malformed entries in " + path +
                        " were skipped and left in the file");
    }
    if (db_->readOnly()) world_.log().Warn("prefs: " + path + " is read-only; changes will not be kept this run");
    return;
  }
  // Lets go of the file before it is renamed or given up for a memory store. Only a Damaged result
  // moves it; after another failure it stays where it is.
  db_.reset();
  if (result.status == PrefDbStatus::Damaged) {
    SetAside(path, result.message);
  } else {
    UseMemory("cannot use " + path + " (" + result.message + ")");
  }
}

void PrefStore::SetAside(const std::string& path, const std::string& reason) {
  db_.reset();
  path_.clear();
  const Moved moved = MoveAside(path);
  if (moved.to.empty()) {
    UseMemory(path + " is damaged (" + reason + ") and could not be moved aside (" + moved.error +
              "); it is left untouched");
    return;
  }
  const PrefDbResult fresh = PrefDatabase::Open(path, db_);
  if (!fresh.ok()) {
    db_.reset();
    UseMemory(path + " was damaged (" + reason + ") and moved to " + moved.to + ", but a fresh store cannot be made (" +
              fresh.message + ")");
    return;
  }
  path_ = path;
  world_.log().Warn("prefs: " + path + " was damaged (" + reason + "); moved it to " + moved.to +
                    " and started a fresh store");
}

// Still opens a database, with the same empty path as inMemory, so Save has somewhere to commit.
// values_ and dirty_ are left alone.
void PrefStore::UseMemory(const std::string& reason) {
  path_.clear();
  PrefDatabase::Open("", db_);
  world_.log().Warn("prefs: " + reason + "; preferences are kept in memory only this run");
}

// The pointer reaches into values_ and holds until that key is erased. Types are not converted: an
// int 3 asked for as Float gives null, and GetFloat returns its fallback.
const PrefValue* PrefStore::Find(std::string_view key, PrefType wanted) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  const PrefType stored = TypeOf(it->second);
  if (stored == wanted) return &it->second;
  // insert reports true only the first time, so a key read wrongly every frame logs one line.
  if (typeWarned_.insert(std::string(key)).second) {
    world_.log().Warn("prefs: " + Quoted(key) + " is stored as " + PrefTypeName(stored) + " but read as " +
                      PrefTypeName(wanted) + "; it reads as absent");
  }
  return nullptr;
}

std::int32_t PrefStore::GetInt(std::string_view key, std::int32_t fallback) const {
  const PrefValue* v = Find(key, PrefType::Int);
  return v != nullptr ? std::get<std::int32_t>(*v) : fallback;
}

float PrefStore::GetFloat(std::string_view key, float fallback) const {
  const PrefValue* v = Find(key, PrefType::Float);
  return v != nullptr ? std::get<float>(*v) : fallback;
}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) const {
  const PrefValue* v = Find(key, PrefType::Text);
  return v != nullptr ? std::get<std::string>(*v) : std::string(fallback);
}

// Marks the key even when the value is unchanged, so setting the same value every frame commits
// every frame.
void PrefStore::Put(std::string_view key, PrefValue value) {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  // Only the key is noted, and Save looks up the value later: setting one key to 1, 2 and 3 in a
  // frame commits just the 3.
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefStore::SetInt(std::string_view key, std::int32_t value) { Put(key, PrefValue(value)); }
void PrefStore::SetFloat(std::string_view key, float value) { Put(key, PrefValue(value)); }
void PrefStore::SetString(std::string_view key, std::string_view value) { Put(key, PrefValue(std::string(value))); }

bool PrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  // Marked even when not cached: a malformed row skipped at load is deleted from the file too.
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefStore::DeleteAll() {
  values_.clear();
  // Earlier single changes are covered by clearAll_. Writes made afterwards are noted again, so
  // DeleteAll followed by one SetInt leaves one dirty key plus the flag, and pendingWrites() gives
  // 2.
  dirty_.clear();
  clearAll_ = true;
}

void PrefStore::EndFrame() { Save(); }

bool PrefStore::Save() {
  if (!clearAll_ && dirty_.empty()) return true;
  if (db_ == nullptr) return false;
  std::vector<PrefChange> changes;
  changes.reserve(dirty_.size());
  for (const std::string& key : dirty_) {
    const auto it = values_.find(key);
    // A null value means the key was deleted. The pointers reach into values_, which must not
    // change until Commit returns.
    changes.push_back({key, it != values_.end() ? &it->second : nullptr});
  }
  PrefDbResult result = db_->Commit(clearAll_, changes);
  if (result.status == PrefDbStatus::Damaged && persistent()) {
    // The file went bad under us: keep it as it is and write everything we hold afresh.
    SetAside(path_, result.message);
    changes.clear();
    for (const auto& [key, value] : values_) changes.push_back({key, &value});
    result = db_ != nullptr ? db_->Commit(false, changes) : PrefDbResult{PrefDbStatus::Unavailable, "no store"};
  }
  if (result.ok()) {
    dirty_.clear();
    clearAll_ = false;
    if (failing_) world_.log().Info("prefs: saving to " + (path_.empty() ? std::string("memory") : path_) + " works again");
    failing_ = false;
    return true;
  }
  // failing_ limits a run of failures to one warning, and the Info line above marks its end.
  if (!failing_) {
    world_.log().Warn("prefs: cannot save to " + (path_.empty() ? std::string("memory") : path_) + " (" +
                      result.message + "); the changes are kept and saving is retried every frame");
  }
  failing_ = true;
  return false;
}

}  // namespace stackup
