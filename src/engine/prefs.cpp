#include "prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "log.h"

namespace fs = std::filesystem;

namespace racer {

// One row per key: the kind travels with the value so a key written as an
// int never reads back as a float.
static const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

struct Prefs::Db {
  sqlite3* handle = nullptr;
  ~Db() {
    if (handle) sqlite3_close_v2(handle);
  }
};

namespace {

// Why an open failed decides what we do with the file: a damaged one is moved
// aside, a busy or unreachable one is left alone for the next attempt.
enum class OpenOutcome { Ok, Damaged, Unavailable };

struct Statement {
  sqlite3_stmt* s = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  ~Statement() { sqlite3_finalize(s); }
  explicit operator bool() const { return s != nullptr; }
};

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  error = msg ? msg : sqlite3_errmsg(db);
  sqlite3_free(msg);
  return false;
}

// Only the content going bad is damage. A busy lock, a full disk, a missing
// permission or any other I/O error says nothing about the player's data:
// the file stays where it is and the next save tries again.
bool IsDamageCode(int code) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return true;
    default:
      return false;
  }
}

OpenOutcome FromCode(int code) { return IsDamageCode(code) ? OpenOutcome::Damaged : OpenOutcome::Unavailable; }

// Checks that the file is a readable SQLite database that either is empty or
// holds our table, then sets it up for durable single-transaction saves.
OpenOutcome Prepare(sqlite3* db, std::string& reason) {
  sqlite3_busy_timeout(db, 250);  // Save runs on the frame loop: never stall it long
  if (int injected = Prefs::testFault ? Prefs::testFault(Prefs::FaultPoint::Open) : 0) {
    reason = std::string("simulated: ") + sqlite3_errstr(injected);
    return FromCode(injected);
  }
  const bool readOnly = sqlite3_db_readonly(db, "main") == 1;

  // The first statement reads the header: garbage fails here.
  {
    Statement check(db, "PRAGMA quick_check");
    if (!check) {
      reason = sqlite3_errmsg(db);
      return FromCode(sqlite3_extended_errcode(db));
    }
    int rc = sqlite3_step(check.s);
    if (rc != SQLITE_ROW) {
      reason = sqlite3_errmsg(db);
      return FromCode(sqlite3_extended_errcode(db));
    }
    auto first = reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0));
    if (!first || std::string(first) != "ok") {
      reason = std::string("integrity check: ") + (first ? first : "no answer");
      return OpenOutcome::Damaged;
    }
  }

  int tables = 0;
  bool hasPrefs = false;
  {
    Statement list(db, "SELECT name FROM sqlite_master WHERE type='table'");
    if (!list) {
      reason = sqlite3_errmsg(db);
      return FromCode(sqlite3_extended_errcode(db));
    }
    while (sqlite3_step(list.s) == SQLITE_ROW) {
      ++tables;
      auto name = reinterpret_cast<const char*>(sqlite3_column_text(list.s, 0));
      if (name && std::string(name) == "prefs") hasPrefs = true;
    }
  }
  if (tables > 0 && !hasPrefs) {
    reason = "not a preferences store (no prefs table)";
    return OpenOutcome::Damaged;
  }
  if (hasPrefs) {
    Statement probe(db, "SELECT key, kind, value FROM prefs LIMIT 0");
    if (!probe) {
      // A plain SQL error here means the columns are not ours.
      const int code = sqlite3_errcode(db);
      reason = std::string("wrong schema: ") + sqlite3_errmsg(db);
      return code == SQLITE_ERROR ? OpenOutcome::Damaged : FromCode(code);
    }
  }

  // WAL keeps the last committed transaction intact whatever happens during
  // the next one; FULL makes a Save survive power loss too, at ~0.2 ms.
  // A read-only file stays in its journal mode: reads work, Save reports.
  if (!readOnly) {
    if (!Exec(db, "PRAGMA journal_mode=WAL", reason) || !Exec(db, "PRAGMA synchronous=FULL", reason) ||
        (!hasPrefs && !Exec(db, kSchema, reason))) {
      return FromCode(sqlite3_extended_errcode(db));
    }
  } else if (!hasPrefs) {
    reason = "store is read-only and has no prefs table yet";
    return OpenOutcome::Unavailable;
  }
  return OpenOutcome::Ok;
}

// Moves a damaged store and its write-ahead log out of the way under the first
// free "<file>.corrupt-<n>" name, so nothing of the player's is destroyed.
bool MoveAside(const std::string& path, std::string& aside) {
  std::error_code ec;
  for (int n = 1; n < 10000; ++n) {
    aside = path + ".corrupt-" + std::to_string(n);
    if (fs::exists(aside, ec) || fs::exists(aside + "-wal", ec)) continue;
    fs::rename(path, aside, ec);
    if (ec) return false;
    // A stale log must not be replayed into the fresh store.
    if (fs::exists(path + "-wal", ec)) fs::rename(path + "-wal", aside + "-wal", ec);
    fs::remove(path + "-shm", ec);
    return true;
  }
  return false;
}

