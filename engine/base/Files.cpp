/*
 * Reads a file whole up to a byte limit, and replaces a file without ever leaving it half written.
 * Both functions work on raw POSIX descriptors and report failure as false plus a line in the
 * optional error string, which callers may pass as null. The read refuses folders and oversized
 * regular files before reading, then counts bytes as they arrive. The write fills a temporary
 * neighbour, and only the final rename touches the target.
 */
#include "engine/base/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace gp {
namespace {

std::string Reason(const std::filesystem::path& file, const char* what, int err) {
    return std::string(what) + " " + file.string() + ": " + std::strerror(err);
}

}  // namespace

bool Files::ReadBounded(const std::filesystem::path& file, std::size_t maxBytes, std::string* out,
                        std::string* error) {
    out->clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = Reason(file, "cannot open", errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (error) *error = file.string() + " is a folder, not a file";
        return false;
    }
    if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        if (error) *error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    std::string buffer(65536, '\0');
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, because close may overwrite errno before the reason is built.
            const int err = errno;
            ::close(fd);
            out->clear();
            if (error) *error = Reason(file, "cannot read", err);
            return false;
        }
        // Pipes and devices have no size up front: the bound is checked as the bytes arrive.
        if (out->size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            out->clear();
            if (error) *error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
        out->append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool Files::WriteReplacing(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
    std::filesystem::path temporary = file;
    // += appends to the name without a separator: with process id 42, "a/b.txt" becomes
    // "a/b.txt.part-42". Staying in the same folder keeps the rename within one file system, which
    // it needs.
    temporary += ".part-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (error) *error = Reason(file, "cannot create a file beside", errno);
        return false;
    }
    // The caller's errno arrives by value, so the close and unlink here cannot change the reason
    // reported.
    const auto fail = [&](const char* what, int err) {
        ::close(fd);
        ::unlink(temporary.c_str());
        if (error) *error = Reason(file, what, err);
        return false;
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write", errno);
        }
        // A write may take fewer bytes than offered; the next pass goes on from here.
        done += static_cast<std::size_t>(n);
    }
    // Space a file system hands out late (delayed allocation, network disks) fails here, not above.
    if (::fsync(fd) != 0) return fail("cannot write", errno);
    // fail is not used from here on, since it would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        if (error) *error = Reason(file, "cannot write", err);
        return false;
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        if (error) *error = Reason(file, "cannot replace", err);
        return false;
    }
    return true;
}

}  // namespace gp
