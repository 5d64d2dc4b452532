// The program's three atomic writes (a text saved, the settings store
// committed, a bookmark file updated) meeting the faults a user's disk can
// give: the system's own where it can make them (a full disk, a read-only
// file system, files and folders without permission, in a child process),
// the file layer's fault seam where it cannot (EIO, ENOSPC, a failed fsync,
// close or rename, EINTR, short writes). A failed write leaves the old file
// whole and nothing beside it, and its error names the file and the reason;
// an interruption or a short write costs nothing.
#include "platform/nativepath.h"
#include "support/errorcapture.h"
#include "support/filefaults.h"
#include "support/fixtures.h"
#include "support/writefaultrows.h"
#include "support/writergenerations.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum Writer { Text, Store, Bookmarks };

const QStringList ThreeFiles{"b.zkl", "registry.reg", "text.txt"};

// A folder holding generation 0 of the three files.
QString prepare(const QTemporaryDir& folder) {
    for (const WriterFile& file : writerFiles())
        file.write(folder.path(), 0);
    return folder.path();
}

// The error box's first line for a failed write of each file.
QString failureMessage(Writer writer, const QString& folder) {
    switch (writer) {
    case Text:
        return "Cannot create file " + folder + "/text.txt";
    case Store:
        return "Failed to set data for 'Font'";
    case Bookmarks:
        return "Unable to write to " + folder + "/b.zkl";
    }
    return {};
}

struct ChildRun {
    int exitCode = -1;
    // Each file's line: its name, then "ok" or the error's two texts.
    std::map<QString, QStringList> lines;
};

ChildRun runWriterChild(const QStringList& arguments) {
    QProcess child;
    child.start(QStringLiteral(WRITERCHILD), arguments);
    ChildRun run;
    if (!child.waitForFinished(120000)) return run;
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        QStringList fields = QString::fromUtf8(line).split('\t');
        if (fields.size() >= 2) run.lines[fields.takeFirst()] = fields;
    }
    return run;
}

} // namespace

class WriteFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void saveOfATextMeetsFaults_data() { addWriteFaultRows(); }
    void saveOfATextMeetsFaults() { writeMeetsFault(Text); }
    void storeCommitMeetsFaults_data() { addWriteFaultRows(); }
    void storeCommitMeetsFaults() { writeMeetsFault(Store); }
    void bookmarkFileUpdateMeetsFaults_data() { addWriteFaultRows(); }
    void bookmarkFileUpdateMeetsFaults() { writeMeetsFault(Bookmarks); }
    void storeCommitFailsOnItsLockOrItsRead_data();
    void storeCommitFailsOnItsLockOrItsRead();
    void storeCommitsWhereTheSystemHasNoLocks_data();
    void storeCommitsWhereTheSystemHasNoLocks();
    void bookmarkFileThatCannotBeReadIsNotReplaced();

    void fullDiskInAChild();
    void readOnlyFileSystem();
    void withoutPermission_data();
    void withoutPermission();
    void saveAsToAnotherUsersLinkInTmp_data();
    void saveAsToAnotherUsersLinkInTmp();

private:
    static void writeMeetsFault(Writer writer);
};

void WriteFaultsTest::writeMeetsFault(Writer writer) {
    QFETCH(FileCall, call);
    QFETCH(int, error);
    QFETCH(qint64, bytes);
    QFETCH(QByteArray, pathEnd);
    QFETCH(int, times);
    QFETCH(int, reason);
    const WriterFile& file = writerFiles()[writer];
    QTemporaryDir folder;
    prepare(folder);
    const QString path = folder.filePath(file.name);

    std::optional<FolivexError> failure;
    {
        FileFaults faults({{call, error, bytes, pathEnd, 0, times}});
        failure = errorFrom([&] { file.write(folder.path(), 1); });
        QVERIFY(faults.hits() > 0);
    }
    if (reason == 0) {
        QVERIFY2(!failure, failure ? qPrintable(failure->details()) : "");
        QCOMPARE(readBytes(path), file.content(1));
    } else {
        QVERIFY(failure);
        QCOMPARE(failure->message(), failureMessage(writer, folder.path()));
        QCOMPARE(failure->details(), writeFailureDetails(path, reason));
        QCOMPARE(readBytes(path), file.content(0));
    }
    // No temporary file and no lock file stay.
    QCOMPARE(entries(folder.path()), ThreeFiles);
}