// Reads every row; a row that does not hold what its kind says is skipped.
bool LoadRows(sqlite3* db, const std::string& path, std::map<std::string, Prefs::Value>& out) {
  Statement q(db, "SELECT key, kind, value FROM prefs");
  if (!q) {
    Log::Error("prefs: cannot read " + path + ": " + sqlite3_errmsg(db));
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
    auto keyText = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0));
    if (!keyText) continue;
    std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(q.s, 0)));
    int64_t kind = sqlite3_column_int64(q.s, 1);
    int type = sqlite3_column_type(q.s, 2);
    if (kind == static_cast<int>(Prefs::Kind::Int) && type == SQLITE_INTEGER) {
      int64_t v = sqlite3_column_int64(q.s, 2);
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        out[key] = static_cast<int32_t>(v);
        continue;
      }
    } else if (kind == static_cast<int>(Prefs::Kind::Float) && (type == SQLITE_FLOAT || type == SQLITE_NULL)) {
      // SQLite stores NaN as NULL.
      out[key] = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                     : static_cast<float>(sqlite3_column_double(q.s, 2));
      continue;
    } else if (kind == static_cast<int>(Prefs::Kind::String) && type == SQLITE_TEXT) {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 2));
      out[key] = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(q.s, 2)));
      continue;
    }
    Log::Error("prefs: ignoring stored key \"" + key + "\" in " + path + ": value does not match its kind");
  }
  if (rc != SQLITE_DONE) {
    Log::Error("prefs: reading " + path + " stopped: " + sqlite3_errmsg(db));
    return false;
  }
  return true;
}

}  // namespace

std::function<int(Prefs::FaultPoint)> Prefs::testFault;

Prefs::Prefs(const std::string& path) : path_(path) {
  if (!path_.empty()) Open();
  starting_ = false;
}

Prefs::~Prefs() = default;

