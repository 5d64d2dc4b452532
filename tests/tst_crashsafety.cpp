// A writer killed at any moment leaves each of its files whole. A child
// process saves a text, commits the settings store and updates a bookmark
// file over and over, in two generations; it is killed with SIGKILL at
// random moments, again and again, and after each kill every file holds all
// of the one generation or all of the other: never a mix, a part or nothing.
// Its writes are made slow (--slow-writes), so that many kills land inside
// one: on a fast disk, or in a build that slows the rest of the work more,
// all 200 kills could fall between two writes.
//
// What a kill can leave besides: the hidden temporary file of the write it
// cut (at most one for each file, since the next save of that file removes
// it), and the store's lock file (whose lock the system let go of with the
// process, so the next commit takes it at once and removes the file).
#include "support/fixtures.h"
#include "support/writergenerations.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Whether another process could lock the file now, without waiting.
bool lockIsFree(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

class CrashSafetyTest : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLeavesEachFileWhole();
};

void CrashSafetyTest::killedWriterLeavesEachFileWhole() {
    constexpr int Kills = 200;
    QTemporaryDir folder;
    for (const WriterFile& file : writerFiles())
        file.write(folder.path(), 0);
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("kill moments drawn with seed %u", seed);

    int cutMidWrite = 0, lockFileLeft = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        QProcess child;
        child.start(QStringLiteral(WRITERCHILD), {"--slow-writes", "loop", folder.path()});
        // The kill comes after a random number of files written, then a
        // random stretch of up to 20 ms into the next one (a slowed write of
        // the text takes about 25 ms).
        const qsizetype filesBeforeKill = random.bounded(7);
        QByteArray output;
        while (!output.startsWith("started\n") || output.count('.') < filesBeforeKill) {
            QVERIFY2(child.waitForReadyRead(60000),
                     qPrintable("the writer stopped by itself: " + output));
            output += child.readAllStandardOutput();
        }
        QThread::usleep(random.bounded(20000u));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(
            child.exitStatus() == QProcess::CrashExit,
            qPrintable("the writer stopped by itself: " + output + child.readAllStandardOutput()));

        for (const WriterFile& file : writerFiles()) {
            const QByteArray bytes = readBytes(folder.filePath(file.name));
            QVERIFY2(bytes == file.content(0) || bytes == file.content(1),
                     qPrintable(QStringLiteral("%1 after kill %2 holds %3 bytes of neither")
                                    .arg(file.name)
                                    .arg(kill)
                                    .arg(bytes.size())));
            const QStringList temporaries =
                QDir(folder.path())
                    .entryList({"." + QString(file.name) + ".*.tmp"}, QDir::Files | QDir::Hidden);
            QVERIFY2(temporaries.size() <= 1, qPrintable(temporaries.join(' ')));
            cutMidWrite += temporaries.size();
        }
        const QString lock = folder.filePath("registry.reg.lock");
        if (QFile::exists(lock)) {
            ++lockFileLeft;
            QVERIFY(lockIsFree(lock));
        }
    }

    // The next writes take the lock at once and clear what the kills left.
    for (const WriterFile& file : writerFiles()) {
        file.write(folder.path(), 1);
        QCOMPARE(readBytes(folder.filePath(file.name)), file.content(1));
    }
    QCOMPARE(entries(folder.path()), QStringList({"b.zkl", "registry.reg", "text.txt"}));
    qInfo("%d kills: %d temporary files left by writes cut short, the lock file left %d times",
          Kills, cutMidWrite, lockFileLeft);
    // Kills that all fell between two writes would prove nothing.
    QVERIFY(cutMidWrite > 0);
}

QTEST_GUILESS_MAIN(CrashSafetyTest)
#include "tst_crashsafety.moc"
