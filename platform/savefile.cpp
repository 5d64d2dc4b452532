#include "platform/savefile.h"

#include "platform/fileio.h"
#include "platform/nativepath.h"
#include "platform/syscalls.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <dirent.h>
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
    // What is at fault when it is not the file itself: the folder that
    // refuses a new file, or a link on the way. Native bytes; empty for the
    // file.
    QByteArray at = {};
};

[[noreturn]] void failWith(int code) {
    throw StepFailure{code, systemReason(code)};
}

// The kernel refuses to follow a symbolic link in a folder that everyone may
// write to and that has the sticky bit (/tmp) when the link belongs neither
// to the one who follows it nor to the folder's owner (fs.protected_symlinks):
// another user could otherwise plant /tmp/notes.txt -> ~/.profile and have
// a save replace that. Links followed here never meet the kernel's check, so
// the same rule is applied to each of them, dangling ones too.
void refuseForeignLinkInSharedFolder(const QByteArray& link, const struct stat& linkStatus) {
    if (linkStatus.st_uid == ::geteuid()) return;
    struct stat folder;
    if (sys::stat(folderOf(link).constData(), &folder) != 0) failWith(errno);
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    if (!shared || folder.st_uid == linkStatus.st_uid) return;
    throw StepFailure{EACCES,
                      systemReason(EACCES) +
                          QStringLiteral(" (a symbolic link that another user owns in a shared "
                                         "folder with the sticky bit is not followed)"),
                      link};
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
        refuseForeignLinkInSharedFolder(path, st);
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = sys::readlink(path.constData(), target.data(), target.size());
        if (length < 0) failWith(errno);
        if (length >= target.size()) failWith(ENAMETOOLONG);
        target.truncate(length);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    failWith(ELOOP);
}

void writeAll(int fd, QByteArrayView bytes, off_t offset = 0) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = sys::pwrite(fd, data, size_t(left), offset);
        if (done < 0) {
            if (errno == EINTR) continue;
            failWith(errno);
        }
        // A regular file never takes nothing; stop rather than spin.
        if (done == 0) failWith(EIO);
        data += done;
        left -= done;
        offset += done;
    }
}

void syncFile(int fd) {
    if (sys::retryInterrupted([fd] { return sys::fsync(fd); }) != 0) failWith(errno);
}

void closeFile(int fd) {
    // EINTR from close() still closes the file on Linux, and fsync has
    // already reported what the disk did.
    if (sys::close(fd) != 0 && errno != EINTR) failWith(errno);
}

constexpr qsizetype CopyChunk = 64 * 1024;

// Up to CopyChunk bytes of an open file from `offset`; fewer only at its end.
QByteArray readChunk(int fd, off_t offset) {
    QByteArray bytes(CopyChunk, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t done =
            sys::pread(fd, bytes.data() + got, size_t(bytes.size() - got), offset + got);
        if (done < 0) {
            if (errno == EINTR) continue;
            failWith(errno);
        }
        if (done == 0) break;
        got += done;
    }
    bytes.truncate(got);
    return bytes;
}

// Copies the whole content of one open file into another, from their starts,
// a chunk at a time: a file of any size costs no more memory than a chunk.
void copyContent(int from, int to) {
    for (off_t offset = 0;; offset += CopyChunk) {
        const QByteArray chunk = readChunk(from, offset);
        writeAll(to, chunk, offset);
        if (chunk.size() < CopyChunk) return;
    }
}

// Whether two open files hold the same bytes.
bool sameContent(int a, int b) {
    for (off_t offset = 0;; offset += CopyChunk) {
        const QByteArray chunk = readChunk(a, offset);
        if (chunk != readChunk(b, offset)) return false;
        if (chunk.size() < CopyChunk) return true;
    }
}

// Temporary files are named ".<name>.<process>.<random>.tmp" beside the file
// they replace, and their writer holds a flock() on them until the rename.
// A writer killed before the rename leaves its temporary file behind; the
// next save of the same file removes it. A whole copy of a file written in
// place ends in ".old" instead (see writeInPlace).
QByteArray temporaryPrefix(const QByteArray& target) {
    return folderOf(target) + "/." + target.mid(target.lastIndexOf('/') + 1).left(64) + '.';
}

// A folder where no file may be made is the folder's fault, not the file's:
// the file itself may well be writable.
[[noreturn]] void failMakingFileIn(const QByteArray& target, int code) {
    if (code != EACCES && code != EPERM) failWith(code);
    throw StepFailure{code,
                      systemReason(code) + QStringLiteral(" (saving needs to create a temporary "
                                                          "file in this folder)"),
                      folderOf(target)};
}

int createTemporary(const QByteArray& target, mode_t mode, QByteArray& name) {
    const QByteArray prefix = temporaryPrefix(target) + QByteArray::number(::getpid()) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".tmp";
        const int fd = sys::retryInterrupted([&] {
            return sys::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
        });
        if (fd >= 0) {
            // A file system without locks only costs the clean-up below.
            sys::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST) failMakingFileIn(target, errno);
    }
    failWith(EEXIST);
}

