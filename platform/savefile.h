#pragma once

#include "platform/errors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

// Whole-file reads and atomic whole-file writes of the small files the program
// rewrites: the settings store, bookmark files and saved documents.
//
// Paths may hold escaped bytes (platform/nativepath.h), so everything here
// works on nativePath(path) with POSIX calls. QSaveFile and QFile would encode
// the name through the locale and write to a different name, or fail.

// A write that did not happen. message() is "Cannot create file <path>";
// details() is "<path>: <the system's reason>", which the store and the INI
// file keep when they raise the failure under their own texts. Where the
// fault lies elsewhere, details() names that instead: the folder where no
// file may be made ("<folder>: Permission denied (saving needs to create a
// temporary file in this folder)"), or a symbolic link that is not followed.
class SaveError : public FolivexError {
public:
    SaveError(const QString& path, int code, const QString& reason,
              const QString& atFault = QString());
    // The errno value behind the failure, or 0 when it has none.
    int code() const { return m_code; }

private:
    int m_code;
};

struct SaveOptions {
    // The mode of a file that does not exist yet, before the umask takes its
    // bits away (the usual 0666 gives 0644 under a umask of 022). A file that
    // exists keeps its own permission bits.
    mode_t newFileMode = 0666;
};

// Writes bytes to path as a whole or not at all: a temporary file in the same
// folder gets every byte and is flushed to the disk, then renamed over the
// target, with the old file's owner and group where the system lets us (only
// root may keep another user's ownership; a group the user belongs to is
// kept) and its permission bits. When path is a symbolic link, the file it
// points to is replaced and the link stays; a link that another user owns in
// a shared sticky folder such as /tmp is refused at any hop, as the kernel's
// fs.protected_symlinks refuses it. A folder or any other file that is not a
// regular file in the target's place is refused, and so is a file that may
// not be written to. On failure the temporary file is removed, the old file
// is untouched, and SaveError is raised.
//
// A file with more than one hard link is written in place instead, so that
// every name keeps showing the same file: its old content is copied whole
// into a hidden file beside it first (".<name>.<process>.<random>.old" once
// complete and synced), and removed when the new content is synced. A
// failed write puts the old content back. A writer killed in the middle
// leaves the file old, new, or cut short with the whole old content in that
// hidden copy, which no later save removes while the file differs from it.
void saveFileAtomically(const QString& path, QByteArrayView bytes, const SaveOptions& options = {});

// An exclusive lock for the changes of one process at a time (the settings
// store's read, change and replace): the lock file `path`, locked with
// flock(). The system lets go of the lock when its process ends, however it
// ends, so a copy killed while it held the lock never blocks the next one;
// the file it leaves is locked again and removed by the next holder. The
// file names its holder's process; it is removed when the lock is let go.
// On a file system that has no locks (flock() fails with EOPNOTSUPP, or
// ENOLCK as NFS without its lock service does) the changes go on without
// one, as the temporary files of saveFileAtomically do.
class FileLock {
public:
    // Waits up to waitMs milliseconds for the lock. Raises SaveError naming
    // the lock file: "held by another running copy (process N)" when the time
    // runs out, or the system's reason when the file cannot be made.
    FileLock(const QString& path, int waitMs);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    QString m_path;
    int m_fd = -1;
};

// Creates folder and its missing parents with the given mode (before the
// umask); a folder that exists is left as it is. Raises SaveError naming the
// folder when one cannot be made, or when a file stands where one should be.
void makeFolders(const QString& folder, mode_t mode);

// The whole content of a regular file, read through ReadOnlyFile, so a FIFO,
// a device or a folder in the path's place is refused without waiting.
struct FileContent {
    QByteArray bytes;
    // 0 when the bytes were read; else the errno value (ENOENT for a file
    // that is not there, EFBIG for one larger than the limit), or -1 for a
    // file that is not a regular file.
    int error = 0;
    // "<path>: <reason>" when the read failed.
    QString details;

    bool ok() const { return error == 0; }
    // True when there is no such file, or a file stands where a folder of its
    // path should be: in both cases nothing is stored there yet.
    bool missing() const;
};
FileContent readWholeFile(const QString& path, qint64 maxBytes);

// The system's text for an errno value ("No space left on device").
QString systemReason(int code);
