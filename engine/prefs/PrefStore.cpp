#include "engine/prefs/PrefStore.h"

#include <sqlite3.h>

#include <cctype>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <limits>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Numbers.h"

namespace gp {
namespace {

constexpr const char* CREATE_TABLE_SQL =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int','float','string')), value NOT NULL)";
constexpr const char* UPSERT_SQL =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* DELETE_SQL = "DELETE FROM prefs WHERE key = ?1";

// Another instance of the game may hold the lock for the length of one flush.
constexpr int BUSY_TIMEOUT_MS = 1000;
constexpr std::string_view SQLITE_MAGIC{"SQLite format 3\0", 16};
// Files that belong to the database and travel with it when it is moved aside.
constexpr const char* JOURNAL_SUFFIXES[] = {"-journal", "-wal"};

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int PrepareResult() const { return m_rc; }
    sqlite3_stmt* Get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

// SQLite's integrity report spans lines; the log takes one line per message.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

// What SQLite says about a failed call: its message for the connection, or for the code when the
// connection holds none (a later call may have reset it).
std::string Message(sqlite3* db, int rc) {
    if (db && sqlite3_errcode(db) != SQLITE_OK) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// Runs one statement to completion; the first column of its first row goes to `firstValue`.
int Run(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    Statement st(db, sql);
    if (st.PrepareResult() != SQLITE_OK) return st.PrepareResult();
    bool first = true;
    for (;;) {
        int rc = sqlite3_step(st.Get());
        if (rc == SQLITE_DONE) return SQLITE_OK;
        if (rc != SQLITE_ROW) return rc;
        if (first && firstValue) {
            const unsigned char* text = sqlite3_column_text(st.Get(), 0);
            *firstValue = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
}

// sqlite3_bind_text treats a null pointer as SQL NULL, which an empty string_view may carry.
int BindText(sqlite3_stmt* st, int index, std::string_view text) {
    return sqlite3_bind_text64(st, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

// The whole text, embedded NULs included.
std::string ColumnString(sqlite3_stmt* st, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    if (!text) return std::string();
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
}

// Damaged when the file has bytes that do not start like a database. SQLite would only notice
// after it had played back a leftover journal into the file, so this looks first.
bool HasForeignHeader(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size == 0) return false;
    std::ifstream in(file, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    if (in.gcount() <= 0) return false;  // unreadable: let SQLite report why
    return std::string_view(header, static_cast<std::size_t>(in.gcount())) != SQLITE_MAGIC;
}

// What is at `path` when it cannot hold a database ("" for a regular file or nothing at all):
// SQLite would fail on a folder with a vague message, read a FIFO or device as an empty file, and
// "save" into /dev/null.
std::string NotAFile(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return "";
    if (std::filesystem::is_directory(status)) return "a folder";
    if (std::filesystem::is_fifo(status)) return "a FIFO";
    if (std::filesystem::is_character_file(status) || std::filesystem::is_block_file(status))
        return "a device";
    return "something other than a file";
}

// The URI that opens `file` as immutable: read without locks and without looking for a journal.
std::string ImmutableUri(const std::filesystem::path& file) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : file.string()) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '%' || c == '?' || c == '#' || b < 0x21 || b >= 0x7F) {
            uri += '%';
            uri += HEX[b >> 4];
            uri += HEX[b & 15];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

bool AnyExists(const std::filesystem::path& base) {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(base, ec))) return true;
    for (const char* suffix : JOURNAL_SUFFIXES) {
        auto p = base;
        p += suffix;
        if (std::filesystem::exists(std::filesystem::symlink_status(p, ec))) return true;
    }
    return false;
}

std::filesystem::path CorruptPath(const std::filesystem::path& file) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    auto base = file;
    base += ".corrupt-";
    base += stamp;
    auto candidate = base;
    for (int n = 2; AnyExists(candidate); ++n) {
        candidate = base;
        candidate += '-';
        candidate += std::to_string(n);
    }
    return candidate;
}

}  // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(std::filesystem::path file) : m_file(std::move(file)), m_meantToPersist(true) {
    std::string reason;
    switch (TryOpen(reason)) {
        case OpenResult::OPENED:
            if (m_readOnly) {
                Log::Warning(Str("prefs: ", m_file.string(),
                                 m_readOnlyReason.empty() ? " may only be read"
                                                          : " cannot be written (" + m_readOnlyReason + ")",
                                 "; the saved game is loaded, but nothing is saved this run"));
            }
            break;
        case OpenResult::DAMAGED:
            MoveAsideAndStartEmpty(reason);
            break;
        case OpenResult::UNAVAILABLE:
            CloseDatabase();
            m_readOnlyReason.clear();
            Log::Error(Str("prefs: cannot open ", m_file.string(), " (", reason,
                           "); running in memory, nothing will be saved"));
            break;
    }
}

PrefStore::~PrefStore() { CloseDatabase(); }

PrefStore::OpenResult PrefStore::TryOpen(std::string& reason) {
    m_values.clear();
    m_readOnly = false;
    m_readOnlyReason.clear();
    if (const std::string what = NotAFile(m_file); !what.empty()) {
        reason = "it is " + what + ", not a file";
        return OpenResult::UNAVAILABLE;
    }
    if (HasForeignHeader(m_file)) {
        reason = "not an SQLite database";
        return OpenResult::DAMAGED;
    }
    // A journal that cannot be a file (a folder in its place) makes every write fail, and SQLite
    // refuses even to read while it is there. No flush can have been cut short with it in place, so
    // the file itself is whole: it is read as it is, and nothing is written.
    std::filesystem::path blocked;
    for (const char* suffix : JOURNAL_SUFFIXES) {
        auto journal = m_file;
        journal += suffix;
        if (const std::string what = NotAFile(journal); !what.empty()) {
            blocked = journal;
            m_readOnlyReason = "its journal cannot be made: " + journal.filename().string() + " is " + what;
            break;
        }
    }
    int rc = SQLITE_OK;
    if (!blocked.empty()) {
        std::error_code ec;
        if (!std::filesystem::exists(m_file, ec)) {
            reason = m_readOnlyReason;
            return OpenResult::UNAVAILABLE;
        }
        rc = sqlite3_open_v2(ImmutableUri(m_file).c_str(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                             nullptr);
    } else {
        rc = sqlite3_open_v2(m_file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    if (rc != SQLITE_OK) {
        reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        return OpenResult::UNAVAILABLE;
    }
    // SQLite opens a file the process may not write for reading only.
    m_readOnly = !blocked.empty() || sqlite3_db_readonly(m_db, "main") == 1;
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, BUSY_TIMEOUT_MS);

    auto failed = [&](int code) {
        reason = Message(m_db, code);
        return IsDamage(code) ? OpenResult::DAMAGED : OpenResult::UNAVAILABLE;
    };
    // A rollback journal keeps the save one self-contained file between flushes, and switching
    // to it never writes to the file (entering WAL would rewrite the header of a file we have
    // not checked yet). From FULL up the journal reaches the disk before the file changes and the
    // file before the journal goes, so no crash or power loss leaves half a flush. Deleting the
    // journal is the commit itself; only EXTRA also syncs the folder after that, so a power loss
    // just after Flush returns cannot bring the journal back and undo the flush on next open.
    if (!m_readOnly) {
        std::string mode;
        if ((rc = Run(m_db, "PRAGMA journal_mode=DELETE", &mode)) != SQLITE_OK) return failed(rc);
        if (mode != "delete") {
            reason = "journal mode stays " + mode;
            return OpenResult::UNAVAILABLE;
        }
        if ((rc = Run(m_db, "PRAGMA synchronous=EXTRA")) != SQLITE_OK) return failed(rc);
    }

    std::string check;
    if ((rc = Run(m_db, "PRAGMA integrity_check(1)", &check)) != SQLITE_OK) return failed(rc);
    if (check != "ok") {
        reason = "integrity check: " + OneLine(check);
        return OpenResult::DAMAGED;
    }
    bool empty = false;
    if (const OpenResult schema = CheckSchema(reason, &empty); schema != OpenResult::OPENED) return schema;
    if (empty) {
        // A new store. Read-only, there is nothing to load and nothing will be written.
        if (m_readOnly) return OpenResult::OPENED;
        if ((rc = Run(m_db, CREATE_TABLE_SQL)) != SQLITE_OK) return failed(rc);
        return OpenResult::OPENED;
    }
    return LoadRows(reason);
}

// Ours is exactly the prefs table (with its key index) or nothing at all. Anything else means the
// file belongs to someone else, or a flush into it could fail or do more than we ask.
PrefStore::OpenResult PrefStore::CheckSchema(std::string& reason, bool* empty) {
    const auto failed = [&](int rc) {
        reason = Message(m_db, rc);
        return IsDamage(rc) ? OpenResult::DAMAGED : OpenResult::UNAVAILABLE;
    };
    const auto foreign = [&](std::string why) {
        reason = "not a preference store: " + why;
        return OpenResult::DAMAGED;
    };
    int entries = 0;
    bool table = false;
    {
        Statement st(m_db, "SELECT type, name FROM sqlite_master");
        if (st.PrepareResult() != SQLITE_OK) return failed(st.PrepareResult());
        for (;;) {
            const int rc = sqlite3_step(st.Get());
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) return failed(rc);
            ++entries;
            const std::string type = ColumnString(st.Get(), 0);
            const std::string name = ColumnString(st.Get(), 1);
            if (type == "table" && name == "prefs") {
                table = true;
            } else if (!(type == "index" && name == "sqlite_autoindex_prefs_1")) {
                return foreign("it holds the " + type + " \"" + OneLine(name) + "\"");
            }
        }
    }
    *empty = entries == 0;
    if (*empty) return OpenResult::OPENED;
    if (!table) return foreign("it has no prefs table");
    // Column by column: name, declared type, NOT NULL, position in the primary key.
    struct Column {
        const char* name;
        const char* type;
        int notNull;
        int pk;
    };
    static constexpr Column OURS[] = {{"key", "TEXT", 1, 1}, {"type", "TEXT", 1, 0}, {"value", "", 1, 0}};
    Statement info(m_db, "PRAGMA table_info(prefs)");
    if (info.PrepareResult() != SQLITE_OK) return failed(info.PrepareResult());
    std::size_t n = 0;
    for (;;) {
        const int rc = sqlite3_step(info.Get());
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) return failed(rc);
        sqlite3_stmt* row = info.Get();
        std::string type = ColumnString(row, 2);
        for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (n >= std::size(OURS) || ColumnString(row, 1) != OURS[n].name || type != OURS[n].type ||
            sqlite3_column_int(row, 3) != OURS[n].notNull || sqlite3_column_int(row, 5) != OURS[n].pk) {
            return foreign("its prefs table has another shape");
        }
        ++n;
    }
    if (n != std::size(OURS)) return foreign("its prefs table has another shape");
    return OpenResult::OPENED;
}

PrefStore::OpenResult PrefStore::LoadRows(std::string& reason) {
    Statement st(m_db, "SELECT key, type, value FROM prefs");
    if (int rc = st.PrepareResult(); rc != SQLITE_OK) {
        reason = Message(m_db, rc);
        return IsDamage(rc) ? OpenResult::DAMAGED : OpenResult::UNAVAILABLE;
    }
    int skipped = 0;
    for (;;) {
        const int rc = sqlite3_step(st.Get());
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            reason = Message(m_db, rc);
            m_values.clear();
            return IsDamage(rc) ? OpenResult::DAMAGED : OpenResult::UNAVAILABLE;
        }
        sqlite3_stmt* row = st.Get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT ||
            static_cast<std::size_t>(sqlite3_column_bytes(row, 0)) > MAX_TEXT_BYTES) {
            ++skipped;
            continue;
        }
        std::string key = ColumnString(row, 0);
        const unsigned char* typeText = sqlite3_column_text(row, 1);
        const std::string_view type = typeText ? reinterpret_cast<const char*>(typeText) : "";
        const int valueType = sqlite3_column_type(row, 2);
        if (type == "int" && valueType == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(row, 2);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                m_values[std::move(key)] = static_cast<int>(v);
                continue;
            }
        } else if (type == "float" && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
            const double v = sqlite3_column_double(row, 2);
            if (!std::isfinite(v) || std::fabs(v) <= FLT_MAX) {
                m_values[std::move(key)] = static_cast<float>(v);
                continue;
            }
        } else if (type == "string" && valueType == SQLITE_TEXT &&
                   static_cast<std::size_t>(sqlite3_column_bytes(row, 2)) <= MAX_TEXT_BYTES) {
            m_values[std::move(key)] = ColumnString(row, 2);
            continue;
        }
        ++skipped;
    }
    if (skipped > 0) {
        // They stay in the file untouched until their key is written, deleted or all are cleared.
        Log::Warning(Str("prefs: ignored ", skipped, " entries of ", m_file.string(),
                         " whose value does not match their type or whose key or text is larger than ",
                         MAX_TEXT_BYTES, " bytes"));
    }
    return OpenResult::OPENED;
}

