#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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
