/*
 * Reads regular files at explicit offsets and answers questions about paths: stamps, identity,
 * existence, and the real name behind a lossy one. Both ways of opening by path go through
 * openForReading(), which yields a checked descriptor with its stamp, or a reason; window() and
 * adopt() wrap descriptors obtained otherwise. Each ReadOnlyFile closes its own descriptor. Reads
 * never rely on the descriptor's file position, which a window shares with the file it came from.
 */
#include "platform/fileio.h"

#include "platform/errors.h"
#include "platform/nativepath.h"
#include "platform/syscalls.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>

#include <algorithm>

namespace {

// What a file that is not a regular file is, for the error's details.
QString kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return QStringLiteral("a named pipe (FIFO)");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    if (S_ISCHR(mode)) return QStringLiteral("a character device");
    if (S_ISBLK(mode)) return QStringLiteral("a block device");
    return QStringLiteral("a special file");
}

// An empty result means the file may be opened. A folder goes through EISDIR so that fromErrno()
// words it as "File access denied".
std::optional<InOutError> refusalOf(const QString& path, mode_t mode) {
    if (S_ISREG(mode)) return std::nullopt;
    if (S_ISDIR(mode)) return InOutError::fromErrno(EISDIR, path);
    return InOutError::notRegularFile(path, kindOf(mode));
}

FileStamp stampOf(const struct stat& st) {
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// The descriptor of a regular file, or -1 with the reason in `failure`;
// `stamp` gets the opened file's.
int openForReading(const QString& path, std::optional<InOutError>& failure, FileStamp& stamp) {
    const QByteArray native = nativePath(path);
    // A C string ends at its first NUL, so a name such as "a\0b" would open "a" instead.
    if (native.isEmpty() || native.contains('\0')) {
        failure = InOutError::fromErrno(ENOENT, path);
        return -1;
    }
    // The type is looked at before the open, so that a device is never
    // opened at all (opening some has effects), and again after it, since
    // the name may have been replaced in between. O_NONBLOCK keeps the open
    // of a named pipe from waiting for a writer; reads of a regular file pay
    // no heed to it.
    struct stat st;
    if (sys::stat(native.constData(), &st) != 0) {
        failure = InOutError::fromErrno(errno, path);
        return -1;
    }
    if ((failure = refusalOf(path, st.st_mode))) return -1;
    const int fd = sys::retryInterrupted(
        [&] { return sys::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY); });
    if (fd < 0) {
        failure = InOutError::fromErrno(errno, path);
        return -1;
    }
    // Looks at the descriptor, not the name, so both the check and the stamp describe the file
    // that will be read.
    if (sys::fstat(fd, &st) != 0) {
        failure = InOutError::fromErrno(errno, path);
    } else if (!(failure = refusalOf(path, st.st_mode))) {
        stamp = stampOf(st);
        return fd;
    }
    // Reached with failure set; errno was taken before this close could change it.
    sys::close(fd);
    return -1;
}

// The entry of `folder` whose lossy reading is `lossyName`; raises
// UnresolvedNameError unless exactly one entry reads so.
QByteArray uniqueEntryReadAs(const QString& folder, const QString& lossyName) {
    DIR* dir = ::opendir(nativePath(folder).constData());
    if (!dir) throw UnresolvedNameError(fileErrorDetails(folder, qt_error_string(errno)));
    QByteArray found;
    int matches = 0;
    // Reads on after a match, because a second entry with the same reading must be counted.
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") continue;
        // Qt lists names through QFile::decodeName: the same lossy reading.
        if (QFile::decodeName(name) == lossyName) {
            found = name;
            ++matches;
        }
    }
    ::closedir(dir);
    if (matches == 0)
        throw UnresolvedNameError(fileErrorDetails(
            folder, QStringLiteral("no name here reads as \"%1\"").arg(lossyName)));
    if (matches > 1)
        throw UnresolvedNameError(fileErrorDetails(
            folder, QStringLiteral("%1 names here read as \"%2\"; rename them so that they differ")
                        .arg(matches)
                        .arg(lossyName)));
    return found;
}

} // namespace

ReadOnlyFile::ReadOnlyFile(const QString& path)
    : m_path(path) {
    std::optional<InOutError> failure;
    m_fd = openForReading(path, failure, m_stamp);
    if (m_fd < 0) throw *failure;
}

ReadOnlyFile::~ReadOnlyFile() {
    if (m_fd >= 0) sys::close(m_fd);
}

std::optional<ReadOnlyFile> ReadOnlyFile::tryOpen(const QString& path) {
    std::optional<InOutError> failure;
    FileStamp stamp;
    const int fd = openForReading(path, failure, stamp);
    if (fd < 0) return std::nullopt;
    return ReadOnlyFile(fd, path, stamp);
}

ReadOnlyFile ReadOnlyFile::window(qint64 base, qint64 length) const {
    // Comparing with size() - base avoids the overflow that base + length could hit. With size 100
    // and base 90, length 10 passes and 11 raises; base 100 with length 0 is an empty window.
    if (base < 0 || length < 0 || base > size() || length > size() - base)
        throw InOutError::readBeyondEnd(m_path);
    const int fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw InOutError::fromErrno(errno, m_path);
    ReadOnlyFile window(fd, m_path, m_stamp);
    // Offsets add up for a window of a window: base 100 inside one that starts at 1000 is 1100 in
    // the file.
    window.m_base = m_base + base;
    window.m_length = length;
    return window;
}