void WriteFaultsTest::storeCommitFailsOnItsLockOrItsRead_data() {
    QTest::addColumn<FileCall>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("pathEnd");
    QTest::addColumn<QString>("message"); // %1: the folder
    QTest::addColumn<QString>("failedFile");

    const QString setData = "Failed to set data for 'Font'";
    QTest::newRow("the lock file cannot be made on a read-only file system")
        << FileCall::Open << EROFS << QByteArray(".lock") << setData << "registry.reg.lock";
    QTest::newRow("a lock the system refuses")
        << FileCall::Lock << EINVAL << QByteArray(".lock") << setData << "registry.reg.lock";
    const QString unreadable = "Не удаётся прочесть файл настроек %1/registry.reg";
    QTest::newRow("the store cannot be read again")
        << FileCall::Read << EIO << QByteArray("registry.reg") << unreadable << "registry.reg";
    QTest::newRow("the store's size cannot be taken")
        << FileCall::Stat << EIO << QByteArray("registry.reg") << unreadable << "registry.reg";
}

void WriteFaultsTest::storeCommitFailsOnItsLockOrItsRead() {
    QFETCH(FileCall, call);
    QFETCH(int, error);
    QFETCH(QByteArray, pathEnd);
    QFETCH(QString, message);
    QFETCH(QString, failedFile);
    QTemporaryDir folder;
    prepare(folder);
    const WriterFile& store = writerFiles()[Store];

    std::optional<FolivexError> failure;
    {
        FileFaults faults({{call, error, -1, pathEnd}});
        failure = errorFrom([&] { store.write(folder.path(), 1); });
    }
    QVERIFY(failure);
    QCOMPARE(failure->message(), QString(message).replace("%1", folder.path()));
    QCOMPARE(failure->details(), folder.filePath(failedFile) + ": " + systemReason(error));
    QCOMPARE(readBytes(folder.filePath("registry.reg")), store.content(0));
    QCOMPARE(entries(folder.path()), ThreeFiles);
}

void WriteFaultsTest::storeCommitsWhereTheSystemHasNoLocks_data() {
    QTest::addColumn<int>("error");
    // ENOTSUP is the same number on Linux.
    QTest::newRow("a file system without flock") << EOPNOTSUPP;
    QTest::newRow("NFS without its lock service") << ENOLCK;
}

// The temporary files go on without their locks there; so must the store's
// commit, or settings could never be saved on such a file system.
void WriteFaultsTest::storeCommitsWhereTheSystemHasNoLocks() {
    QFETCH(int, error);
    QTemporaryDir folder;
    prepare(folder);
    const WriterFile& store = writerFiles()[Store];
    std::optional<FolivexError> failure;
    {
        FileFaults faults({{FileCall::Lock, error, -1, {}, 0, -1}});
        failure = errorFrom([&] { store.write(folder.path(), 1); });
        QVERIFY(faults.hits() > 0);
    }
    QVERIFY2(!failure, failure ? qPrintable(failure->details()) : "");
    QCOMPARE(readBytes(folder.filePath("registry.reg")), store.content(1));
    QCOMPARE(entries(folder.path()), ThreeFiles);
}