bool processIsRunning(qint64 pid) {
    return pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Whether the file at `path` holds what the open file `fd` holds; false
// when it cannot be read.
bool holdsTheSame(const QByteArray& path, int fd) {
    const int other = sys::retryInterrupted(
        [&] { return sys::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK); });
    if (other < 0) return false;
    bool same = false;
    try {
        struct stat st;
        same = sys::fstat(other, &st) == 0 && S_ISREG(st.st_mode) && sameContent(other, fd);
    } catch (const StepFailure&) {
    }
    sys::close(other);
    return same;
}

// Removes the temporary files that earlier saves of `target` left when they
// were killed: their process has ended and nobody holds their lock. The
// process is asked first because a writer takes its lock only just after
// making the file; the lock covers a writer on another machine sharing the
// folder. Best effort: whatever cannot be removed stays, hidden and harmless.
//
// A whole copy of the old content left by an in-place write that was cut
// (".old") may be the only whole version of the file: it goes only when the
// file holds the very same bytes, that is when the write was cut before it
// touched the file.
void removeAbandonedTemporaries(const QByteArray& target) {
    const QByteArray folder = folderOf(target);
    const QByteArray prefix = temporaryPrefix(target).mid(folder.size() + 1);
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        const bool copy = name.endsWith(".old");
        if (!name.startsWith(prefix) || !(copy || name.endsWith(".tmp"))) continue;
        const QByteArray middle = name.sliced(prefix.size(), name.size() - prefix.size() - 4);
        bool isNumber = false;
        const qint64 pid = middle.left(middle.indexOf('.')).toLongLong(&isNumber);
        if (!isNumber || pid <= 0 || pid > INT_MAX || processIsRunning(pid)) continue;
        const QByteArray path = folder + '/' + name;
        const int fd = sys::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st;
        if (sys::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            sys::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            try {
                if (!copy || holdsTheSame(target, fd)) sys::unlink(path.constData());
            } catch (const StepFailure&) {
                // Unreadable: it stays.
            }
        }
        sys::close(fd);
    }
    ::closedir(dir);
}

// Makes a rename in the folder last through a crash of the system.
void syncFolder(const QByteArray& folder) {
    const int fd = sys::retryInterrupted(
        [&] { return sys::open(folder.constData(), O_RDONLY | O_DIRECTORY); });
    if (fd < 0) failWith(errno);
    const int synced = sys::retryInterrupted([fd] { return sys::fsync(fd); });
    const int code = errno;
    sys::close(fd);
    // Some file systems cannot sync a folder (EINVAL); their renames are
    // as lasting as they get.
    if (synced != 0 && code != EINVAL) failWith(code);
}

// The new file takes the old one's owner and group where the system lets
// it: only root may give a file to another user, and anyone may give a
// file of theirs to a group they belong to.
void keepOwner(int fd, const struct stat& old) {
    struct stat now;
    if (sys::fstat(fd, &now) != 0) failWith(errno);
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return;
    const auto refused = [] { return errno == EPERM || errno == EINVAL; };
    if (sys::fchown(fd, old.st_uid, old.st_gid) == 0) return;
    if (!refused()) failWith(errno);
    if (now.st_gid != old.st_gid && sys::fchown(fd, uid_t(-1), old.st_gid) != 0 && !refused())
        failWith(errno);
}

