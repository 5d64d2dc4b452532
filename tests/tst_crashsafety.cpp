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
//
// A text with a second hard link is written in place, and there a kill in
// the middle may leave the file cut short: then the hidden copy beside it
// (".text.txt.<process>.<random>.old") holds a whole generation, and no
// later save removes it while the file differs from it. Both names stay one
// file.
#include "support/fixtures.h"
#include "support/writergenerations.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QStringList hidden(const QString& folder, const QString& file, const QString& suffix) {
    return QDir(folder).entryList({"." + file + ".*" + suffix}, QDir::Files | QDir::Hidden);
}

// Starts the looping writer and kills it with SIGKILL after a random number
// of files written, then a random stretch of up to 20 ms into the next one
// (a slowed write of the text takes about 25 ms). Empty, or what went wrong.
QString killWriterOnce(const QString& folder, QRandomGenerator& random) {
    QProcess child;
    child.start(QStringLiteral(WRITERCHILD), {"--slow-writes", "loop", folder});
    const qsizetype filesBeforeKill = random.bounded(7);
    QByteArray output;
    while (!output.startsWith("started\n") || output.count('.') < filesBeforeKill) {
        if (!child.waitForReadyRead(60000)) return "the writer stopped by itself: " + output;
        output += child.readAllStandardOutput();
    }
    QThread::usleep(random.bounded(20000u));
    ::kill(pid_t(child.processId()), SIGKILL);
    if (!child.waitForFinished(60000)) return "the writer could not be ended";
    if (child.exitStatus() != QProcess::CrashExit)
        return "the writer stopped by itself: " + output + child.readAllStandardOutput();
    return {};
}

} // namespace

class CrashSafetyTest : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLeavesEachFileWhole();
    void killedInPlaceWriteLeavesAWholeVersion();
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
        const QString failure = killWriterOnce(folder.path(), random);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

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

void CrashSafetyTest::killedInPlaceWriteLeavesAWholeVersion() {
    constexpr int Kills = 100;
    QTemporaryDir folder;
    for (const WriterFile& file : writerFiles())
        file.write(folder.path(), 0);
    const QString text = folder.filePath("text.txt");
    const QString link = folder.filePath("text-link.txt");
    QCOMPARE(::link(QFile::encodeName(text).constData(), QFile::encodeName(link).constData()), 0);
    const ino_t inode = inodeOf(text);
    const WriterFile& textWriter = writerFiles()[0];
    const auto whole = [&textWriter](const QByteArray& bytes) {
        return bytes == textWriter.content(0) || bytes == textWriter.content(1);
    };
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("kill moments drawn with seed %u", seed);

    int cutShort = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        const QString failure = killWriterOnce(folder.path(), random);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        QCOMPARE(inodeOf(text), inode);
        QCOMPARE(inodeOf(link), inode);
        QVERIFY(hidden(folder.path(), "text.txt", ".tmp").size() <= 1);
        if (!whole(readBytes(text))) {
            // A copy made by a later save of the cut file is a copy of what
            // it found; the one the first cut write left is whole.
            ++cutShort;
            const QStringList copies = hidden(folder.path(), "text.txt", ".old");
            QVERIFY2(std::any_of(copies.cbegin(), copies.cend(),
                                 [&](const QString& copy) {
                                     return whole(readBytes(folder.filePath(copy)));
                                 }),
                     qPrintable(QStringLiteral("text.txt after kill %1 is cut short, and no "
                                               "whole copy is beside it")
                                    .arg(kill)));
        }
        for (const WriterFile& file : writerFiles()) {
            if (&file == &textWriter) continue;
            const QByteArray bytes = readBytes(folder.filePath(file.name));
            QVERIFY(bytes == file.content(0) || bytes == file.content(1));
        }
    }

    for (const WriterFile& file : writerFiles())
        file.write(folder.path(), 1);
    QCOMPARE(readBytes(link), textWriter.content(1));
    QCOMPARE(inodeOf(link), inode);
    QVERIFY(hidden(folder.path(), "text.txt", ".tmp").isEmpty());
    const QStringList copies = hidden(folder.path(), "text.txt", ".old");
    qInfo("%d kills: the text was cut short %d times; %lld hidden copies are left", Kills, cutShort,
          qsizetype(copies.size()));
}

QTEST_GUILESS_MAIN(CrashSafetyTest)
#include "tst_crashsafety.moc"
