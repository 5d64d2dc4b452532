#include "platform/savefile.h"

#include "platform/fileio.h"
#include "platform/nativepath.h"
#include "platform/syscalls.h"

#include <QRandomGenerator>

#include <cerrno>
#include <limits.h>

namespace {

constexpr int MaxLinkHops = 40;

QString notRegularReason() {
    return QStringLiteral("not a regular file");
}

// A failure of one step, on its way to the SaveError that names the file.
struct StepFailure {
    int code;
    QString reason;
};

[[noreturn]] void failWith(int code) {
    throw StepFailure{code, systemReason(code)};
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

// The file a write to `path` lands on: symbolic links are followed to their
// end, also when that end does not exist yet.
QByteArray resolveLinks(QByteArray path) {
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat st;
        if (sys::lstat(path.constData(), &st) != 0) {
            if (errno == ENOENT) return path;
            failWith(errno);
        }
        if (!S_ISLNK(st.st_mode)) return path;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = sys::readlink(path.constData(), target.data(), target.size());
        if (length < 0) failWith(errno);
        if (length >= target.size()) failWith(ENAMETOOLONG);
        target.truncate(length);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    failWith(ELOOP);
}

void writeAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = sys::write(fd, data, size_t(left));
        if (done < 0) {
            if (errno == EINTR) continue;
            failWith(errno);
        }
        // A regular file never takes nothing; stop rather than spin.
        if (done == 0) failWith(EIO);
        data += done;
        left -= done;
    }
}

int createTemporary(const QByteArray& target, mode_t mode, QByteArray& name) {
    const QByteArray folder = folderOf(target);
    const QByteArray base = target.mid(target.lastIndexOf('/') + 1).left(64);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "/." + base + '.' +
               QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".tmp";
        const int fd = sys::retryInterrupted([&] {
            return sys::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
        });
        if (fd >= 0) return fd;
        if (errno != EEXIST) failWith(errno);
    }
    failWith(EEXIST);
}

void save(const QByteArray& native, QByteArrayView bytes, const SaveOptions& options) {
    if (native.isEmpty() || native.contains('\0')) failWith(ENOENT);
    const QByteArray target = resolveLinks(native);

    struct stat st;
    bool exists = false;
    if (sys::stat(target.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) failWith(EISDIR);
        if (!S_ISREG(st.st_mode)) throw StepFailure{EINVAL, notRegularReason()};
        // The rename would replace a file its owner made read-only; refuse,
        // as writing into it would be refused.
        if (sys::access(target.constData(), W_OK) != 0) failWith(errno);
        exists = true;
    } else if (errno != ENOENT) {
        failWith(errno);
    }

    // A new file gets its mode through open(), which applies the umask; the
    // replacement of an existing one starts private and takes the old bits.
    QByteArray temporary;
    int fd = createTemporary(target, exists ? 0600 : options.newFileMode, temporary);
    try {
        if (exists && sys::fchmod(fd, st.st_mode & 07777) != 0) failWith(errno);
        writeAll(fd, bytes);
        if (sys::retryInterrupted([fd] { return sys::fsync(fd); }) != 0) failWith(errno);
        const int closed = sys::close(fd);
        fd = -1;
        // EINTR from close() still closes the file on Linux, and fsync has
        // already reported what the disk did.
        if (closed != 0 && errno != EINTR) failWith(errno);
        // The folder is not synced after the rename: a crash right after it
        // may bring back the old file, but always whole, as with QSaveFile.
        if (sys::rename(temporary.constData(), target.constData()) != 0) failWith(errno);
    } catch (...) {
        if (fd >= 0) sys::close(fd);
        sys::unlink(temporary.constData());
        throw;
    }
}

} // namespace

SaveError::SaveError(const QString& path, int code, const QString& reason)
    : FolivexError(QStringLiteral("Cannot create file %1").arg(displayPath(path)),
                   fileErrorDetails(path, reason))
    , m_code(code) {}

QString systemReason(int code) {
    return qt_error_string(code);
}

void saveFileAtomically(const QString& path, QByteArrayView bytes, const SaveOptions& options) {
    try {
        save(nativePath(path), bytes, options);
    } catch (const StepFailure& failure) {
        throw SaveError(path, failure.code, failure.reason);
    }
}

void makeFolders(const QString& folder, mode_t mode) {
    const QByteArray native = nativePath(folder);
    if (native.isEmpty() || native.contains('\0'))
        throw SaveError(folder, ENOENT, systemReason(ENOENT));
    struct stat st;
    if (sys::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    // Walk down from the top, making what is missing.
    for (qsizetype at = native.indexOf('/', 1);; at = native.indexOf('/', at + 1)) {
        const QByteArray part = at < 0 ? native : native.left(at);
        if (!part.endsWith('/') && sys::mkdir(part.constData(), mode) != 0) {
            const int code = errno;
            if (code != EEXIST) throw SaveError(pathFromNative(part), code, systemReason(code));
            if (sys::stat(part.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
                throw SaveError(pathFromNative(part), ENOTDIR, systemReason(ENOTDIR));
        }
        if (at < 0) return;
    }
}

bool FileContent::missing() const {
    return error == ENOENT || error == ENOTDIR;
}

FileContent readWholeFile(const QString& path, qint64 maxBytes) {
    FileContent content;
    const auto tooLarge = [&] {
        content.bytes.clear();
        content.error = EFBIG;
        content.details = fileErrorDetails(
            path, QStringLiteral("file too large (more than %1 bytes are not read)").arg(maxBytes));
        return content;
    };
    try {
        const ReadOnlyFile file(path);
        const qint64 size = file.size();
        if (size > maxBytes) return tooLarge();
        // Read on past the size seen: the file may have grown, and files
        // under /proc give a size of 0.
        for (qint64 chunk = size + 1;; chunk = 64 * 1024) {
            const QByteArray more = file.readUpTo(content.bytes.size(), chunk);
            content.bytes += more;
            if (content.bytes.size() > maxBytes) return tooLarge();
            if (more.size() < chunk) break;
        }
    } catch (const InOutError& failure) {
        content.bytes.clear();
        content.error = failure.code();
        content.details = failure.details();
    }
    return content;
}
