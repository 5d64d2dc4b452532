#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

// A file opened for reading for the length of one operation: the handle is
// closed when the object goes, on every path. Failures raise InOutError with
// the system's reason.
class ReadOnlyFile {
public:
    // Raises InOutError when the file cannot be opened (a folder counts as
    // access denied, as on the platform this reader came from).
    explicit ReadOnlyFile(const QString& path);
    ~ReadOnlyFile();
    ReadOnlyFile(ReadOnlyFile&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1)) {}
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(ReadOnlyFile&&) = delete;

    // For the callers that treat an unopenable file as an expected outcome
    // rather than an error: nothing when it cannot be opened.
    static std::optional<ReadOnlyFile> tryOpen(const QString& path);

    qint64 size() const;

    // Reads exactly count bytes at offset. A file that has become shorter
    // than that raises "Read beyond end of file".
    QByteArray readAt(qint64 offset, qint64 count) const;

    // Reads up to count bytes at offset: fewer only at the end of the file.
    QByteArray readUpTo(qint64 offset, qint64 count) const;

private:
    explicit ReadOnlyFile(int fd)
        : m_fd(fd) {}
    int m_fd = -1;
};
