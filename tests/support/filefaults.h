#pragma once

#include "platform/syscalls.h"

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <vector>

// Faults of the file layer's system calls, made on purpose by tests. A real
// disk gives EIO, ENOSPC or a short read only when it likes, EINTR needs a
// signal at the right microsecond, and root passes every permission check;
// the file layer must still meet each of them soundly. While a FileFaults
// object lives, each call of platform/syscalls.h that matches one of its
// faults fails with that fault's errno, or moves fewer bytes, or lets a test
// change the file just before it.

using sys::FileCall;

struct FileFault {
    FileCall call;
    // The errno the call fails with, without reaching the system; 0 lets the
    // call through (shortened by `bytes`, after `before`).
    int error = 0;
    // With error 0: a read or write moves at most this many bytes, as a
    // short read or write does; -1 leaves the count alone.
    qint64 bytes = -1;
    // Only calls on a path that ends in this; a call on a descriptor is on
    // the path it was opened with. Empty: calls on any path.
    QByteArray pathEnd;
    // Matching calls that pass untouched before the fault starts.
    int after = 0;
    // Matching calls the fault meets from then on; -1: every one.
    int times = 1;
    // Runs just before each call the fault meets: a file can shrink, grow or
    // vanish at exactly that moment.
    std::function<void()> before;
};

class FileFaults : public sys::FaultHook {
public:
    explicit FileFaults(std::vector<FileFault> faults);
    ~FileFaults();
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;

    // The calls of a kind made while this object lived, faulted or not.
    int calls(FileCall call) const;
    // The calls that met a fault.
    int hits() const { return m_hits; }

    // Counts the call and applies the first fault that matches it.
    int meet(FileCall call, const char* path, int fd, size_t& count) override;
    void opened(int fd, const char* path) override;
    void closed(int fd) override;

private:
    struct Armed {
        FileFault fault;
        int seen = 0;
    };
    std::vector<Armed> m_faults;
    std::vector<int> m_calls;
    // Descriptors opened while this lived, with their paths.
    std::vector<std::pair<int, QByteArray>> m_open;
    int m_hits = 0;
    sys::FaultHook* m_outer;
};