void PrefStore::MoveAsideAndStartEmpty(const std::string& reason) {
    CloseDatabase();
    m_values.clear();
    const std::filesystem::path target = CorruptPath(m_file);

    // Journals go first: one left beside the new, empty file would be played back into it.
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moved;
    std::error_code ec;
    for (const char* suffix : JOURNAL_SUFFIXES) {
        auto from = m_file, to = target;
        from += suffix;
        to += suffix;
        std::error_code missing;
        if (!std::filesystem::exists(std::filesystem::symlink_status(from, missing))) continue;
        std::filesystem::rename(from, to, ec);
        if (ec) break;
        moved.emplace_back(from, to);
    }
    if (!ec) std::filesystem::rename(m_file, target, ec);
    if (ec) {
        std::error_code ignored;
        for (auto& [from, to] : moved) std::filesystem::rename(to, from, ignored);
        Log::Error(Str("prefs: ", m_file.string(), " is damaged (", reason, ") and cannot be moved aside to ",
                       target.string(), " (", ec.message(), "); running in memory, nothing will be saved"));
        return;
    }
    Log::Warning(Str("prefs: ", m_file.string(), " is damaged (", reason, "); moved it aside to ",
                     target.string(), " and started empty"));

    std::string createReason;
    if (TryOpen(createReason) != OpenResult::OPENED) {
        CloseDatabase();
        m_values.clear();
        Log::Error(Str("prefs: cannot create ", m_file.string(), " (", createReason,
                       "); running in memory, nothing will be saved"));
    }
}

