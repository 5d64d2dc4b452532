#include "platform/fileio.h"

#include "platform/errors.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int openForReading(const QString& path, int& error) {
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || native.contains('\0')) {
        error = ENOENT;
        return -1;
    }
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

ReadOnlyFile::ReadOnlyFile(const QString& path) {
    int error = 0;
    m_fd = openForReading(path, error);
    if (m_fd < 0) throw InOutError::fromErrno(error);
}

ReadOnlyFile::~ReadOnlyFile() {
    if (m_fd >= 0) ::close(m_fd);
}

std::optional<ReadOnlyFile> ReadOnlyFile::tryOpen(const QString& path) {
    int error = 0;
    const int fd = openForReading(path, error);
    if (fd < 0) return std::nullopt;
    return ReadOnlyFile(fd);
}

qint64 ReadOnlyFile::size() const {
    struct stat st;
    if (::fstat(m_fd, &st) != 0) throw InOutError::fromErrno(errno);
    return st.st_size;
}

QByteArray ReadOnlyFile::readUpTo(qint64 offset, qint64 count) const {
    QByteArray buffer(count, Qt::Uninitialized);
    qint64 done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(m_fd, buffer.data() + done, size_t(count - done), offset + done);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw InOutError::fromErrno(errno);
        }
        if (got == 0) break;
        done += got;
    }
    buffer.truncate(done);
    return buffer;
}

QByteArray ReadOnlyFile::readAt(qint64 offset, qint64 count) const {
    QByteArray bytes = readUpTo(offset, count);
    if (bytes.size() < count) throw InOutError::readBeyondEnd();
    return bytes;
}
