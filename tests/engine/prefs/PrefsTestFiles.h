#pragma once
// Files, raw SQLite reads and log capture shared by the preference store tests.
#include <linux/capability.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace gp::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gp-prefs-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const char* name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Files in `dir` whose names contain ".corrupt-", sorted.
inline std::vector<std::filesystem::path> CorruptFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Opens `file` with a plain connection (no store logic) and returns the first column of the first
// row of `sql`, or "<error: ...>".
inline std::string QueryText(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        result = std::string("<error: ") + sqlite3_errmsg(db) + ">";
    } else {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            result = std::string("<error: ") + sqlite3_errmsg(db) + ">";
        } else {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(st, 0);
                result = text ? reinterpret_cast<const char*>(text) : "<null>";
            } else if (rc != SQLITE_DONE) {
                result = std::string("<error: ") + sqlite3_errmsg(db) + ">";
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

inline void Exec(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// While it lives, file and folder permissions hold for this thread even when the tests run as root
// (capabilities are per thread): root's override is dropped from the effective set and given
// back at the end.
class PermissionsHold {
public:
    PermissionsHold() {
        if (geteuid() != 0 || !Get(m_saved)) return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_dropped = Set(reduced);
    }
    ~PermissionsHold() {
        if (m_dropped) Set(m_saved);
    }
    PermissionsHold(const PermissionsHold&) = delete;
    PermissionsHold& operator=(const PermissionsHold&) = delete;
    // False when running as root and the override could not be dropped.
    bool Holds() const { return geteuid() != 0 || m_dropped; }

private:
    static bool Get(__user_cap_data_struct* data) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return syscall(SYS_capget, &header, data) == 0;
    }
    static bool Set(__user_cap_data_struct* data) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return syscall(SYS_capset, &header, data) == 0;
    }
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

// Collects the warning and error lines written while it lives.
class ProblemLog {
public:
    ProblemLog() {
        m_sink = Log::AddSink([this](LogLevel level, std::string_view line) {
            if (level >= LogLevel::WARNING) m_lines.emplace_back(line);
        });
    }
    ~ProblemLog() { Log::RemoveSink(m_sink); }
    ProblemLog(const ProblemLog&) = delete;
    ProblemLog& operator=(const ProblemLog&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

private:
    int m_sink = 0;
    std::vector<std::string> m_lines;
};

}  // namespace gp::test
