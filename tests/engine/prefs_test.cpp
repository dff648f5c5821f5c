/*
 * Tests a key-value store that caches writes in memory and puts them into an SQLite file only at
 * Save; ReadSaved shows what the file holds meanwhile. A restart is played by closing one Prefs
 * and opening another on the same path. Further tests damage the file, lock it, take away its
 * folder or inject SQLite error codes. They hold the store to one distinction: a damaged file is
 * moved aside and replaced, while one that merely cannot be opened or written stays as it is and
 * the cached writes wait for the next Save. The last test covers the choice of the data folder.
 */
#include "engine/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/log.h"

namespace fs = std::filesystem;

namespace racer {
namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Together with the process id this gives each test a folder of its own, also when several
    // test processes run at once.
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("racer-prefs-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    // A process id can come round again, so a folder left by an earlier run is cleared first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "prefs.sqlite").string();
    // Many tests provoke errors on purpose. The setting outlasts the test, so TearDown turns it on
    // again.
    Log::SetStderr(false);
    listener_ = Log::AddListener([this](LogLevel level, const std::string& line) {
      // Only errors are kept, so an empty list means no error was logged, not that nothing was.
      if (level == LogLevel::Error) errors_.push_back(line);
    });
  }
  void TearDown() override {
    // The listener holds a pointer to this fixture and must be gone before the fixture is.
    Log::RemoveListener(listener_);
    Log::SetStderr(true);
    fs::remove_all(dir_);
  }