void WriteFaultsTest::bookmarkFileThatCannotBeReadIsNotReplaced() {
    QTemporaryDir folder;
    prepare(folder);
    const WriterFile& bookmarks = writerFiles()[Bookmarks];
    const QString path = folder.filePath("b.zkl");
    std::optional<FolivexError> failure;
    {
        // The keys it holds would be lost: the update reads the file first.
        FileFaults faults({{FileCall::Read, EIO, -1, "b.zkl", 0, -1}});
        failure = errorFrom([&] { bookmarks.write(folder.path(), 1); });
    }
    QVERIFY(failure);
    QCOMPARE(failure->message(), "Unable to write to " + path);
    QCOMPARE(failure->details(), path + ": " + systemReason(EIO));
    QCOMPARE(readBytes(path), bookmarks.content(0));
    QCOMPARE(entries(folder.path()), ThreeFiles);
}

// A disk that fills up in the middle of the write: no file may grow past
// 2048 bytes in the child, so each new file fails part way (EFBIG).
void WriteFaultsTest::fullDiskInAChild() {
    QTemporaryDir folder;
    prepare(folder);
    const ChildRun run = runWriterChild({"--file-size-limit", "2048", "write", folder.path(), "1"});
    QCOMPARE(run.exitCode, 0);
    for (const WriterFile& file : writerFiles()) {
        const QString path = folder.filePath(file.name);
        const QStringList line = run.lines.at(file.name);
        QCOMPARE(line.value(0), failureMessage(Writer(&file - &writerFiles()[0]), folder.path()));
        QCOMPARE(line.value(1), path + ": " + systemReason(EFBIG));
        QCOMPARE(readBytes(path), file.content(0));
    }
    QCOMPARE(entries(folder.path()), ThreeFiles);
}

void WriteFaultsTest::readOnlyFileSystem() {
    QTemporaryDir folder;
    const ChildRun run = runWriterChild({"read-only-mount", folder.path()});
    if (run.exitCode == 77)
        QSKIP("the system lets no process mount a file system here; the seam's read-only rows "
              "stand for it");
    QCOMPARE(run.exitCode, 0);
    for (const WriterFile& file : writerFiles()) {
        const QStringList line = run.lines.at(file.name);
        const QString path = folder.filePath(file.name);
        QCOMPARE(line.value(0), failureMessage(Writer(&file - &writerFiles()[0]), folder.path()));
        // The store fails at its lock, the first file it makes.
        const QString failed = file.name == QByteArray("registry.reg") ? path + ".lock" : path;
        QCOMPARE(line.value(1), failed + ": " + systemReason(EROFS));
        QCOMPARE(line.value(2), "kept");
    }
}

void WriteFaultsTest::withoutPermission_data() {
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    // %1: the folder; the text's and the bookmark file's details, then the
    // store's message and details.
    QTest::addColumn<QString>("fileDetails");
    QTest::addColumn<QString>("storeMessage");
    QTest::addColumn<QString>("storeDetails");

    const QString setData = "Failed to set data for 'Font'";
    const QString denied = systemReason(EACCES);
    QTest::newRow("read-only files")
        << 0444 << 0777 << "%1/<file>: " + denied << setData << "%1/registry.reg: " + denied;
    // The files may be written; the folder takes no new file.
    QTest::newRow("read-only folder")
        << 0666 << 0555
        << "%1: " + denied + " (saving needs to create a temporary file in this folder)" << setData
        << "%1: " + denied + " (the lock needs to create a file in this folder)";
    QTest::newRow("files no one may read or write")
        << 0000 << 0777 << "%1/<file>: " + denied
        << "Не удаётся прочесть файл настроек %1/registry.reg"
        << "%1/registry.reg: " + denied;
}

