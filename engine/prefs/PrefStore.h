#pragma once
// The game's save file: named integer, float and text entries in one SQLite database, table
//   prefs(key TEXT PRIMARY KEY NOT NULL,
//         type TEXT NOT NULL CHECK (type IN ('int','float','string')), value NOT NULL).
// The whole table is loaded at open; reads and writes then work in memory, and Flush commits the
// differences since the last flush in one transaction. Nothing reaches the file without a flush.
//
// A file that is damaged or is not a preference store (other tables, views, indexes or triggers,
// or a prefs table of another shape) is moved aside as "<file>.corrupt-<UTC time>" (its journal
// with it) and the store starts empty. A file the process may only read is loaded read-only: one
// warning, and nothing is written to it; so is one whose journal cannot be made because a folder
// (or anything but a file) is in its place. When the file can be neither used nor moved aside,
// cannot be created, or is no file at all (a folder, a FIFO, a device such as /dev/null), the
// store runs in memory only, with one error.
//
// Main thread only.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace gp {

class PrefStore {
public:
    // A store that lives in memory only, by design: nothing is ever saved, and Flush succeeds.
    PrefStore();
    // Opens or creates the store at `file`. The folder must exist. Never throws for a bad file.
    explicit PrefStore(std::filesystem::path file);
    // Does not flush: unflushed changes are lost, as after a crash.
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // A stored key or text longer than this is no entry of ours (the longest the game writes, a
    // bucket record, is a few kilobytes and refused beyond 8 MiB); it is ignored at load like a
    // row of the wrong type, and left in the file.
    static constexpr std::size_t MAX_TEXT_BYTES = 16u << 20;

    bool HasKey(std::string_view key) const;
    // The keys that begin with `prefix`, in order.
    std::vector<std::string> KeysStartingWith(std::string_view prefix) const;
    // Every entry in key order: its key, its type ("int", "float" or "string") and its value's
    // bytes (an int or a float as its four bytes in memory, a text as it is), as a digest of the
    // save reads them.
    using EntryVisitor =
        std::function<void(std::string_view key, std::string_view type, std::string_view bytes)>;
    void ForEachEntry(const EntryVisitor& visit) const;
    std::size_t EntryCount() const { return m_values.size(); }
    // A key stored with another type reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    void SetInt(std::string_view key, int value);
    // NaN is refused with an error line (the key keeps its value): SQLite stores NaN as NULL.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Copies the entry under `from`, whatever its type, to `to` (nothing when `from` is absent).
    void CopyKey(std::string_view from, std::string_view to);

    // Commits every change since the last flush in one transaction. On failure returns false,
    // logs one error with SQLite's own message and keeps the changes for the next attempt. A store
    // that was meant to be saved but runs in memory only, or a read-only one, always fails without
    // a further line (it said so when it opened).
    bool Flush();

    const std::filesystem::path& File() const { return m_file; }
    // False when the store is not saved: the file could not be opened or created (the store runs
    // in memory only) or may only be read.
    bool IsPersistent() const { return m_db != nullptr && !m_readOnly; }
    bool IsReadOnly() const { return m_readOnly; }

    // Read back from the open connection ("" and -1 when there is none).
    std::string JournalMode() const;
    int Synchronous() const;  // 0 off, 1 normal, 2 full, 3 extra

private:
    using Value = std::variant<int, float, std::string>;

    enum class OpenResult { OPENED, DAMAGED, UNAVAILABLE };

    OpenResult TryOpen(std::string& reason);
    OpenResult CheckSchema(std::string& reason, bool* empty);
    OpenResult LoadRows(std::string& reason);
    void MoveAsideAndStartEmpty(const std::string& reason);
    void CloseDatabase();
    void MarkChanged(std::string_view key);
    bool WriteChanges(std::string& error);

    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;
    bool m_meantToPersist = false;
    bool m_readOnly = false;
    std::string m_readOnlyReason;  // why a file we could write is read only, "" for its permissions
    void Put(std::string_view key, Value value);

    std::map<std::string, Value, std::less<>> m_values;
    // Keys changed or deleted since the last flush; with m_clearAll the table is emptied first.
    std::set<std::string, std::less<>> m_changed;
    bool m_clearAll = false;
};

}  // namespace gp
