#pragma once

#include "platform/errors.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

// What a save compares to tell whether a file is still the one a text was
// loaded from: its size and the time of its last change, to the nanosecond.
struct FileStamp {
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// A document opened for reading for the length of one operation: the handle
// is closed when the object goes, on every path. Only regular files are
// opened: a named pipe, socket or device is refused without waiting, since
// reading one can block the window for ever. Failures raise InOutError whose
// details name the path and the system's reason.
class ReadOnlyFile {
public:
    // Raises InOutError when the file cannot be opened or is not a regular
    // file (a folder counts as access denied, as on the platform this reader
    // came from).
    explicit ReadOnlyFile(const QString& path);
    ~ReadOnlyFile();
    ReadOnlyFile(ReadOnlyFile&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
        , m_path(std::move(other.m_path))
        , m_stamp(other.m_stamp)
        , m_base(other.m_base)
        , m_length(other.m_length) {}
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(ReadOnlyFile&&) = delete;

    // For the callers that treat an unopenable file as an expected outcome
    // rather than an error: nothing when it cannot be opened.
    static std::optional<ReadOnlyFile> tryOpen(const QString& path);

    // `length` bytes of this file from `base` on, read as if they were a
    // whole file of that size (a member stored in an archive); the window
    // has a handle of its own. Raises InOutError when the handle cannot be
    // had or the window does not lie inside the file.
    ReadOnlyFile window(qint64 base, qint64 length) const;
    // The first `length` bytes of an open descriptor, which the object takes
    // and closes; `path` names it in errors. For a file without a name (a
    // member inflated into a temporary file).
    static ReadOnlyFile adopt(int fd, QString path, qint64 length);

    // The size as the file was opened: a command opens the file, takes its
    // size and reads, all in one go. A window's is its length.
    qint64 size() const { return m_length >= 0 ? m_length : m_stamp.size; }
    // The file's size and change time as it was opened.
    FileStamp stamp() const { return m_stamp; }

    // Reads exactly count bytes at offset. A file that has become shorter
    // than that raises "Read beyond end of file".
    QByteArray readAt(qint64 offset, qint64 count) const;

    // Where the file's data go on from `offset`: `offset` itself, unless a
    // hole of a sparse file lies there (bytes never written, which read as
    // NUL); then the hole's end, or the size when nothing but the hole
    // follows. Where the file system cannot tell, `offset`.
    qint64 dataFrom(qint64 offset) const;

    // Reads up to count bytes at offset: fewer only at the end of the file.
    // It reads to the real end, also of files whose size reads 0 although
    // they have content (the kernel's files under /proc).
    QByteArray readUpTo(qint64 offset, qint64 count) const;

private:
    ReadOnlyFile(int fd, QString path, FileStamp stamp)
        : m_fd(fd)
        , m_path(std::move(path))
        , m_stamp(stamp) {}
    int m_fd = -1;
    QString m_path;
    FileStamp m_stamp;
    // A window's start in the file and its length; -1 for the whole file.
    qint64 m_base = 0;
    qint64 m_length = -1;
};

// The stamp of the file at path, following symbolic links; nothing when
// there is no such file or it cannot be looked at.
std::optional<FileStamp> fileStamp(const QString& path);

// Whether both paths name one file that exists (the same device and inode),
// also when they are spelt differently or one is a symbolic link.
bool sameFile(const QString& first, const QString& second);

// A name picked in a file dialog that cannot be traced back to exactly one
// entry of its folder. Writing or reading it under the dialog's lossy reading
// would reach a file the user never picked, so it is refused; the details
// name the folder.
class UnresolvedNameError : public FolivexError {
public:
    explicit UnresolvedNameError(QString details);
};

// File dialogs decode the names they list lossily: every byte that is not
// UTF-8 becomes U+FFFD, and that name opens nothing. For a path holding
// U+FFFD this finds the real entries by listing each such component's folder
// and keeping the one entry whose lossy reading is that component; the path
// comes back with the real bytes (escaped as pathFromNative() does).
// Components without U+FFFD, such as a new name typed in full, stay as they
// are. A component that no entry reads as, or several do (\xCA\xED.txt and
// \xCB\xED.txt both read as "\uFFFD\uFFFD.txt"), or whose folder cannot be
// listed, raises UnresolvedNameError.
QString resolveLossyPath(const QString& path);

// The folder of the running program, with the bytes of its name kept.
QString programFolder();
// The running program's executable, its absolute path with the bytes kept.
QString programPath();

// The current folder, with the bytes of its name kept; empty when the system
// cannot tell it (the folder was removed).
QString currentFolder();

// Whether anything of that name is there, following symbolic links: a
// folder or a named pipe counts, since opening it is what refuses it.
bool fileExists(const QString& path);
// Whether a folder is there, following symbolic links.
bool isFolder(const QString& path);
