/*
 * Holds the lock through an open file descriptor, so m_fd is both the lock and the record of
 * holding it.
 */
#include "engine/platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gp {

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::Acquire(const std::filesystem::path& folder, const std::string& appName,
                           std::string* error) {
    // Any earlier lock goes first; flock treats a second open of the same file as a rival, even
    // within one process.
    Release();
    const std::string name = appName.empty() ? std::string("program") : appName;
    const std::filesystem::path file = folder / (name + ".lock");
    // O_CLOEXEC keeps a program we launch from inheriting the descriptor and holding the lock
    // after we exit.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot make the lock file " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Saved because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        if (error) {
            *error = err == EWOULDBLOCK
                         ? "another " + name + " is already running on the data folder " + folder.string()
                         : "cannot lock " + file.string() + ": " + std::strerror(err);
        }
        return false;
    }
    m_fd = fd;
    return true;
}

void InstanceLock::Release() {
    if (m_fd < 0) return;
    ::close(m_fd);  // closing drops the lock
    m_fd = -1;
}

}  // namespace gp
