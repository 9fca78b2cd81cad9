#pragma once
// One program per data folder: an advisory lock (flock) on "<program name>.lock" in the folder,
// held for the whole run. The kernel drops it when the process ends in any way, so it never goes stale.
#include <filesystem>
#include <string>

namespace gp {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the folder's lock for the program named appName; false with a one-line reason when
    // another process holds it or the lock file cannot be made.
    bool Acquire(const std::filesystem::path& folder, const std::string& appName, std::string* error);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace gp
