#pragma once

#include "platform/nativepath.h"
#include "platform/savefile.h"
#include "support/filefaults.h"

#include <QByteArray>
#include <QString>
#include <QTest>

#include <cerrno>

Q_DECLARE_METATYPE(FileCall)

// The faults an atomic write meets through the file layer's fault seam, as
// rows of a table: the call, the errno it fails with (0: it goes through,
// shortened to `bytes` when that is not -1), the end of the path it is made
// on, the number of calls the fault meets (-1: every one), and the errno the
// write fails with in the end, 0 when it succeeds all the same.
inline void addWriteFaultRows() {
    QTest::addColumn<FileCall>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QByteArray>("pathEnd");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("reason");

    const QByteArray temporary = ".tmp";
    QTest::newRow("I/O error on a write")
        << FileCall::Write << EIO << -1LL << temporary << 1 << EIO;
    QTest::newRow("disk full on a write")
        << FileCall::Write << ENOSPC << -1LL << temporary << 1 << ENOSPC;
    QTest::newRow("disk full at the flush")
        << FileCall::Sync << ENOSPC << -1LL << temporary << 1 << ENOSPC;
    QTest::newRow("I/O error at the flush")
        << FileCall::Sync << EIO << -1LL << temporary << 1 << EIO;
    QTest::newRow("I/O error at the close, as on a network disk")
        << FileCall::Close << EIO << -1LL << temporary << 1 << EIO;
    QTest::newRow("read-only file system")
        << FileCall::Open << EROFS << -1LL << temporary << 1 << EROFS;
    QTest::newRow("no permission to make a file in the folder")
        << FileCall::Open << EACCES << -1LL << temporary << 1 << EACCES;
    QTest::newRow("too many open files")
        << FileCall::Open << EMFILE << -1LL << temporary << 1 << EMFILE;
    QTest::newRow("no room for a new name in the folder")
        << FileCall::Open << ENOSPC << -1LL << temporary << 1 << ENOSPC;
    QTest::newRow("the rename fails")
        << FileCall::Rename << EIO << -1LL << QByteArray() << 1 << EIO;
    QTest::newRow("a write that takes nothing")
        << FileCall::Write << 0 << 0LL << temporary << 1 << EIO;
    QTest::newRow("interrupted writes are made again")
        << FileCall::Write << EINTR << -1LL << temporary << 3 << 0;
    QTest::newRow("an interrupted flush is made again")
        << FileCall::Sync << EINTR << -1LL << temporary << 2 << 0;
    QTest::newRow("an interrupted open is made again")
        << FileCall::Open << EINTR << -1LL << temporary << 2 << 0;
    QTest::newRow("short writes of 1000 bytes")
        << FileCall::Write << 0 << 1000LL << temporary << -1 << 0;
    QTest::newRow("short writes of one byte at first")
        << FileCall::Write << 0 << 1LL << temporary << 5 << 0;
}

// The second line of the error box for a row above that fails with `reason`
// on the file at `path`: the folder is named where it refuses the temporary
// file (the only permission fault of the rows), the file otherwise.
inline QString writeFailureDetails(const QString& path, int reason) {
    if (reason == EACCES)
        return folderOf(path) + ": " + systemReason(EACCES) +
               " (saving needs to create a temporary file in this folder)";
    return path + ": " + systemReason(reason);
}
