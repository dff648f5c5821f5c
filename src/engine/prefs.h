// The preferences store: typed keys (32-bit int, float, string), a default on
// every read, writes cached and made durable by an explicit Save().
// SQLite underneath. A key read with another kind than written reads as the
// default. A damaged store file (not a database, or failing its integrity
// check) is moved aside and the game starts fresh; any other failure to open
// (busy, full disk, no permission) leaves the file alone, loads what it can
// read-only, keeps changes in memory and tries again at the next Save().
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "log.h"

struct sqlite3;

namespace racer {

class Prefs {
 public:
  enum class Kind { Int, Float, String };
  using Value = std::variant<int32_t, float, std::string>;

  // path empty: an in-memory store (nothing durable).
  explicit Prefs(const std::string& path);
  ~Prefs();

  int32_t GetInt(const std::string& key, int32_t def = 0) const;
  float GetFloat(const std::string& key, float def = 0) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  bool HasKey(const std::string& key) const;

  void SetInt(const std::string& key, int32_t v);
  void SetFloat(const std::string& key, float v);
  void SetString(const std::string& key, const std::string& v);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Makes every cached write durable in one transaction. False (and a log
  // line) when the store cannot be written; the cache keeps the writes.
  bool Save();

  // Every key as cached now, or as durable in the file.
  const std::map<std::string, Value>& All() const { return cache_; }
  std::map<std::string, Value> ReadSaved() const;

  static Kind KindOf(const Value& v) { return static_cast<Kind>(v.index()); }
  const std::string& path() const { return path_; }
  // What the store said while it was first opened (opened, moved aside,
  // running from memory): written before anyone could listen, so it is kept
  // for whoever starts listening later.
  struct StartLine {
    LogLevel level;
    std::string text;
  };
  const std::vector<StartLine>& startLog() const { return startLog_; }

  // Tests only: a non-zero SQLite code returned here makes that step fail
  // as if SQLite had said so (a full disk, an I/O error).
  enum class FaultPoint { Open, ReadOnlyOpen, Save };
  static std::function<int(FaultPoint)> testFault;

 private:
  struct Db;
  void Open();
  void LayUnderCache(sqlite3* handle);
  bool LoadReadOnly();
  void Report(LogLevel level, const std::string& text);
  std::string path_;
  std::unique_ptr<Db> db_;
  std::map<std::string, Value> cache_;
  std::map<std::string, bool> dirty_;  // key -> deleted?
  bool clearAll_ = false;
  bool starting_ = true;
  std::vector<StartLine> startLog_;
};

// The platform's data directory for the store: $XDG_DATA_HOME/racer or
// ~/.local/share/racer.
std::string DefaultDataDir();

}  // namespace racer