  static void WriteBytes(const std::string& path, const std::string& bytes) {
    // Opening truncates, so the bytes replace the whole file. The temporary stream closes at the
    // end of the statement, before any store looks at the file.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadBytes(const std::string& path) {
    // A missing file reads as an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Builds an SQLite file that is valid but not ours.
  static void MakeDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // This creates the file or opens one that is already there, so the same helper can also add
    // rows to a finished store.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }

  fs::path dir_;
  std::string file_;
  std::vector<std::string> errors_;
  int listener_ = 0;
};

TEST_F(PrefsTest, WritesSurviveARestartOnlyAfterSave) {
  {
    // The closing brace ends this store without a Save, which is as good as a crash for the cached
    // writes.
    Prefs p(file_);
    p.SetInt("Coins", 1200);
    p.SetFloat("Volume", 0.75f);
    p.SetString("Car", "Roadster");
    EXPECT_TRUE(p.ReadSaved().empty());
    // A crash now: nothing was saved.
  }
  {
    Prefs p(file_);
    EXPECT_FALSE(p.HasKey("Coins"));
    EXPECT_EQ(p.GetInt("Coins", -1), -1);
    p.SetInt("Coins", 1200);
    p.SetFloat("Volume", 0.75f);
    p.SetString("Car", "Roadster");
    ASSERT_TRUE(p.Save());
    p.SetInt("Coins", 5);  // unsaved, lost at the next start
    // The cache already says 5 while the file, read on the next line, still says 1200.
    EXPECT_EQ(p.GetInt("Coins"), 5);
    EXPECT_EQ(std::get<int32_t>(p.ReadSaved().at("Coins")), 1200);
  }
  Prefs p(file_);
  EXPECT_EQ(p.GetInt("Coins"), 1200);
  EXPECT_EQ(p.GetFloat("Volume"), 0.75f);
  EXPECT_EQ(p.GetString("Car"), "Roadster");
  EXPECT_EQ(p.All().size(), 3u);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(PrefsTest, ValuesKeepTheirKindAndExactValueAcrossARestart) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The length is given because a plain C string would end at the NUL, after "a".
  const std::string withNul("a\0b", 3);
  {
    Prefs p(file_);
    p.SetInt("min", std::numeric_limits<int32_t>::min());
    p.SetInt("max", std::numeric_limits<int32_t>::max());
    // The smallest positive float: any rounding on the way to the file would turn it into 0 or
    // another value.
    p.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    p.SetFloat("third", 1.0f / 3.0f);
    p.SetFloat("inf", -std::numeric_limits<float>::infinity());
    // SQLite stores a NaN bound as a REAL as NULL, so this is the value most easily lost on the
    // way.
    p.SetFloat("nan", nan);
    p.SetString("empty", "");
    p.SetString("nul", withNul);
    p.SetString("名字", "赛车 🚗");
    ASSERT_TRUE(p.Save());
  }
  Prefs p(file_);
  EXPECT_EQ(p.GetInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(p.GetInt("max"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(p.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(p.GetFloat("third"), 1.0f / 3.0f);
  EXPECT_EQ(p.GetFloat("inf"), -std::numeric_limits<float>::infinity());
  // The default is 1, so a NaN can only have come from the store. It is tested with isnan because
  // NaN is unequal even to itself.
  EXPECT_TRUE(std::isnan(p.GetFloat("nan", 1)));
  EXPECT_TRUE(p.HasKey("empty"));
  // An empty text is a value: it must come back as such and not give way to the default.
  EXPECT_EQ(p.GetString("empty", "default"), "");
  EXPECT_EQ(p.GetString("nul"), withNul);
  EXPECT_EQ(p.GetString("名字"), "赛车 🚗");
  EXPECT_EQ(Prefs::KindOf(p.All().at("third")), Prefs::Kind::Float);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(PrefsTest, ReadingAnotherKindGivesTheDefault) {
  // Values take two ways to the reader, straight from the cache and through the file, and the kind
  // must hold on both.
  for (bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after restart" : "cached");
    // Removes the folder as well; the store has to make it again.
    fs::remove_all(dir_);
    auto p = std::make_unique<Prefs>(file_);
    p->SetInt("i", 7);
    p->SetFloat("f", 2.5f);
    p->SetString("s", "12");
    if (restarted) {
      ASSERT_TRUE(p->Save());
      // The new store is built before the old one is destroyed, so for a moment both have the file
      // open.
      p = std::make_unique<Prefs>(file_);
    }
    EXPECT_EQ(p->GetFloat("i", -1.5f), -1.5f);
    EXPECT_EQ(p->GetString("i", "d"), "d");
    EXPECT_EQ(p->GetInt("f", 9), 9);
    EXPECT_EQ(p->GetString("f", "d"), "d");
    EXPECT_EQ(p->GetInt("s", 9), 9);  // "12" is text, not a number
    EXPECT_EQ(p->GetFloat("s", 0.5f), 0.5f);
    // Asking for the wrong kind gives the default but does not remove the key.
    EXPECT_TRUE(p->HasKey("i") && p->HasKey("f") && p->HasKey("s"));
    // A later write of another kind replaces the kind.
    p->SetString("i", "seven");
    EXPECT_EQ(p->GetInt("i", -1), -1);
    EXPECT_EQ(p->GetString("i"), "seven");
  }
}

TEST_F(PrefsTest, DeletesAreCachedUntilSave) {
  {
    Prefs p(file_);
    p.SetInt("a", 1);
    p.SetInt("b", 2);
    p.SetInt("c", 3);
    ASSERT_TRUE(p.Save());
    p.DeleteKey("a");
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_EQ(p.GetInt("a", -1), -1);
    // The delete sits in the cache, so the file still has all three.
    EXPECT_EQ(p.ReadSaved().size(), 3u);
  }
  {
    Prefs p(file_);
    EXPECT_TRUE(p.HasKey("a"));  // the delete was never saved
    p.DeleteKey("a");
    // Deleting a key that does not exist is no error and does not stop the Save.
    p.DeleteKey("never-written");
    ASSERT_TRUE(p.Save());
    // Three keys less "a"; the one never written changes nothing.
    EXPECT_EQ(p.ReadSaved().size(), 2u);

    p.DeleteAll();
    EXPECT_TRUE(p.All().empty());
    p.SetInt("fresh", 4);  // written after the clear: must survive it
  }
  {
    Prefs p(file_);
    // These are "b" and "c", as the last Save left them.
    EXPECT_EQ(p.All().size(), 2u);  // DeleteAll was not saved either
    p.DeleteAll();
    p.SetInt("fresh", 4);
    ASSERT_TRUE(p.Save());
  }
  Prefs p(file_);
  // One Save carries the clear and the write after it in that order: "b" and "c" are gone, "fresh"
  // is there.
  ASSERT_EQ(p.All().size(), 1u);
  EXPECT_EQ(p.GetInt("fresh"), 4);
}

TEST_F(PrefsTest, ManyKeysInOneSave) {
  constexpr int kKeys = 2000;
  {
    Prefs p(file_);
    for (int i = 0; i < kKeys; ++i) p.SetInt("key" + std::to_string(i), i * 3);
    // The even keys are written a second time, as text. The last write counts, so there are still
    // 2000 keys and not 3000.
    for (int i = 0; i < kKeys; i += 2) p.SetString("key" + std::to_string(i), "s" + std::to_string(i));
    ASSERT_TRUE(p.Save());
  }
  Prefs p(file_);
  auto saved = p.ReadSaved();
  ASSERT_EQ(saved.size(), static_cast<size_t>(kKeys));
  EXPECT_EQ(p.GetString("key1000"), "s1000");
  // An odd key, so the second loop did not touch it and it keeps its number.
  EXPECT_EQ(p.GetInt("key1999"), 1999 * 3);
}

// The cases go from a file SQLite cannot read at all to a sound database with the wrong tables.
// Each must end the same way: one error, the old file set aside, an empty store that works.
TEST_F(PrefsTest, DamagedFileIsMovedAsideAndTheStoreStartsFresh) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
  };
  const std::vector<Case> cases = {
      {"garbage bytes", [](const std::string& f) { WriteBytes(f, std::string(5000, '\x5a') + "not sqlite"); }},
      {"half a store",
       [](const std::string& f) {
         {
           Prefs p(f);
           // 500 texts of 200 bytes are about 100 kB, so the store covers many pages before it is
           // cut.
           for (int i = 0; i < 500; ++i) p.SetString("k" + std::to_string(i), std::string(200, 'x'));
           p.Save();
         }
         // The first 100 bytes are SQLite's file header. With it intact the file looks right at
         // first, and the damage shows only further in.
         WriteBytes(f, ReadBytes(f).substr(0, 100) + std::string(8000, '\xff'));
       }},
      {"another program's database", [](const std::string& f) { MakeDatabase(f, "CREATE TABLE scores(x)"); }},
      {"prefs table with other columns",
       [](const std::string& f) { MakeDatabase(f, "CREATE TABLE prefs(name TEXT, data BLOB)"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    errors_.clear();
    c.damage(file_);
    // Read before the store opens, because opening moves the file away.
    const std::string original = ReadBytes(file_);

    Prefs p(file_);
    EXPECT_TRUE(p.All().empty());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(file_), std::string::npos) << errors_[0];
    // Moved, not rewritten: the file set aside is the damaged one byte for byte.
    EXPECT_EQ(ReadBytes(file_ + ".corrupt-1"), original);

    p.SetInt("after", 1);
    ASSERT_TRUE(p.Save());
    // A second store reads the value from the file, so this does not rest on the cache of the
    // first.
    EXPECT_EQ(Prefs(file_).GetInt("after"), 1);
  }
  // A second damaged file does not overwrite the first one set aside.
  WriteBytes(file_, "garbage again, longer than a header would be.........................................");
  // The last case of the loop left its ".corrupt-1" in the folder, so this file has to take the
  // next number.
  Prefs p(file_);
  EXPECT_TRUE(fs::exists(file_ + ".corrupt-1"));
  EXPECT_TRUE(fs::exists(file_ + ".corrupt-2"));
  EXPECT_TRUE(p.All().empty());
}

TEST_F(PrefsTest, RowsThatDoNotMatchTheirKindAreSkipped) {
  {
    Prefs p(file_);
    p.SetInt("good", 3);
    ASSERT_TRUE(p.Save());
  }
  // Each row is key, kind, value. The first has text where kind 0 wants a number, the second
  // exceeds the int32 limit of 2147483647, the third has a kind the store does not know.
  MakeDatabase(file_,
               "INSERT INTO prefs VALUES('text-as-int', 0, 'abc');"
               "INSERT INTO prefs VALUES('too-big', 0, 9000000000);"
               "INSERT INTO prefs VALUES('unknown-kind', 7, 1)");
  Prefs p(file_);
  EXPECT_EQ(p.All().size(), 1u);
  EXPECT_EQ(p.GetInt("good"), 3);
  // The value is dropped, not cut down to 32 bits, so the key gives the default.
  EXPECT_EQ(p.GetInt("too-big", -1), -1);
  // One line for each bad row.
  EXPECT_EQ(errors_.size(), 3u);
  EXPECT_FALSE(fs::exists(file_ + ".corrupt-1"));  // the rest of the store is fine
}

TEST_F(PrefsTest, SaveThatCannotWriteKeepsTheCachedWrites) {
  Prefs p(file_);
  p.SetInt("Coins", 10);
  ASSERT_TRUE(p.Save());

  // Another connection holds the write lock longer than Save waits.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  // An exclusive transaction keeps other connections from writing until the rollback below.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  p.SetInt("Coins", 20);
  p.DeleteKey("Gone");
  EXPECT_FALSE(p.Save());
  // The failed Save reports once, however long it waited for the lock.
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_EQ(p.GetInt("Coins"), 20);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // The file still holds the earlier value: the failed Save left no part of its writes behind.
  EXPECT_EQ(std::get<int32_t>(p.ReadSaved().at("Coins")), 10);
  ASSERT_TRUE(p.Save());  // the failed writes were kept and go out now
  EXPECT_EQ(Prefs(file_).GetInt("Coins"), 20);
}

// A path that leads through a regular file cannot be opened by anyone, root included, so this
// works where taking away permissions would not.
TEST_F(PrefsTest, UnreachableFileKeepsWritesInMemoryUntilItCanBeCreated) {
  // A regular file where the data directory should be.
  const std::string blocker = (dir_ / "data").string();
  WriteBytes(blocker, "x");
  const std::string file = blocker + "/prefs.sqlite";

  Prefs p(file);
  // The constructor reports the trouble but still yields a store that takes writes.
  EXPECT_FALSE(errors_.empty());
  p.SetString("Name", "Ana");
  EXPECT_FALSE(p.Save());
  EXPECT_EQ(p.GetString("Name"), "Ana");
  EXPECT_TRUE(fs::exists(blocker));  // not mistaken for a damaged store

  // Meanwhile a store appears there; its keys join ours, ours win.
  fs::remove(blocker);
  {
    Prefs other(file);
    other.SetString("Name", "Old");
    other.SetInt("Laps", 3);
    ASSERT_TRUE(other.Save());
  }
  // This Save opens the file the other store has made, writes Name over "Old" and takes Laps into
  // its own cache.
  ASSERT_TRUE(p.Save());
  EXPECT_EQ(p.GetInt("Laps"), 3);
  // Read through a new store, to show that the joined keys are in the file and not just in the
  // memory of the first.
  Prefs reopened(file);
  EXPECT_EQ(reopened.GetString("Name"), "Ana");
  EXPECT_EQ(reopened.GetInt("Laps"), 3);
}

// A store holding Coins=10, saved and closed.
void SeedStore(const std::string& file) {
  Prefs p(file);
  p.SetInt("Coins", 10);
  ASSERT_TRUE(p.Save());
}

// Installs a fault for one scope. The function gets the point reached and returns an SQLite code
// to fail with, or 0 to go on. The hook is static, so it reaches every Prefs in the process, and
// scopes must not be nested: the inner one would clear the outer one's hook when it ends.
struct FaultScope {
  explicit FaultScope(std::function<int(Prefs::FaultPoint)> f) { Prefs::testFault = std::move(f); }
  // Cleared in the destructor so that a failed ASSERT, which returns early, does not leave the
  // fault to later tests.
  ~FaultScope() { Prefs::testFault = nullptr; }
};

TEST_F(PrefsTest, OpenErrorsThatAreNotDamageLeaveTheFileAloneAndRetryAtTheNextSave) {
  struct Case {
    const char* name;
    int code;
  };
  // A full disk (the shared-memory file cannot grow), no permission, a busy or failing disk.
  const Case cases[] = {{"full disk", SQLITE_IOERR_SHMSIZE},
                        {"permission", SQLITE_CANTOPEN},
                        {"locked", SQLITE_BUSY},
                        {"I/O error", SQLITE_IOERR_READ},
                        {"no room", SQLITE_FULL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Seeded before the fault is set, as the store made here has to open normally.
    SeedStore(file_);
    const std::string original = ReadBytes(file_);
    errors_.clear();
    bool failing = true;
    // Takes "failing" by reference, so setting it to false further down ends the fault without a
    // new scope.
    FaultScope fault([&](Prefs::FaultPoint at) { return failing && at == Prefs::FaultPoint::Open ? c.code : 0; });

    Prefs p(file_);
    EXPECT_EQ(p.GetInt("Coins"), 10);  // loaded read-only
    EXPECT_FALSE(fs::exists(file_ + ".corrupt-1"));
    // Not a byte changed: an error of this sort says nothing about the content, and moving the
    // file would cost the player the progress.
    EXPECT_EQ(ReadBytes(file_), original);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("progress loaded read-only"), std::string::npos) << errors_[0];

    p.SetInt("Coins", 25);
    // Save tries to open the file again, meets the same fault and keeps the 25 for later.
    EXPECT_FALSE(p.Save());
    EXPECT_EQ(ReadBytes(file_), original);
    failing = false;  // the disk has room again
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(Prefs(file_).GetInt("Coins"), 25);
  }
}

TEST_F(PrefsTest, AFullDiskAtSaveKeepsEveryWriteForTheNextSave) {
  SeedStore(file_);
  int fullFor = 2;
  FaultScope fault([&](Prefs::FaultPoint at) {
    // Each failing Save uses up one of the two: the count goes down and the comma passes on
    // SQLITE_FULL. The third Save finds 0 and goes through.
    return at == Prefs::FaultPoint::Save && fullFor > 0 ? (--fullFor, SQLITE_FULL) : 0;
  });
  Prefs p(file_);
  p.SetInt("Coins", 30);
  EXPECT_FALSE(p.Save());
  p.SetString("Name", "Ana");
  EXPECT_FALSE(p.Save());
  EXPECT_EQ(std::get<int32_t>(p.ReadSaved().at("Coins")), 10);  // the file still holds the last good save
  // Carries the writes of both failed saves, the number from the first and the name added before
  // the second.
  ASSERT_TRUE(p.Save());
  Prefs reopened(file_);
  EXPECT_EQ(reopened.GetInt("Coins"), 30);
  EXPECT_EQ(reopened.GetString("Name"), "Ana");
}

TEST_F(PrefsTest, ReadOnlyDataFolderLoadsTheProgressAndSaysItCannotBeSaved) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes through any permission";
  SeedStore(file_);
  // Without write permission on the folder its files can still be read, but none can be created or
  // removed in it.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  errors_.clear();
  {
    Prefs p(file_);
    EXPECT_EQ(p.GetInt("Coins"), 10);
    EXPECT_FALSE(errors_.empty());
    p.SetInt("Coins", 11);
    EXPECT_FALSE(p.Save());
    // The failed Save does not take the new value back; it lasts as long as this store.
    EXPECT_EQ(p.GetInt("Coins"), 11);
  }
  // Given back after the store has closed, and needed by TearDown too, which could not empty the
  // folder otherwise.
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(file_ + ".corrupt-1"));
  // The 11 never reached the file, so the next start has the 10 again.
  EXPECT_EQ(Prefs(file_).GetInt("Coins"), 10);
}

TEST_F(PrefsTest, WhatTheStoreSaidAtStartIsKeptForLaterListeners) {
  // A damaged file makes the start say two things in order: an error that it was moved, then that
  // a store was opened.
  WriteBytes(file_, std::string(5000, '\x5a'));
  Prefs p(file_);
  ASSERT_EQ(p.startLog().size(), 2u);
  EXPECT_EQ(p.startLog()[0].level, LogLevel::Error);
  EXPECT_NE(p.startLog()[0].text.find("moved it to"), std::string::npos);
  EXPECT_EQ(p.startLog()[1].level, LogLevel::Info);
  EXPECT_NE(p.startLog()[1].text.find("opened"), std::string::npos);
  p.SetInt("x", 1);
  ASSERT_TRUE(p.Save());
  // A later Save adds nothing, so the list does not grow while the program runs.
  EXPECT_EQ(p.startLog().size(), 2u);  // only the start is kept
}

TEST_F(PrefsTest, MissingDataDirectoryIsCreated) {
  // Two levels are missing, so creating just the last folder would not be enough.
  const std::string file = (dir_ / "a" / "b" / "prefs.sqlite").string();
  Prefs p(file);
  p.SetInt("x", 1);
  ASSERT_TRUE(p.Save());
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(PrefsTest, InMemoryStoreKeepsNothingDurable) {
  const auto before = fs::current_path();
  Prefs p("");
  p.SetInt("a", 1);
  p.SetString("b", "two");
  // Save reports success although there is no file to write, so callers need no special case.
  EXPECT_TRUE(p.Save());
  EXPECT_EQ(p.GetInt("a"), 1);
  EXPECT_EQ(p.GetString("b"), "two");
  EXPECT_TRUE(p.ReadSaved().empty());
  p.DeleteAll();
  EXPECT_FALSE(p.HasKey("a"));
  EXPECT_TRUE(p.path().empty());
  // Looks in the working directory, where a store that fell back to a relative file name would
  // have left one.
  EXPECT_FALSE(fs::exists(before / "prefs.sqlite"));
  EXPECT_TRUE(errors_.empty());
}

TEST(DefaultDataDirTest, FollowsXdgThenHome) {
  // Copies the text, because setenv may invalidate the pointer getenv returned. An unset variable
  // stays apart from an empty one, so that each can be put back as it was.
  auto saved = [](const char* n) -> std::optional<std::string> {
    const char* v = std::getenv(n);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  // Read before the first setenv, or the test's own values would be taken for the real ones.
  const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");

  setenv("HOME", "/home/player", 1);
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(DefaultDataDir(), "/data/xdg/racer");
  setenv("XDG_DATA_HOME", "relative/dir", 1);  // ignored, as XDG says
  EXPECT_EQ(DefaultDataDir(), "/home/player/.local/share/racer");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultDataDir(), "/home/player/.local/share/racer");

  auto restore = [](const char* n, const std::optional<std::string>& v) {
    if (v) setenv(n, v->c_str(), 1);
    else unsetenv(n);
  };
  // The environment belongs to the whole process. The checks above are all EXPECT, which do not
  // return early, so these lines are reached even when one fails.
  restore("XDG_DATA_HOME", xdg);
  restore("HOME", home);
}

}  // namespace
}  // namespace racer
