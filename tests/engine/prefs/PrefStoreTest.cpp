/*
 * Drives a PrefStore against real SQLite files in temporary folders: values are set and flushed,
 * then read through another store on the same path, so the second read depends on what reached the
 * disk. Results are judged through the typed getters, through SQL and raw bytes that bypass the
 * store, and through the lines a ProblemLog gathers. The damage tests first place unusable bytes
 * at the path, then open a store and look for the files it moved aside. Order matters: an inner
 * block usually ends one store before the next opens, and the log is normally created after the
 * setup.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <variant>

#include "engine/prefs/PrefStore.h"
#include "tests/engine/prefs/PrefsTestFiles.h"

using namespace gp;
using namespace gp::test;

namespace {

using Value = std::variant<int, float, std::string>;

// The alternative held by the variant decides which setter and getter an entry goes through, so
// 3.0f is tested as a float although it is whole.
struct Entry {
    std::string key;
    Value value;
};

// get_if gives null for the alternatives not held, so exactly one of the three setters runs for an
// entry.
void Set(PrefStore& store, const Entry& e) {
    if (auto* i = std::get_if<int>(&e.value)) store.SetInt(e.key, *i);
    if (auto* f = std::get_if<float>(&e.value)) store.SetFloat(e.key, *f);
    if (auto* s = std::get_if<std::string>(&e.value)) store.SetString(e.key, *s);
}

// Checks the typed read of the entry's own type, bit for bit for floats.
void ExpectStored(const PrefStore& store, const Entry& e) {
    // The helper is called in loops, so the failing line alone would not tell which entry was
    // wrong.
    SCOPED_TRACE("key \"" + e.key + "\"");
    EXPECT_TRUE(store.HasKey(e.key));
    if (auto* i = std::get_if<int>(&e.value)) {
        // The fallback 12345 differs from the ints in the table, so a missing key or a wrong
        // stored type shows up as a mismatch.
        EXPECT_EQ(store.GetInt(e.key, 12345), *i);
    }
    if (auto* f = std::get_if<float>(&e.value)) {
        // A plain comparison treats -0.0f and 0.0f as equal and would miss a lost sign; their
        // bits, 0x80000000 and 0, differ.
        EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat(e.key, 12345.0f)), std::bit_cast<uint32_t>(*f));
    }
    if (auto* s = std::get_if<std::string>(&e.value)) {
        // With "?" as the fallback, a stored empty string can be told apart from a missing key.
        EXPECT_EQ(store.GetString(e.key, "?"), *s);
    }
}

// The same seed gives the same bytes on each run, so a failure can be repeated. Tests pass
// different seeds where they must tell two contents apart.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// A real store spread over many pages, so that a cut or an overwritten page hits the table.
std::string RealDatabase(const TempDir& dir) {
    const auto file = dir / "source.sqlite3";
    {
        // The inner block ends the store before the file is read and removed.
        PrefStore store(file);
        for (int i = 0; i < 300; ++i) {
            // 300 values of 100 bytes make 30,000 bytes of text, and the keys "key0" to "key299"
            // add 1,690 more, before any row overhead.
            store.SetString("key" + std::to_string(i), std::string(100, static_cast<char>('a' + i % 26)));
        }
        EXPECT_TRUE(store.Flush());
    }
    std::string bytes = ReadBytes(file);
    std::filesystem::remove(file);
    // At least 32,768 bytes must exist, or the cuts at a half and at a third could miss the
    // table's rows. A change to the loop above has to keep this true.
    EXPECT_GE(bytes.size(), 8u * 4096u);
    return bytes;
}

}  // namespace

// Puts type limits, special floats and keys that would break SQL built by pasting text through one
// store. All entries are written before the first is read, so two keys that were confused with
// each other would be noticed.
TEST(PrefStore, EveryTypeRoundTripsAcrossReopenWithAnyKeyText) {
    // Keys must stay distinct, because the row count in the file is later compared with the size
    // of this list. NaN is left out since the store refuses it, which a later test covers.
    const std::vector<Entry> entries = {
        {"int zero", 0},
        {"int min", std::numeric_limits<int>::min()},
        {"int max", std::numeric_limits<int>::max()},
        {"float tenth", 0.1f},
        {"float negative zero", -0.0f},
        {"float whole", 3.0f},
        {"float denormal", std::numeric_limits<float>::denorm_min()},
        {"float max", std::numeric_limits<float>::max()},
        {"float infinity", std::numeric_limits<float>::infinity()},
        {"float minus infinity", -std::numeric_limits<float>::infinity()},
        {"string empty", std::string()},
        {"string sql", std::string("it's \"quoted\"'); DROP TABLE prefs; --")},
        {"string unicode", std::string("glitter \xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\x89\n\t")},
        {"string long", std::string(100000, 'g')},
        {"", 1},
        {"'", 2},
        {"x'); DROP TABLE prefs; --", 3.5f},
        {"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87 \xF0\x9F\x94\x91", std::string("unicode key")},
        {"%_*?[]", 4},
        {std::string(5000, 'k'), 5},
    };
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    {
        PrefStore store(file);
        ASSERT_TRUE(store.IsPersistent());
        for (const Entry& e : entries) Set(store, e);
        // Reads before the flush check the pending values; the same loop after reopening checks
        // what the file returns.
        for (const Entry& e : entries) ExpectStored(store, e);
        ASSERT_TRUE(store.Flush());
    }
    PrefStore reopened(file);
    ASSERT_TRUE(reopened.IsPersistent());
    for (const Entry& e : entries) ExpectStored(reopened, e);

    // The file itself: one row per key, each value stored with its own SQL type.
    EXPECT_EQ(QueryText(file, "SELECT count(*) FROM prefs"), std::to_string(entries.size()));
    // Counts the exceptions, so a single row such as 3.0f kept as the integer 3 under type 'float'
    // would turn the "0" into "1".
    EXPECT_EQ(QueryText(file,
                        "SELECT count(*) FROM prefs WHERE NOT ("
                        "(type = 'int' AND typeof(value) = 'integer') OR "
                        "(type = 'float' AND typeof(value) = 'real') OR "
                        "(type = 'string' AND typeof(value) = 'text'))"),
              "0");
}

// No conversion is attempted between types: "s" holds the text "7", which would parse as a number,
// yet GetInt must still give its default.
TEST(PrefStore, TypedReadOfAnotherTypeReturnsTheDefault) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    // Shared by the live store and the reopened one, so both must give the same answers.
    auto expectMismatchesGiveDefaults = [](const PrefStore& s) {
        EXPECT_EQ(s.GetFloat("i", -1.0f), -1.0f);
        EXPECT_EQ(s.GetString("i", "d"), "d");
        EXPECT_EQ(s.GetInt("f", -1), -1);
        EXPECT_EQ(s.GetString("f", "d"), "d");
        EXPECT_EQ(s.GetInt("s", -1), -1);
        EXPECT_EQ(s.GetFloat("s", -1.0f), -1.0f);
        // A key written again with another type takes that type.
        EXPECT_EQ(s.GetInt("was int", -1), -1);
        EXPECT_EQ(s.GetString("was int"), "now text");
    };
    {
        PrefStore store(file);
        store.SetInt("i", 5);
        store.SetFloat("f", 2.5f);
        store.SetString("s", "7");
        store.SetInt("was int", 1);
        // This puts "was int" into the file as an int, so the second flush has to change the type
        // of an existing row and not just insert a new one.
        ASSERT_TRUE(store.Flush());
        store.SetString("was int", "now text");
        expectMismatchesGiveDefaults(store);
        ASSERT_TRUE(store.Flush());
    }
    PrefStore reopened(file);
    expectMismatchesGiveDefaults(reopened);
}

TEST(PrefStore, DeletesArePersistedByFlush) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    {
        PrefStore store(file);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        ASSERT_TRUE(store.Flush());
        store.DeleteKey("a");
        // Deleting an unknown key must do no harm: the flush that follows still has to succeed.
        store.DeleteKey("never stored");
        EXPECT_FALSE(store.HasKey("a"));
        ASSERT_TRUE(store.Flush());
    }
    {
        PrefStore store(file);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("b"), 2);
        EXPECT_EQ(store.GetInt("c"), 3);
        // Delete all, then new values, in one flush: only the new ones remain.
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("b"));
        // "c" is already in the file as 3. If the flush applied the delete after the new values,
        // "c" and "d" would vanish; if it skipped the delete, "b" would survive.
        store.SetInt("c", 30);
        store.SetString("d", "new");
        ASSERT_TRUE(store.Flush());
    }
    PrefStore store(file);
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetInt("c"), 30);
    EXPECT_EQ(store.GetString("d"), "new");
    // Counting in SQL also finds leftover rows that the getters would not reveal.
    EXPECT_EQ(QueryText(file, "SELECT count(*) FROM prefs"), "2");
}

TEST(PrefStore, ChangesAfterTheLastFlushAreLostOnReopen) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    {
        PrefStore store(file);
        store.SetInt("x", 1);
        store.SetString("z", "kept");
        ASSERT_TRUE(store.Flush());
        // One change of each kind is left pending: an overwrite, a new key and a delete. Ending
        // the store must not write them.
        store.SetInt("x", 2);
        store.SetInt("y", 3);
        store.DeleteKey("z");
    }
    {
        PrefStore store(file);
        EXPECT_EQ(store.GetInt("x"), 1);
        EXPECT_FALSE(store.HasKey("y"));
        EXPECT_EQ(store.GetString("z"), "kept");
        // A pending delete of everything has to be dropped in the same way, as the third store
        // checks.
        store.DeleteAll();
    }
    PrefStore store(file);
    EXPECT_EQ(store.GetInt("x"), 1);
    EXPECT_EQ(store.GetString("z"), "kept");
}

TEST(PrefStore, FailedFlushReportsOnceAndKeepsTheChanges) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    PrefStore store(file);
    store.SetInt("level", 4);

    // Another connection holds the write lock for longer than the store waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once, whereas a plain BEGIN would wait for the first statement
    // and leave the flush free to succeed.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        ProblemLog log;
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Nothing is set again between the two flushes, so the 4 can only come from changes the failed
    // flush kept.
    EXPECT_TRUE(store.Flush());
    // The temporary store reads the file itself, while the first store, still open, could answer
    // from memory.
    EXPECT_EQ(PrefStore(file).GetInt("level"), 4);
}

TEST(PrefStore, RefusesNaNAndStoresEmptyViews) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    {
        PrefStore store(file);
        store.SetFloat("volume", 0.5f);
        ProblemLog log;
        // One refusal hits a key that has a value and the other a new key: the first must keep 0.5
        // and the second must not come into being. Each gives one log line, hence two.
        store.SetFloat("volume", std::numeric_limits<float>::quiet_NaN());
        store.SetFloat("fresh", std::nanf(""));
        EXPECT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(store.GetFloat("volume"), 0.5f);
        EXPECT_FALSE(store.HasKey("fresh"));
        // A default-constructed view has no data pointer at all.
        store.SetString(std::string_view{}, std::string_view{});
        ASSERT_TRUE(store.Flush());
        // Still two lines: storing an empty key with an empty value is allowed and says nothing.
        EXPECT_TRUE(log.Lines().size() == 2u);
    }
    PrefStore store(file);
    EXPECT_EQ(store.GetFloat("volume"), 0.5f);
    EXPECT_TRUE(store.HasKey(""));
    // The fallback "default" would come back if the key were missing, so "" shows that the empty
    // text was really stored.
    EXPECT_EQ(store.GetString("", "default"), "");
}

TEST(PrefStore, JournalModeAndSynchronousAreSetAndTheSaveStaysOneFile) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    PrefStore store(file);
    EXPECT_EQ(store.JournalMode(), "delete");
    EXPECT_EQ(store.Synchronous(), 3);
    store.SetInt("k", 1);
    ASSERT_TRUE(store.Flush());
    // In delete mode SQLite removes the journal when a transaction commits, and a -wal file
    // belongs to WAL mode, so neither may remain beside the store after a flush.
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite3-journal"));
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite3-wal"));
}

// A case sets either make or sql. When sql is given, make is null and must not be called.
struct DamageCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; the real
    // database reaches them as the argument.
    std::string (*make)(const std::string& realDatabase);
    bool withJournal;
    const char* sql = nullptr;  // instead of make: a database of someone else made by this SQL
};

// Builds the database in a folder of its own, so the folder under test holds nothing but the files
// the case puts there.
std::string DatabaseMadeBy(const char* sql) {
    TempDir tmp;
    Exec(tmp / "other.sqlite3", sql);
    return ReadBytes(tmp / "other.sqlite3");
}

TEST(PrefStore, DamagedFileIsMovedAsideUnchangedAndTheStoreStartsEmpty) {
    // The offsets follow SQLite's 100-byte header, which opens with a 16-byte magic string. "not a
    // database!!" is exactly 16 bytes, and the 84 bytes of 0xff fill offsets 16 to 99, so both
    // cases keep the file's length and its remaining content.
    const DamageCase cases[] = {
        {"random garbage", [](const std::string&) { return RandomBytes(8192, 1); }, false},
        {"random garbage with a leftover journal", [](const std::string&) { return RandomBytes(8192, 2); },
         true},
        {"database truncated to half", [](const std::string& db) { return db.substr(0, db.size() / 2); },
         false},
        {"magic overwritten", [](const std::string& db) { return "not a database!!" + db.substr(16); },
         false},
        {"header fields overwritten",
         [](const std::string& db) { return db.substr(0, 16) + std::string(84, '\xff') + db.substr(100); },
         false},
        {"inner pages overwritten",
         [](const std::string& db) {
             std::string d = db;
             // Replaces the middle third without changing the size. For 32,768 bytes that is
             // 10,922 bytes from offset 10,922, which leaves the header intact, so the damage
             // cannot be found by looking at the header alone.
             d.replace(d.size() / 3, d.size() / 3, RandomBytes(d.size() / 3, 3));
             return d;
         },
         false},
        {"prefs table of another shape", nullptr, false, "CREATE TABLE prefs(name, data)"},
        {"another program's database", nullptr, false, "CREATE TABLE other(x); INSERT INTO other VALUES(7)"},
        {"prefs table without its primary key", nullptr, false,
         "CREATE TABLE prefs(key TEXT NOT NULL, type TEXT NOT NULL, value NOT NULL)"},
        {"our table beside another", nullptr, false,
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL); CREATE "
         "TABLE other(x)"},
        {"our table with a trigger", nullptr, false,
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL); CREATE "
         "TRIGGER t AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END"},
    };
    TempDir source;
    const std::string realDatabase = RealDatabase(source);

    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "prefs.sqlite3";
        // Kept in memory as well as written, because the moved file is later compared with it byte
        // by byte.
        const std::string damaged = c.sql ? DatabaseMadeBy(c.sql) : c.make(realDatabase);
        WriteBytes(file, damaged);
        const std::string journal = RandomBytes(3000, 4);
        if (c.withJournal) WriteBytes(dir / "prefs.sqlite3-journal", journal);

        // Must exist before the store, since the damage is found and reported while the store is
        // being constructed.
        ProblemLog log;
        auto store = std::make_unique<PrefStore>(file);
        const auto moved = CorruptFiles(dir.Path());
        // A journal left beside a damaged file has to move with it; staying behind, it would lie
        // next to the fresh database under the name SQLite looks for.
        ASSERT_EQ(moved.size(), c.withJournal ? 2u : 1u);
        // Relies on CorruptFiles listing the database before its journal, whose name is the same
        // with "-journal" added.
        EXPECT_EQ(ReadBytes(moved[0]), damaged);
        if (c.withJournal) {
            EXPECT_EQ(moved[1].string(), moved[0].string() + "-journal");
            EXPECT_EQ(ReadBytes(moved[1]), journal);
        }
        ASSERT_EQ(log.Lines().size(), 1u);
        // The single line has to name both the original path and the new one, so that a user can
        // find the old data.
        EXPECT_NE(log.Lines()[0].find(file.string()), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(moved[0].string()), std::string::npos) << log.Lines()[0];
        EXPECT_EQ(log.Lines()[0].find('\n'), std::string::npos) << log.Lines()[0];

        EXPECT_TRUE(store->IsPersistent());
        // The real database has a "key0", so this also shows that nothing was salvaged from the
        // truncated or overwritten copies.
        EXPECT_FALSE(store->HasKey("key0"));
        store->SetInt("after", 1);
        EXPECT_TRUE(store->Flush());
        // The new store is constructed before the assignment destroys the old one, so for a moment
        // both have the file open.
        store = std::make_unique<PrefStore>(file);
        EXPECT_EQ(store->GetInt("after"), 1);
        EXPECT_EQ(log.Lines().size(), 1u);
        // The replacement file must count as healthy when opened again: no second report and no
        // further moved file.
        EXPECT_EQ(CorruptFiles(dir.Path()).size(), moved.size());
    }
}

TEST(PrefStore, UsableFilesOpenInPlace) {
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path&);
    };
    // A file of zero bytes is a valid empty database to SQLite, so it must be used where it is and
    // not treated as damage.
    const Case cases[] = {
        {"empty file", [](const std::filesystem::path& f) { WriteBytes(f, ""); }},
        {"store written before, reopened",
         [](const std::filesystem::path& f) {
             PrefStore store(f);
             store.SetInt("old", 1);
             store.Flush();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "prefs.sqlite3";
        c.make(file);
        ProblemLog log;
        {
            PrefStore store(file);
            EXPECT_TRUE(store.IsPersistent());
            store.SetInt("k", 9);
            EXPECT_TRUE(store.Flush());
        }
        // The log is still alive here, so the reopening must be silent too.
        EXPECT_EQ(PrefStore(file).GetInt("k"), 9);
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_TRUE(CorruptFiles(dir.Path()).empty());
    }
}

TEST(PrefStore, RepeatedDamageNeverOverwritesAnEarlierCorruptFile) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    const std::string first = RandomBytes(5000, 10), second = RandomBytes(5000, 11);
    WriteBytes(file, first);
    // Opening moves the garbage aside and the flush works on a fresh store. The next write then
    // puts new garbage at the same path, which forces a second move.
    PrefStore(file).Flush();
    WriteBytes(file, second);
    PrefStore(file).Flush();
    const auto moved = CorruptFiles(dir.Path());
    ASSERT_EQ(moved.size(), 2u);
    std::vector<std::string> contents = {ReadBytes(moved[0]), ReadBytes(moved[1])};
    // The names need not tell which damage came first, so both sides are sorted and compared as
    // sets of contents.
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected = {first, second};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);
}

TEST(PrefStore, RowsWhoseValueDoesNotMatchTheirTypeAreIgnoredButKept) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    // Creates the file with its prefs table, which the INSERT below needs.
    PrefStore(file).Flush();
    // 'good' is the control. The huge int is 2 to the power 40, too big for a 32-bit int, and
    // printf builds a string of 16,777,217 characters, one more than 16 MiB. The others hold a
    // value of the wrong SQL type.
    Exec(file,
         "INSERT INTO prefs VALUES('good', 'int', 1), ('text int', 'int', 'abc'), "
         "('huge int', 'int', 1099511627776), ('text float', 'float', 'x'), "
         "('number string', 'string', 5), ('blob string', 'string', x'00ff'), "
         "('huge string', 'string', printf('%.*c', 16777217, 'x'))");
    ProblemLog log;
    {
        PrefStore store(file);
        // Six rows are unusable, yet they are reported together in one line.
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(store.GetInt("good"), 1);
        for (const char* key :
             {"text int", "huge int", "text float", "number string", "blob string", "huge string"}) {
            EXPECT_FALSE(store.HasKey(key)) << key;
        }
        store.SetInt("other", 2);
        // HasKey has just denied this key, but its row is in the file, so the delete must still
        // reach the disk.
        store.DeleteKey("text int");
        // Seven rows were inserted, "other" adds one and the delete takes one away, so seven
        // remain. A flush that rewrote the table from the loaded values would lose the ignored
        // rows.
        ASSERT_TRUE(store.Flush());
    }
    // Only the deleted one is gone from the file.
    EXPECT_EQ(QueryText(file, "SELECT count(*) FROM prefs"), "7");
    EXPECT_EQ(QueryText(file, "SELECT count(*) FROM prefs WHERE key = 'text int'"), "0");
}

TEST(PrefStore, RunsInMemoryWhenTheFileCannotBeCreated) {
    TempDir dir;
    // With an ordinary file where a folder is needed, the path cannot be created even by root, so
    // no permission check is required.
    WriteBytes(dir / "not a folder", "x");
    const auto file = dir.Path() / "not a folder" / "prefs.sqlite3";
    ProblemLog log;
    PrefStore store(file);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(log.Lines().size(), 1u);
    // Without a database these two report an empty mode and -1.
    EXPECT_EQ(store.JournalMode(), "");
    EXPECT_EQ(store.Synchronous(), -1);
    store.SetInt("k", 3);
    EXPECT_EQ(store.GetInt("k"), 3);
    // The flush must return false but stay quiet, since the constructor has already said that
    // nothing will be saved.
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(log.Lines().size(), 1u) << "said once, when it opened";
}

TEST(PrefStore, NoFileInThePlaceOfTheStoreOrItsJournalIsSaidInOneLine) {
    struct Case {
        const char* what;
        // A std::function and not a plain pointer, because the journal case captures the saved
        // helper.
        std::function<void(const std::filesystem::path& file)> make;
        std::string line;
        bool keepsProgress;  // the saved value is read, and the file left as it was
    };
    // Writes a store worth protecting. ASSERT_TRUE needs a function returning void, and on failure
    // it leaves only this lambda, not the test.
    const auto saved = [](const std::filesystem::path& file) {
        PrefStore store(file);
        store.SetInt("level", 12);
        ASSERT_TRUE(store.Flush());
    };
    const std::vector<Case> cases = {
        {"a folder", [](const auto& file) { std::filesystem::create_directory(file); },
         "(it is a folder, not a file); running in memory", false},
        {"a FIFO", [](const auto& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); },
         "(it is a FIFO, not a file); running in memory", false},
        {"/dev/null", [](const auto& file) { std::filesystem::create_symlink("/dev/null", file); },
         "(it is a device, not a file); running in memory", false},
        {"a folder at the journal",
         [&](const auto& file) {
             saved(file);
             std::filesystem::create_directory(file.string() + "-journal");
         },
         "cannot be written (its journal cannot be made: prefs.sqlite3-journal is a folder); the saved game "
         "is "
         "loaded, but nothing is saved this run",
         true},
        {"a folder at the journal of no store",
         [](const auto& file) { std::filesystem::create_directory(file.string() + "-journal"); },
         "(its journal cannot be made: prefs.sqlite3-journal is a folder); running in memory", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto file = dir / "prefs.sqlite3";
        c.make(file);
        // Only a regular file is read: a folder has no bytes to give, and opening a FIFO for
        // reading could block. The check follows the link to /dev/null, which is a device, so that
        // case gets "" too.
        const std::string before = std::filesystem::is_regular_file(file) ? ReadBytes(file) : "";
        // Created after make, so messages from the store that prepared the file would not be
        // counted.
        ProblemLog log;
        {
            PrefStore store(file);
            EXPECT_FALSE(store.IsPersistent());
            // Where a store was saved, 12 is read although writing is impossible; in the other
            // cases the default -1 shows an empty store.
            EXPECT_EQ(store.GetInt("level", -1), c.keepsProgress ? 12 : -1);
            store.SetInt("level", 13);
            EXPECT_FALSE(store.Flush());
            // A second failed flush checks that the problem is not reported again on each try.
            EXPECT_FALSE(store.Flush());
        }
        ASSERT_EQ(log.Lines().size(), 1u) << log.Lines().back();
        EXPECT_NE(log.Lines()[0].find(c.line), std::string::npos) << log.Lines()[0];
        if (c.keepsProgress) {
            EXPECT_EQ(ReadBytes(file), before);
        }
        EXPECT_TRUE(CorruptFiles(dir.Path()).empty());
    }
}

TEST(PrefStore, DamagedFileInAReadOnlyFolderIsLeftAlone) {
    PermissionsHold permissions;
    // When permissions are not enforced the folder would stay writable and the expectations below
    // would not apply.
    if (!permissions.Holds()) GTEST_SKIP() << "root ignores folder permissions";
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    const std::string garbage = RandomBytes(4096, 20);
    WriteBytes(file, garbage);
    // Read and execute allow the folder to be listed and the file opened, but nothing in it can be
    // created or renamed, so the damaged file cannot be moved aside.
    std::filesystem::permissions(dir.Path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ProblemLog log;
    PrefStore store(file);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(ReadBytes(file), garbage);
    EXPECT_TRUE(CorruptFiles(dir.Path()).empty());
    // The store must still work in memory for this run.
    store.SetInt("k", 1);
    EXPECT_EQ(store.GetInt("k"), 1);
}

TEST(PrefStore, ReadOnlyFileLoadsWithOneWarningAndIsNotWritten) {
    PermissionsHold permissions;
    if (!permissions.Holds()) GTEST_SKIP() << "root ignores file permissions";
    TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    {
        PrefStore store(file);
        store.SetInt("level", 12);
        ASSERT_TRUE(store.Flush());
    }
    const std::string before = ReadBytes(file);
    // This replaces the whole permission set, which leaves the owner with read access alone.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    ProblemLog log;
    {
        PrefStore store(file);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("read"), std::string::npos) << log.Lines()[0];
        // IsReadOnly separates this state, where the saved values are loaded, from a run that
        // starts empty in memory.
        EXPECT_TRUE(store.IsReadOnly());
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_EQ(store.GetInt("level"), 12);
        store.SetInt("level", 13);
        EXPECT_FALSE(store.Flush());
        // The new value counts for this run even though the flush failed; the byte comparison
        // below shows that it never reached the file.
        EXPECT_EQ(store.GetInt("level"), 13);
    }
    // Checked after the block so that a message from the store's destruction would be counted as
    // well.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_TRUE(CorruptFiles(dir.Path()).empty());
}
