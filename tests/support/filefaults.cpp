/*
 * Counts the file layer's calls and decides the outcome of each one. The constructor installs the
 * object as the active hook and the destructor puts the previous one back, so nested objects must
 * end in reverse order. In between, opened() and closed() keep the descriptor table through which
 * meet() finds a path.
 */
#include "support/filefaults.h"

#include <algorithm>

FileFaults::FileFaults(std::vector<FileFault> faults)
    : m_calls(size_t(FileCall::Truncate) + 1)
    , m_outer(sys::activeFaults) {
    for (FileFault& fault : faults)
        m_faults.push_back({std::move(fault)});
    sys::activeFaults = this;
}

FileFaults::~FileFaults() {
    sys::activeFaults = m_outer;
}

int FileFaults::calls(FileCall call) const {
    return m_calls[size_t(call)];
}

int FileFaults::meet(FileCall call, const char* path, int fd, size_t& count) {
    ++m_calls[size_t(call)];
    QByteArray onPath;
    if (path) {
        onPath = path;
    } else {
        const auto it = std::find_if(m_open.begin(), m_open.end(),
                                     [fd](const auto& entry) { return entry.first == fd; });
        // A descriptor not in the table keeps an empty path, which only a fault with an empty
        // pathEnd matches.
        if (it != m_open.end()) onPath = it->second;
    }
    // Every fault counts every call it matches; the first in its window acts.
    Armed* acting = nullptr;
    for (Armed& armed : m_faults) {
        const FileFault& fault = armed.fault;
        if (fault.call != call || !onPath.endsWith(fault.pathEnd)) continue;
        // With after 2 and times 3, seen values 2, 3 and 4 fall in the window.
        const int seen = armed.seen++;
        const bool inWindow =
            seen >= fault.after && (fault.times < 0 || seen < fault.after + fault.times);
        if (inWindow && !acting) acting = &armed;
    }
    if (!acting) return 0;
    ++m_hits;
    const FileFault& fault = acting->fault;
    if (fault.before) fault.before();
    if (fault.error != 0) return fault.error;
    if (fault.bytes >= 0) count = std::min(count, size_t(fault.bytes));
    return 0;
}

void FileFaults::opened(int fd, const char* path) {
    if (fd < 0) return;
    // The system reuses descriptor numbers, so an old entry would hide the new path.
    closed(fd);
    m_open.emplace_back(fd, QByteArray(path));
}

void FileFaults::closed(int fd) {
    std::erase_if(m_open, [fd](const auto& entry) { return entry.first == fd; });
}
