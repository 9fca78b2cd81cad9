#pragma once
// Helpers shared by the save store's tests: a scratch folder, a fresh in-memory preference store,
// and the log lines written while a test runs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/SaveData/BucketRecord.h"
#include "engine/base/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"

namespace savetest {

// The table of a bucket as the save file on disk holds it now (read through a connection of its
// own, so only what was flushed counts); empty when it is not there.
inline LMCore::SaveData::JsonObject FlushedTable(const std::filesystem::path& file,
                                                 std::string_view bucketKey) {
    gp::PrefStore onDisk(file);
    std::string error;
    return LMCore::SaveData::BucketRecord::Decode(onDisk.GetString(bucketKey), error)
        .value_or(LMCore::SaveData::JsonObject{});
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gp_save_XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

class LogCapture {
public:
    LogCapture() {
        m_id = gp::Log::AddSink([this](gp::LogLevel level, std::string_view line) {
            if (level == gp::LogLevel::WARNING) m_warnings.emplace_back(line);
            if (level == gp::LogLevel::ERROR) m_errors.emplace_back(line);
        });
    }
    ~LogCapture() { gp::Log::RemoveSink(m_id); }
    const std::vector<std::string>& Warnings() const { return m_warnings; }
    const std::vector<std::string>& Errors() const { return m_errors; }
    void Clear() {
        m_warnings.clear();
        m_errors.clear();
    }

private:
    int m_id = 0;
    std::vector<std::string> m_warnings;
    std::vector<std::string> m_errors;
};

// Every test starts on an empty in-memory preference store and leaves none behind.
class FreshPrefs : public ::testing::Test {
protected:
    void SetUp() override { gp::Prefs::Close(); }
    void TearDown() override { gp::Prefs::Close(); }
};

}  // namespace savetest