void PrefStore::CloseDatabase() {
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool PrefStore::HasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

std::vector<std::string> PrefStore::KeysStartingWith(std::string_view prefix) const {
    std::vector<std::string> keys;
    for (auto it = m_values.lower_bound(prefix); it != m_values.end() && it->first.starts_with(prefix);
         ++it) {
        keys.push_back(it->first);
    }
    return keys;
}

void PrefStore::ForEachEntry(const EntryVisitor& visit) const {
    for (const auto& [key, value] : m_values) {
        if (const int* i = std::get_if<int>(&value)) {
            visit(key, "int", std::string_view(reinterpret_cast<const char*>(i), sizeof *i));
        } else if (const float* f = std::get_if<float>(&value)) {
            visit(key, "float", std::string_view(reinterpret_cast<const char*>(f), sizeof *f));
        } else {
            visit(key, "string", std::get<std::string>(value));
        }
    }
}

int PrefStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void PrefStore::MarkChanged(std::string_view key) {
    if (m_changed.find(key) == m_changed.end()) m_changed.emplace(key);
}

void PrefStore::Put(std::string_view key, Value value) {
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        m_values.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    MarkChanged(key);
}

void PrefStore::SetInt(std::string_view key, int value) { Put(key, value); }

void PrefStore::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        Log::Error(Str("prefs: refused to store NaN under \"", OneLine(std::string(key)), "\""));
        return;
    }
    Put(key, value);
}

void PrefStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

void PrefStore::DeleteKey(std::string_view key) {
    auto it = m_values.find(key);
    if (it != m_values.end()) m_values.erase(it);
    // Marked even when absent, so a row that was ignored at open goes as well.
    MarkChanged(key);
}

void PrefStore::CopyKey(std::string_view from, std::string_view to) {
    auto it = m_values.find(from);
    if (it == m_values.end()) return;
    Value copy = it->second;
    Put(to, std::move(copy));
}

void PrefStore::DeleteAll() {
    m_values.clear();
    m_changed.clear();
    m_clearAll = true;
}

bool PrefStore::Flush() {
    if (!m_db) {
        if (!m_meantToPersist) {
            m_changed.clear();
            m_clearAll = false;
            return true;
        }
        // Said once, when it opened.
        return false;
    }
    if (m_changed.empty() && !m_clearAll) return true;
    if (m_readOnly) return false;
    std::string error;
    if (!WriteChanges(error)) {
        if (!sqlite3_get_autocommit(m_db)) {
            if (const int rc = sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
                error += "; the rollback failed too: " + Message(m_db, rc);
            }
        }
        Log::Error(Str("prefs: flush to ", m_file.string(), " failed (", error,
                       "); the changes are kept for the next flush"));
        return false;
    }
    m_changed.clear();
    m_clearAll = false;
    return true;
}