// If fstat fails the stamp stays zero, but size() still answers from length. A length beyond the
// real end shows up only when reading.
ReadOnlyFile ReadOnlyFile::adopt(int fd, QString path, qint64 length) {
    FileStamp stamp;
    struct stat st;
    if (sys::fstat(fd, &st) == 0) stamp = stampOf(st);
    ReadOnlyFile file(fd, std::move(path), stamp);
    file.m_length = length;
    return file;
}

QByteArray ReadOnlyFile::readUpTo(qint64 offset, qint64 count) const {
    // In a window of 100 bytes, offset 80 with count 50 leaves 20, and offset 120 leaves 0. count
    // must not be negative, or the bounds of the clamp cross.
    if (m_length >= 0) {
        // A window ends at its length, whatever follows in the file.
        count = std::clamp<qint64>(m_length - offset, 0, count);
        offset += m_base;
    }
    QByteArray buffer(count, Qt::Uninitialized);
    qint64 done = 0;
    // pread may return less than asked, so the loop goes on until count is reached or 0 marks the
    // end of the file.
    while (done < count) {
        const ssize_t got =
            sys::pread(m_fd, buffer.data() + done, size_t(count - done), offset + done);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw InOutError::fromErrno(errno, m_path);
        }
        if (got == 0) break;
        done += got;
    }
    buffer.truncate(done);
    return buffer;
}

qint64 ReadOnlyFile::dataFrom(qint64 offset) const {
    // SEEK_DATA works with positions in the whole file, so the base is added and taken off again.
    // Data past a window's end are capped at its size, but the result never falls below offset.
    // ENXIO means no data follow; other errors fall back to offset.
    const off_t data = ::lseek(m_fd, off_t(m_base + offset), SEEK_DATA);
    if (data >= 0) return std::min<qint64>(data - m_base, std::max(offset, size()));
    return errno == ENXIO ? std::max(offset, size()) : offset;
}

QByteArray ReadOnlyFile::readAt(qint64 offset, qint64 count) const {
    QByteArray bytes = readUpTo(offset, count);
    if (bytes.size() < count) throw InOutError::readBeyondEnd(m_path);
    return bytes;
}

QString resolveLossyPath(const QString& path) {
    if (!path.contains(QChar::ReplacementCharacter)) return path;
    const QStringList components = path.split(u'/');
    QString resolved;
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QString& component = components[i];
        // Taken before the slash is added. "/a/b" splits into "", "a" and "b": "a" is looked up in
        // "/", "b" in "/a", and a relative first component in ".". Earlier components are already
        // resolved, so the folder listed is the real one.
        const QString folder = i == 0               ? QStringLiteral(".")
                               : resolved.isEmpty() ? QStringLiteral("/")
                                                    : resolved;
        if (i > 0) resolved += u'/';
        if (component.contains(QChar::ReplacementCharacter))
            resolved += pathFromNative(uniqueEntryReadAs(folder, component));
        else
            resolved += component;
    }
    return resolved;
}

UnresolvedNameError::UnresolvedNameError(QString details)
    : FolivexError(QCoreApplication::translate("Errors", "Не удаётся определить выбранный файл"),
                   std::move(details)) {}

std::optional<FileStamp> fileStamp(const QString& path) {
    const QByteArray native = nativePath(path);
    if (native.isEmpty() || native.contains('\0')) return std::nullopt;
    struct stat st;
    if (sys::stat(native.constData(), &st) != 0) return std::nullopt;
    return stampOf(st);
}

bool sameFile(const QString& first, const QString& second) {
    const QByteArray one = nativePath(first);
    const QByteArray other = nativePath(second);
    if (one.isEmpty() || other.isEmpty() || one.contains('\0') || other.contains('\0'))
        return false;
    struct stat a;
    struct stat b;
    // Two paths that name nothing are not the same file, even when spelt alike.
    return sys::stat(one.constData(), &a) == 0 && sys::stat(other.constData(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QString programPath() {
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink("/proc/self/exe", target.data(), size_t(target.size()));
    // readlink cuts a long target silently and adds no NUL, so a completely filled buffer counts
    // as too small.
    if (length <= 0 || length >= target.size()) return QCoreApplication::applicationFilePath();
    target.truncate(length);
    return pathFromNative(target);
}

QString programFolder() {
    const QString path = programPath();
    return path.left(path.lastIndexOf(u'/'));
}

QString currentFolder() {
    QByteArray folder(4096, Qt::Uninitialized);
    while (::getcwd(folder.data(), size_t(folder.size())) == nullptr) {
        // ERANGE means the buffer is too small: it doubles from 4096 bytes, the last try being 2
        // MiB.
        if (errno != ERANGE || folder.size() > (1 << 20)) return {};
        folder.resize(folder.size() * 2);
    }
    folder.truncate(qsizetype(qstrlen(folder.constData())));
    return pathFromNative(folder);
}

bool fileExists(const QString& path) {
    const QByteArray native = nativePath(path);
    if (native.isEmpty() || native.contains('\0')) return false;
    struct stat status {};
    // A symbolic link whose target is gone fails here and counts as absent.
    return ::stat(native.constData(), &status) == 0;
}

bool isFolder(const QString& path) {
    const QByteArray native = nativePath(path);
    if (native.isEmpty() || native.contains('\0')) return false;
    struct stat status {};
    return sys::stat(native.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}
