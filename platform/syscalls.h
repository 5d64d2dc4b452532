#pragma once

#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

// The system calls of the file layer, all of them here, so that a test can
// put a fault in the place of any one (tests/support/filefaults.h). They are the
// plain calls otherwise: none retries after EINTR, since what an
// interruption means is the caller's to decide. Descriptors are opened with
// O_CLOEXEC always.
namespace sys {

// The kinds of call, as the file layer makes them.
enum class FileCall {
    Open,       // open(), also of temporary and lock files
    Stat,       // stat(), lstat(), fstat(), access(), readlink(): what a file is and its size
    Read,       // pread()
    Write,      // pwrite()
    Sync,       // fsync()
    Close,      // close()
    Rename,     // rename()
    Unlink,     // unlink()
    MakeFolder, // mkdir()
    Lock,       // flock()
    Chmod,      // fchmod()
    Chown,      // fchown()
    Truncate,   // ftruncate()
};

// What a test puts in the place of the system: the program carries only this
// hook, and with none installed a call costs the test of one null pointer.
class FaultHook {
public:
    virtual ~FaultHook() = default;
    // Before a call: the errno to fail it with, or 0 to let it through,
    // perhaps with `count` lowered. A call on a descriptor has no path.
    virtual int meet(FileCall call, const char* path, int fd, size_t& count) = 0;
    virtual void opened(int fd, const char* path) = 0;
    virtual void closed(int fd) = 0;
};

// The hook in force, or null.
inline FaultHook* activeFaults = nullptr;

namespace detail {

template <class Call>
auto faultable(FileCall kind, const char* path, int fd, size_t& count, Call&& call) {
    if (Q_LIKELY(!activeFaults)) return call();
    if (const int error = activeFaults->meet(kind, path, fd, count)) {
        errno = error;
        return decltype(call())(-1);
    }
    return call();
}

template <class Call> auto faultable(FileCall kind, const char* path, int fd, Call&& call) {
    size_t unused = 0;
    return faultable(kind, path, fd, unused, std::forward<Call>(call));
}

} // namespace detail

inline int open(const char* path, int flags, mode_t mode = 0) {
    const int fd = detail::faultable(FileCall::Open, path, -1,
                                     [&] { return ::open(path, flags | O_CLOEXEC, mode); });
    if (Q_UNLIKELY(activeFaults)) activeFaults->opened(fd, path);
    return fd;
}

inline int stat(const char* path, struct stat* st) {
    return detail::faultable(FileCall::Stat, path, -1, [&] { return ::stat(path, st); });
}

inline int lstat(const char* path, struct stat* st) {
    return detail::faultable(FileCall::Stat, path, -1, [&] { return ::lstat(path, st); });
}

inline int fstat(int fd, struct stat* st) {
    return detail::faultable(FileCall::Stat, nullptr, fd, [&] { return ::fstat(fd, st); });
}

inline int access(const char* path, int mode) {
    return detail::faultable(FileCall::Stat, path, -1, [&] { return ::access(path, mode); });
}

inline ssize_t readlink(const char* path, char* buffer, size_t size) {
    return detail::faultable(FileCall::Stat, path, -1,
                             [&] { return ::readlink(path, buffer, size); });
}

inline ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    return detail::faultable(FileCall::Read, nullptr, fd, count,
                             [&] { return ::pread(fd, buffer, count, offset); });
}

inline ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) {
    return detail::faultable(FileCall::Write, nullptr, fd, count,
                             [&] { return ::pwrite(fd, data, count, offset); });
}

inline int fsync(int fd) {
    return detail::faultable(FileCall::Sync, nullptr, fd, [&] { return ::fsync(fd); });
}

inline int fchmod(int fd, mode_t mode) {
    return detail::faultable(FileCall::Chmod, nullptr, fd, [&] { return ::fchmod(fd, mode); });
}

inline int fchown(int fd, uid_t owner, gid_t group) {
    return detail::faultable(FileCall::Chown, nullptr, fd,
                             [&] { return ::fchown(fd, owner, group); });
}

inline int ftruncate(int fd, off_t length) {
    return detail::faultable(FileCall::Truncate, nullptr, fd,
                             [&] { return ::ftruncate(fd, length); });
}

inline int flock(int fd, int operation) {
    return detail::faultable(FileCall::Lock, nullptr, fd, [&] { return ::flock(fd, operation); });
}

// The descriptor is gone afterwards whatever close() says, as on Linux, also
// when a fault makes it report an error.
inline int close(int fd) {
    if (Q_LIKELY(!activeFaults)) return ::close(fd);
    size_t unused = 0;
    const int error = activeFaults->meet(FileCall::Close, nullptr, fd, unused);
    activeFaults->closed(fd);
    const int result = ::close(fd);
    if (error == 0) return result;
    errno = error;
    return -1;
}

// A fault's path is the name the file gets.
inline int rename(const char* from, const char* to) {
    return detail::faultable(FileCall::Rename, to, -1, [&] { return ::rename(from, to); });
}

inline int unlink(const char* path) {
    return detail::faultable(FileCall::Unlink, path, -1, [&] { return ::unlink(path); });
}

inline int mkdir(const char* path, mode_t mode) {
    return detail::faultable(FileCall::MakeFolder, path, -1, [&] { return ::mkdir(path, mode); });
}

// Repeats a call that an interruption cut short.
template <class Call> auto retryInterrupted(Call&& call) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

} // namespace sys