// Root passes every permission check; the child gives up root first, so the
// bits count as they do for a user.
void WriteFaultsTest::withoutPermission() {
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(QString, fileDetails);
    QFETCH(QString, storeMessage);
    QFETCH(QString, storeDetails);
    QTemporaryDir folder;
    prepare(folder);
    const QByteArray native = QFile::encodeName(folder.path());
    for (const QString& name : ThreeFiles)
        QCOMPARE(::chmod(QFile::encodeName(folder.filePath(name)).constData(), mode_t(fileMode)),
                 0);
    QCOMPARE(::chmod(native.constData(), mode_t(folderMode)), 0);
    const ChildRun run = runWriterChild({"--as-nobody", "write", folder.path(), "1"});
    ::chmod(native.constData(), 0700);
    for (const QString& name : ThreeFiles)
        ::chmod(QFile::encodeName(folder.filePath(name)).constData(), 0600);

    QCOMPARE(run.exitCode, 0);
    fileDetails.replace("%1", folder.path());
    const QStringList text = run.lines.at("text.txt");
    QCOMPARE(text.value(0), failureMessage(Text, folder.path()));
    QCOMPARE(text.value(1), QString(fileDetails).replace("<file>", "text.txt"));
    const QStringList store = run.lines.at("registry.reg");
    QCOMPARE(store.value(0), storeMessage.replace("%1", folder.path()));
    QCOMPARE(store.value(1), storeDetails.replace("%1", folder.path()));
    const QStringList bookmarks = run.lines.at("b.zkl");
    QCOMPARE(bookmarks.value(0), failureMessage(Bookmarks, folder.path()));
    QCOMPARE(bookmarks.value(1), QString(fileDetails).replace("<file>", "b.zkl"));
    for (const WriterFile& file : writerFiles())
        QCOMPARE(readBytes(folder.filePath(file.name)), file.content(0));
    QCOMPARE(entries(folder.path()), ThreeFiles);
}

void WriteFaultsTest::saveAsToAnotherUsersLinkInTmp_data() {
    QTest::addColumn<int>("linkOwner");
    QTest::addColumn<bool>("followed");

    QTest::newRow("planted by another user") << 1 << false; // daemon
    QTest::newRow("made by the user who saves") << 65534 << true;
    QTest::newRow("made by the owner of the folder") << 0 << true;
}

// The user nobody saves to shared/notes.txt, a link to their own ~/.profile
// in a folder like /tmp (root's, sticky, writable by all). A link someone
// else planted there is not followed, as the kernel would not follow it.
void WriteFaultsTest::saveAsToAnotherUsersLinkInTmp() {
    QFETCH(int, linkOwner);
    QFETCH(bool, followed);
    if (::geteuid() != 0) QSKIP("the links of other users can only be made by root");
    QTemporaryDir folder;
    QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    QDir(folder.path()).mkpath("shared");
    QCOMPARE(::chmod(QFile::encodeName(folder.filePath("shared")).constData(), 01777), 0);
    const QString home = folder.filePath("home");
    const QString profile = writeFixture(folder, "home/.profile", "PATH=/usr/bin\n");
    for (const QString& path : {home, profile})
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    const QString link = folder.filePath("shared/notes.txt");
    QVERIFY(QFile::link(profile, link));
    QCOMPARE(::lchown(QFile::encodeName(link).constData(), uid_t(linkOwner), gid_t(-1)), 0);

    const ChildRun run = runWriterChild({"--as-nobody", "save", link});
    QCOMPARE(run.exitCode, 0);
    const QStringList line = run.lines.at("save");
    if (followed) {
        QCOMPARE(line, QStringList{"ok"});
        QCOMPARE(readBytes(profile), QByteArray("saved\n"));
        return;
    }
    QCOMPARE(line.value(0), "Cannot create file " + link);
    QCOMPARE(line.value(1), link + ": " + systemReason(EACCES) +
                                " (a symbolic link that another user owns in a shared folder "
                                "with the sticky bit is not followed)");
    QCOMPARE(readBytes(profile), QByteArray("PATH=/usr/bin\n"));
    QCOMPARE(entries(home), QStringList{".profile"});
}

QTEST_GUILESS_MAIN(WriteFaultsTest)
#include "tst_writefaults.moc"
