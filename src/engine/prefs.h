// The preferences store: typed keys (32-bit int, float, string), a default on
// every read, writes cached and made durable by an explicit Save().
// SQLite underneath. A key read with another kind than written reads as the
// default. A damaged store file is moved aside and the game starts fresh.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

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

 private:
  struct Db;
  void Open();
  std::string path_;
  std::unique_ptr<Db> db_;
  std::map<std::string, Value> cache_;
  std::map<std::string, bool> dirty_;  // key -> deleted?
  bool clearAll_ = false;
};

// The platform's data directory for the store: $XDG_DATA_HOME/racer or
// ~/.local/share/racer.
std::string DefaultDataDir();

}  // namespace racer