// A file with more than one name (hard links) is written in place: a rename
// would give the new content to this name alone. Its old content is first
// copied whole into a temporary file beside it, synced and renamed to
// ".<name>.<process>.<random>.old" (the folder synced too); then the file is
// cut to nothing, written and synced, and the copy removed. A write that
// fails puts the old content back; a writer killed in between leaves the
// file old, or cut short, or new, and in the last two cases the copy beside
// it holds the whole old content, which no later save removes.
void writeInPlace(const QByteArray& target, QByteArrayView bytes) {
    int fd = sys::retryInterrupted(
        [&] { return sys::open(target.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK); });
    if (fd < 0) failWith(errno);
    QByteArray copyName;
    int copyFd = -1;
    try {
        struct stat st;
        if (sys::fstat(fd, &st) != 0) failWith(errno);
        if (!S_ISREG(st.st_mode)) throw StepFailure{EINVAL, notRegularReason()};
        QByteArray temporary;
        copyFd = createTemporary(target, 0600, temporary);
        try {
            copyContent(fd, copyFd);
            syncFile(copyFd);
            copyName = temporary.chopped(4) + ".old";
            if (sys::rename(temporary.constData(), copyName.constData()) != 0) failWith(errno);
        } catch (...) {
            sys::unlink(temporary.constData());
            throw;
        }
        syncFolder(folderOf(target));
    } catch (...) {
        if (copyFd >= 0) sys::close(copyFd);
        if (!copyName.isEmpty()) sys::unlink(copyName.constData());
        sys::close(fd);
        throw;
    }

    const auto cut = [fd] {
        if (sys::ftruncate(fd, 0) != 0) failWith(errno);
    };
    try {
        cut();
        writeAll(fd, bytes);
        syncFile(fd);
    } catch (const StepFailure& failure) {
        bool restored = false;
        try {
            cut();
            copyContent(copyFd, fd);
            syncFile(fd);
            restored = true;
        } catch (const StepFailure&) {
        }
        sys::close(fd);
        sys::close(copyFd);
        if (restored) {
            sys::unlink(copyName.constData());
            throw;
        }
        throw StepFailure{failure.code,
                          failure.reason + QStringLiteral(" (its old content is kept in %1)")
                                               .arg(displayPath(pathFromNative(copyName))),
                          failure.at};
    }
    // The content is synced: what close() could still report, fsync has.
    sys::close(fd);
    sys::unlink(copyName.constData());
    sys::close(copyFd);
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
    removeAbandonedTemporaries(target);
    if (exists && st.st_nlink > 1) return writeInPlace(target, bytes);

    // A new file gets its mode through open(), which applies the umask; the
    // replacement of an existing one starts private and takes the old bits.
    QByteArray temporary;
    int fd = createTemporary(target, exists ? 0600 : options.newFileMode, temporary);
    try {
        if (exists) {
            // The owner first: a change of owner clears the set-user-ID bits.
            keepOwner(fd, st);
            if (sys::fchmod(fd, st.st_mode & 07777) != 0) failWith(errno);
        }
        writeAll(fd, bytes);
        syncFile(fd);
        const int closing = fd;
        fd = -1;
        closeFile(closing);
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

SaveError::SaveError(const QString& path, int code, const QString& reason, const QString& atFault)
    : FolivexError(QStringLiteral("Cannot create file %1").arg(displayPath(path)),
                   fileErrorDetails(atFault.isNull() ? path : atFault, reason))
    , m_code(code) {}

QString systemReason(int code) {
    return qt_error_string(code);
}

void saveFileAtomically(const QString& path, QByteArrayView bytes, const SaveOptions& options) {
    try {
        save(nativePath(path), bytes, options);
    } catch (const StepFailure& failure) {
        throw SaveError(path, failure.code, failure.reason,
                        failure.at.isEmpty() ? QString() : pathFromNative(failure.at));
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

FileLock::FileLock(const QString& path, int waitMs)
    : m_path(path) {
    const QByteArray native = nativePath(path);
    const QDeadlineTimer deadline(waitMs);
    const auto fail = [&path](int code) { throw SaveError(path, code, systemReason(code)); };
    const auto failMaking = [&](int code) {
        if (code != EACCES && code != EPERM) fail(code);
        throw SaveError(path, code,
                        systemReason(code) + QStringLiteral(" (the lock needs to create a file "
                                                            "in this folder)"),
                        folderOf(path));
    };
    for (int pause = 1;; pause = std::min(pause * 2, 50)) {
        // Made here, or left by an earlier holder (a copy that was killed).
        bool made = true;
        int fd = sys::retryInterrupted([&] {
            return sys::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        });
        if (fd < 0 && errno != EEXIST) failMaking(errno);
        if (fd < 0) {
            made = false;
            fd = sys::retryInterrupted(
                [&] { return sys::open(native.constData(), O_RDWR | O_NOFOLLOW); });
            // Its holder removed it in between: make it again.
            if (fd < 0 && errno == ENOENT && !deadline.hasExpired()) continue;
        }
        if (fd < 0) fail(errno);
        if (sys::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder before removes the file as it lets go: the lock on a
            // file the name no longer leads to locks nothing.
            struct stat held, named;
            if (sys::fstat(fd, &held) == 0 && sys::stat(native.constData(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                m_fd = fd;
                // Only for the message another copy shows while waiting.
                const QByteArray pid = QByteArray::number(::getpid()) + '\n';
                const bool told = ::ftruncate(fd, 0) == 0 &&
                                  ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) > 0;
                Q_UNUSED(told);
                return;
            }
            sys::close(fd);
            continue;
        }
        const int code = errno;
        // A file system that has no locks (EOPNOTSUPP, which is ENOTSUP on
        // Linux; ENOLCK from NFS without its lock service) holds none for
        // anyone: go on without one, as the temporary files do.
        if (code == EOPNOTSUPP || code == ENOLCK) {
            m_fd = fd;
            return;
        }
        if (code != EWOULDBLOCK && code != EINTR) {
            // Where no lock can be taken no one holds one: the file made for
            // it would only be left behind.
            if (made) sys::unlink(native.constData());
            sys::close(fd);
            fail(code);
        }
        if (deadline.hasExpired()) {
            char content[32] = {};
            const ssize_t got = ::pread(fd, content, sizeof content - 1, 0);
            sys::close(fd);
            const qint64 holder =
                got > 0 ? QByteArray(content, got).split('\n').first().toLongLong() : 0;
            throw SaveError(
                path, EWOULDBLOCK,
                holder > 0 ? QStringLiteral("held by another running copy (process %1)").arg(holder)
                           : QStringLiteral("held by another running copy"));
        }
        sys::close(fd);
        QThread::msleep(ulong(pause));
    }
}

FileLock::~FileLock() {
    // Removed while still held, so that no one locks the file it was.
    sys::unlink(nativePath(m_path).constData());
    sys::close(m_fd);
}
