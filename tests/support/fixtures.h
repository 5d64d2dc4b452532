#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A file's bytes, or "<unreadable>", which no test expects, when it cannot be
// read: a comparison then fails showing that.
inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every name in a folder, hidden ones and leftovers of a write included.
inline QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// Writes a small fixture file under `folder`, making its subfolders; the test
// stops at once when it cannot, since nothing after that would mean anything.
inline QString writeFixture(const QTemporaryDir& folder, const QString& relativePath,
                            const QByteArray& bytes) {
    const QString path = folder.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

// Files and folders named by raw bytes, which need not be UTF-8. QFile and
// QTemporaryDir read such names lossily and cannot remove them, so they are
// removed here, last made first, when the object goes.
class NativeEntries {
public:
    NativeEntries() = default;
    NativeEntries(const NativeEntries&) = delete;
    NativeEntries& operator=(const NativeEntries&) = delete;
    ~NativeEntries() {
        for (auto made = m_made.crbegin(); made != m_made.crend(); ++made)
            ::remove(made->constData());
    }

    // A folder for a path ending in "/", else a file holding `content`.
    // False when it cannot be made.
    [[nodiscard]] bool make(const QByteArray& path, QByteArrayView content = {}) {
        if (path.endsWith('/')) {
            if (::mkdir(path.constData(), 0700) != 0) return false;
        } else {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0) return false;
            const bool written =
                ::write(fd, content.data(), size_t(content.size())) == content.size();
            ::close(fd);
            if (!written) return false;
        }
        m_made << path;
        return true;
    }

private:
    QByteArrayList m_made;
};