// Opens (or creates) the file and lays its rows under the cache: a key
// written or deleted since construction keeps its cached state.
void Prefs::Open() {
  db_.reset();
  std::error_code ec;
  fs::path file(path_);
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

  for (int attempt = 0; attempt < 2; ++attempt) {
    auto db = std::make_unique<Db>();
    int rc = sqlite3_open_v2(path_.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string reason;
    OpenOutcome outcome;
    if (rc != SQLITE_OK) {
      reason = db->handle ? sqlite3_errmsg(db->handle) : "out of memory";
      outcome = FromCode(db->handle ? sqlite3_extended_errcode(db->handle) : rc);
    } else {
      outcome = Prepare(db->handle, reason);
    }
    if (outcome == OpenOutcome::Ok && sqlite3_db_readonly(db->handle, "main") == 1) {
      // Opened, but only for reading (a write-protected file): reads work,
      // each Save reports and opens again in case it became writable.
      LayUnderCache(db->handle);
      db_ = std::move(db);
      Report(LogLevel::Error, "prefs: store " + path_ +
                                  " is read-only; progress loaded, but changes cannot be saved (kept in memory)");
      return;
    }
    if (outcome == OpenOutcome::Ok) {
      LayUnderCache(db->handle);
      db_ = std::move(db);
      Report(LogLevel::Info, "prefs: opened " + path_);
      return;
    }
    db.reset();  // close before touching the file

    // Only a regular file that exists can be damaged; a missing directory or
    // a busy lock is not the player's data going bad.
    if (outcome == OpenOutcome::Damaged && attempt == 0 && fs::is_regular_file(file, ec)) {
      std::string aside;
      if (MoveAside(path_, aside)) {
        Report(LogLevel::Error, "prefs: store " + path_ + " is damaged (" + reason + "); moved it to " + aside +
                                    " and starting fresh");
        continue;
      }
      Report(LogLevel::Error, "prefs: store " + path_ + " is damaged (" + reason +
                                  ") and cannot be moved aside; keeping preferences in memory");
      return;
    }
    // The file is untouched. What it holds is still the player's: read it
    // without writing anything (no journal, no lock files) where we can.
    const bool loaded = outcome == OpenOutcome::Unavailable && LoadReadOnly();
    Report(LogLevel::Error, "prefs: cannot open " + path_ + " for saving (" + reason + "); " +
                                (loaded ? "progress loaded read-only, " : "") +
                                "changes kept in memory and saved when it can be written");
    return;
  }
}

void Prefs::LayUnderCache(sqlite3* handle) {
  std::map<std::string, Value> saved;
  LoadRows(handle, path_, saved);
  if (!clearAll_)
    for (auto& [key, value] : saved)
      if (!dirty_.count(key)) cache_[key] = std::move(value);
}

bool Prefs::LoadReadOnly() {
  std::error_code ec;
  if (!fs::is_regular_file(path_, ec)) return false;
  if (testFault && testFault(FaultPoint::ReadOnlyOpen)) return false;
  // mode=ro first (sees a pending log); immutable when even its lock files
  // cannot be made (a read-only folder).
  for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
    std::string uri = "file:";
    for (char c : fs::absolute(path_, ec).string()) {
      if (c == '?' || c == '#' || c == '%') {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
        uri += hex;
      } else {
        uri += c;
      }
    }
    uri += query;
    Db db;
    if (sqlite3_open_v2(uri.c_str(), &db.handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
      continue;
    Statement probe(db.handle, "SELECT key, kind, value FROM prefs LIMIT 0");
    if (!probe) continue;
    LayUnderCache(db.handle);
    return true;
  }
  return false;
}

void Prefs::Report(LogLevel level, const std::string& text) {
  if (starting_) startLog_.push_back({level, text});
  Log::Write(level, text);
}

int32_t Prefs::GetInt(const std::string& key, int32_t def) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return def;
  auto v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

float Prefs::GetFloat(const std::string& key, float def) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return def;
  auto v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string Prefs::GetString(const std::string& key, const std::string& def) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return def;
  auto v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

bool Prefs::HasKey(const std::string& key) const { return cache_.count(key) > 0; }

void Prefs::SetInt(const std::string& key, int32_t v) {
  cache_[key] = v;
  dirty_[key] = false;
}

void Prefs::SetFloat(const std::string& key, float v) {
  cache_[key] = v;
  dirty_[key] = false;
}

void Prefs::SetString(const std::string& key, const std::string& v) {
  cache_[key] = v;
  dirty_[key] = false;
}

void Prefs::DeleteKey(const std::string& key) {
  cache_.erase(key);
  dirty_[key] = true;
}

void Prefs::DeleteAll() {
  cache_.clear();
  dirty_.clear();
  clearAll_ = true;
}

bool Prefs::Save() {
  if (path_.empty()) {
    dirty_.clear();
    clearAll_ = false;
    return true;
  }
  // The file may have become reachable (or writable) since.
  if (!db_ || sqlite3_db_readonly(db_->handle, "main") == 1) Open();
  if (!db_) {
    Log::Error("prefs: cannot save to " + path_ + ": store is not open; changes kept in memory");
    return false;
  }
  if (dirty_.empty() && !clearAll_) return true;

  sqlite3* db = db_->handle;
  Statement put(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)");
  Statement del(db, "DELETE FROM prefs WHERE key = ?1");
  std::string error;
  auto fail = [&](const std::string& what) {
    Log::Error("prefs: save to " + path_ + " failed (" + what + "); changes kept in memory");
    sqlite3_reset(put.s);
    sqlite3_reset(del.s);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  if (!put || !del) return fail(sqlite3_errmsg(db));
  if (!Exec(db, "BEGIN IMMEDIATE", error)) return fail(error);
  if (int injected = testFault ? testFault(FaultPoint::Save) : 0)
    return fail(std::string("simulated: ") + sqlite3_errstr(injected));
  if (clearAll_ && !Exec(db, "DELETE FROM prefs", error)) return fail(error);

  for (auto& [key, deleted] : dirty_) {
    auto it = cache_.find(key);
    sqlite3_stmt* s = deleted || it == cache_.end() ? del.s : put.s;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (s == put.s) {
      const Value& v = it->second;
      sqlite3_bind_int(s, 2, static_cast<int>(v.index()));
      if (auto i = std::get_if<int32_t>(&v)) sqlite3_bind_int64(s, 3, *i);
      else if (auto f = std::get_if<float>(&v)) sqlite3_bind_double(s, 3, *f);
      else {
        auto& str = std::get<std::string>(v);
        sqlite3_bind_text(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
      }
    }
    if (sqlite3_step(s) != SQLITE_DONE) return fail(sqlite3_errmsg(db));
  }
  sqlite3_reset(put.s);
  sqlite3_reset(del.s);
  if (!Exec(db, "COMMIT", error)) return fail(error);

  dirty_.clear();
  clearAll_ = false;
  return true;
}

std::map<std::string, Prefs::Value> Prefs::ReadSaved() const {
  std::map<std::string, Value> out;
  if (db_) LoadRows(db_->handle, path_, out);
  return out;
}

std::string DefaultDataDir() {
  // XDG asks for absolute paths and says to ignore relative ones.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/racer";
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/.local/share/racer";
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return std::string(pw->pw_dir) + "/.local/share/racer";
  return ".local/share/racer";
}

}  // namespace racer
