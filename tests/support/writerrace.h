#pragma once

#include <QProcess>
#include <QStringList>
#include <QTest>

// Starts two writerchild processes (tests/support/writerchild.cpp) doing
// `job` on the store at `store`, `rounds` times each, sets them off at the
// same moment once both run, and waits for both to end well. A failure is
// the calling test's (QTest::currentTestFailed()).
inline void raceTwoWriters(const QString& job, const QString& store, int rounds) {
    QProcess first, second;
    for (QProcess* child : {&first, &second})
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(QStringLiteral(WRITERCHILD), {job, store, "a", QString::number(rounds)});
    second.start(QStringLiteral(WRITERCHILD), {job, store, "b", QString::number(rounds)});
    for (QProcess* child : {&first, &second}) {
        QVERIFY(child->waitForReadyRead(60000));
        QCOMPARE(child->readLine(), "started\n");
    }
    for (QProcess* child : {&first, &second}) {
        child->write("go\n");
        QVERIFY(child->waitForBytesWritten(60000));
    }
    for (QProcess* child : {&first, &second}) {
        QVERIFY(child->waitForFinished(240000));
        const QByteArray said = child->readAllStandardOutput();
        QVERIFY2(child->exitCode() == 0 && said == "done\n", said.constData());
    }
}