bool PrefStore::WriteChanges(std::string& error) {
    // Every call is checked and reported at once, so the message is about the call that failed.
    int rc = SQLITE_OK;
    auto fail = [&](const std::string& key = {}) {
        error = Message(m_db, rc);
        if (!key.empty()) error += " (writing \"" + ShortText(key) + "\")";
        return false;
    };
    // IMMEDIATE takes the write lock up front, so a busy database fails here and not half-way.
    if ((rc = Run(m_db, "BEGIN IMMEDIATE")) != SQLITE_OK) return fail();
    if (m_clearAll && (rc = Run(m_db, "DELETE FROM prefs")) != SQLITE_OK) return fail();

    Statement upsert(m_db, UPSERT_SQL);
    if ((rc = upsert.PrepareResult()) != SQLITE_OK) return fail();
    Statement remove(m_db, DELETE_SQL);
    if ((rc = remove.PrepareResult()) != SQLITE_OK) return fail();
    for (const std::string& key : m_changed) {
        auto it = m_values.find(key);
        sqlite3_stmt* st = nullptr;
        if (it != m_values.end()) {
            st = upsert.Get();
            if ((rc = BindText(st, 1, key)) != SQLITE_OK) return fail(key);
            if (const int* i = std::get_if<int>(&it->second)) {
                if ((rc = sqlite3_bind_text(st, 2, "int", -1, SQLITE_STATIC)) != SQLITE_OK) return fail(key);
                if ((rc = sqlite3_bind_int(st, 3, *i)) != SQLITE_OK) return fail(key);
            } else if (const float* f = std::get_if<float>(&it->second)) {
                if ((rc = sqlite3_bind_text(st, 2, "float", -1, SQLITE_STATIC)) != SQLITE_OK)
                    return fail(key);
                if ((rc = sqlite3_bind_double(st, 3, static_cast<double>(*f))) != SQLITE_OK) return fail(key);
            } else {
                if ((rc = sqlite3_bind_text(st, 2, "string", -1, SQLITE_STATIC)) != SQLITE_OK)
                    return fail(key);
                if ((rc = BindText(st, 3, std::get<std::string>(it->second))) != SQLITE_OK) return fail(key);
            }
        } else if (!m_clearAll) {
            st = remove.Get();
            if ((rc = BindText(st, 1, key)) != SQLITE_OK) return fail(key);
        } else {
            continue;
        }
        if ((rc = sqlite3_step(st)) != SQLITE_DONE) return fail(key);
        if ((rc = sqlite3_reset(st)) != SQLITE_OK) return fail(key);
        sqlite3_clear_bindings(st);
    }
    if ((rc = Run(m_db, "COMMIT")) != SQLITE_OK) return fail();
    return true;
}

std::string PrefStore::JournalMode() const {
    if (!m_db) return "";
    std::string mode;
    Run(m_db, "PRAGMA journal_mode", &mode);
    return mode;
}

int PrefStore::Synchronous() const {
    if (!m_db) return -1;
    std::string value;
    int level = -1;
    if (Run(m_db, "PRAGMA synchronous", &value) != SQLITE_OK ||
        Numbers::Parse(value, level) != Numbers::Result::OK)
        return -1;
    return level;
}

}  // namespace gp
