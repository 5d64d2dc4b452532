// The atomic writer and the whole-file reader under the settings store, the
// bookmark files and Save: a write lands whole or not at all, keeps the
// file's permissions, owner, hard links and symbolic links (but follows no
// link another user planted in a shared sticky folder), and names the file,
// or the folder at fault, and the system's reason when it fails; a read never
// waits on a FIFO.
#include "platform/nativepath.h"
#include "platform/savefile.h"
#include "support/errorcapture.h"
#include "support/filesizelimit.h"
#include "support/fixtures.h"
#include "support/writefaultrows.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Follows symbolic links and keeps the set-ID and sticky bits besides the nine permission bits. A
// failed stat gives 0, the same as mode 0000, so a missing file shows up as a mismatch with the
// expected mode.
mode_t modeOf(const QString& path) {
    struct stat st;
    return ::stat(nativePath(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Uses lstat, so a symbolic link would be described itself and not its target. The struct starts
// zeroed: if the call fails, callers compare zeros with real owners, inode numbers or link counts.
struct stat statusOf(const QString& path) {
    struct stat st {};
    ::lstat(nativePath(path).constData(), &st);
    return st;
}

// Users other than root that every Linux system has: daemon and bin.
constexpr uid_t AnotherUser = 1;
constexpr uid_t ThirdUser = 2;

// A value that is larger than a page and holds every byte value.
QByteArray sampleBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // 7 and 256 share no factor, so any 256 bytes in a row hold each value once; index 37 gives
    // 259 % 256 = 3. Neighbouring bytes differ, so content that is cut or shifted by a few bytes
    // does not compare equal.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 % 256);
    return bytes;
}

} // namespace

// Qt Test runs the private slots in turn; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. The class has no fields: each test builds its own
// temporary folder, so no row depends on what another left behind.
class SaveFileTest : public QObject {
    Q_OBJECT

private slots:
    void replacesTheWholeFileAndLeavesNothingElse();
    void setsTheModeOfNewFilesAndKeepsThatOfOldOnes_data();
    void setsTheModeOfNewFilesAndKeepsThatOfOldOnes();
    void writesThroughSymbolicLinksAndKeepsThem_data();
    void writesThroughSymbolicLinksAndKeepsThem();
    void refusesLinksOfOtherUsersInSharedStickyFolders_data();
    void refusesLinksOfOtherUsersInSharedStickyFolders();
    void keepsTheOwnerAndGroupWhereTheSystemLets_data();
    void keepsTheOwnerAndGroupWhereTheSystemLets();
    void writesAFileWithHardLinksInPlace();
    void inPlaceWriteThatFailsPutsTheOldContentBack_data();
    void inPlaceWriteThatFailsPutsTheOldContentBack();
    void writesNamesThatAreNotUtf8();
    void failsNamingTheFileAndTheReason_data();
    void failsNamingTheFileAndTheReason();
    void refusesToReplaceAReadOnlyFile();
    void failureInTheMiddleKeepsTheOldFileWhole();
    void removesTemporaryFilesOfKilledSaves();
    void makesMissingFolders();
    void readsRegularFilesAndRefusesTheRest_data();
    void readsRegularFilesAndRefusesTheRest();
};

void SaveFileTest::replacesTheWholeFileAndLeavesNothingElse() {
    QTemporaryDir folder;
    const QString path = writeFixture(folder, "doc.txt", "old text that is longer than the new");
    const QByteArray bytes = sampleBytes(200000);
    saveFileAtomically(path, bytes);
    QCOMPARE(readBytes(path), bytes);
    // The file goes from 200000 bytes to none: empty content is a valid save, and no tail of the
    // longer content may remain.
    saveFileAtomically(path, "");
    QCOMPARE(readBytes(path), QByteArray());
    // The listing includes names that start with a dot, so a temporary file left by either save
    // would show here.
    QCOMPARE(entries(folder.path()), QStringList{"doc.txt"});
}

void SaveFileTest::setsTheModeOfNewFilesAndKeepsThatOfOldOnes_data() {
    QTest::addColumn<int>("existingMode"); // -1: no file yet
    QTest::addColumn<int>("newFileMode");
    QTest::addColumn<int>("expected");

    // The test runs under a umask of 027.
    QTest::newRow("new file, usual mode less the umask") << -1 << 0666 << 0640;
    // 0600 shares no bit with 027, so the mask takes nothing away, while the row above loses bits:
    // 0666 & ~027 = 0640.
    QTest::newRow("new private file") << -1 << 0600 << 0600;
    // The option asks for 0600 and the file has 0644, so a writer that applied newFileMode to an
    // existing file would be caught.
    QTest::newRow("existing file keeps its bits") << 0644 << 0600 << 0644;
    // Creating the replacement with 0666 under this umask would give 0640. The expected 0666
    // therefore needs the mode to be set explicitly on the new file.
    QTest::newRow("existing file keeps bits the umask would drop") << 0666 << 0666 << 0666;
    QTest::newRow("existing executable stays executable") << 0755 << 0666 << 0755;
}

void SaveFileTest::setsTheModeOfNewFilesAndKeepsThatOfOldOnes() {
    QFETCH(int, existingMode);
    QFETCH(int, newFileMode);
    QFETCH(int, expected);
    QTemporaryDir folder;
    const QString path = folder.filePath("file");
    if (existingMode >= 0) {
        writeFixture(folder, "file", "old");
        // Set by chmod because the mode writeFixture leaves depends on the umask the test was
        // started with.
        QCOMPARE(::chmod(nativePath(path).constData(), mode_t(existingMode)), 0);
    }
    // The umask belongs to the whole process. It is changed after the old file is made and put
    // back before the comparisons, since a failing QCOMPARE returns at once and would leave 027 in
    // force for the tests that follow.
    const mode_t oldMask = ::umask(027);
    SaveOptions options;
    options.newFileMode = mode_t(newFileMode);
    saveFileAtomically(path, "new", options);
    ::umask(oldMask);
    QCOMPARE(readBytes(path), QByteArray("new"));
    QCOMPARE(int(modeOf(path)), expected);
}

void SaveFileTest::writesThroughSymbolicLinksAndKeepsThem_data() {
    QTest::addColumn<QString>("linkTarget"); // as stored in the link
    QTest::addColumn<QString>("realFile");   // relative to the folder
    QTest::addColumn<bool>("targetExists");

    QTest::newRow("relative link") << "real/settings.reg"
                                   << "real/settings.reg" << true;
    // The folder's path is not known until the test runs, so "<abs>" marks where it goes; the
    // other rows hold no marker and are left unchanged.
    QTest::newRow("absolute link") << "<abs>real/settings.reg"
                                   << "real/settings.reg" << true;
    // The chain is link -> second -> real/settings.reg, so resolving one level would write over
    // "second" instead of the real file.
    QTest::newRow("link to a link") << "second"
                                    << "real/settings.reg" << true;
    QTest::newRow("dangling link makes its target") << "real/new.reg"
                                                    << "real/new.reg" << false;
}

void SaveFileTest::writesThroughSymbolicLinksAndKeepsThem() {
    QFETCH(QString, linkTarget);
    QFETCH(QString, realFile);
    QFETCH(bool, targetExists);
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("real");
    if (targetExists) writeFixture(folder, realFile, "old");
    linkTarget.replace("<abs>", folder.path() + '/');
    // Made in every row, though just the link-to-a-link row passes through it. The relative target
    // is stored as given and is resolved from the folder that holds the link.
    QVERIFY(QFile::link("real/settings.reg", folder.filePath("second")));
    QVERIFY(QFile::link(linkTarget, folder.filePath("link")));

    saveFileAtomically(folder.filePath("link"), "new");
    // A rename onto the link's own path would turn it into a regular file; isSymLink looks at the
    // path itself and notices that.
    QVERIFY(QFileInfo(folder.filePath("link")).isSymLink());
    QCOMPARE(readBytes(folder.filePath(realFile)), QByteArray("new"));
    // The real folder holds the file and no temporary one.
    QCOMPARE(entries(folder.filePath("real")), QStringList{QFileInfo(realFile).fileName()});
}

// A link is refused when its folder is both sticky and writable by everyone, and its owner is
// neither the user saving (root here) nor the folder's owner. With mode 01777, folder owner 1 and
// link owner 2 all of this holds; link owner 0 or 1 passes, and so does mode 01775 or 0777
// whatever the owner.
void SaveFileTest::refusesLinksOfOtherUsersInSharedStickyFolders_data() {
    QTest::addColumn<int>("folderMode");     // of the folder the link is in
    QTest::addColumn<int>("folderOwner");    // 0: root, who runs the test
    QTest::addColumn<int>("linkOwner");      // of the link that is followed second, if any
    QTest::addColumn<int>("firstLinkOwner"); // of the link saved to
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("refused");

    const int root = 0, another = int(AnotherUser), third = int(ThirdUser);
    QTest::newRow("another user's link in /tmp-like folder")
        << 01777 << root << -1 << another << true << true;
    // Following this link would create the target, so the refusal cannot depend on the target
    // being there.
    QTest::newRow("another user's dangling link")
        << 01777 << root << -1 << another << false << true;
    // The first link belongs to root and passes; the second belongs to user 1 and does not. The
    // rule has to be applied at each step of the chain, not just to the path the caller gave.
    QTest::newRow("another user's link reached through our own")
        << 01777 << root << another << root << true << true;
    QTest::newRow("the follower's own link in another user's folder")
        << 01777 << another << -1 << root << true << false;
    QTest::newRow("a link of the folder's owner")
        << 01777 << another << -1 << another << true << false;
    QTest::newRow("a third user's link in another user's folder")
        << 01777 << another << -1 << third << true << true;
    QTest::newRow("sticky folder that not everyone may write")
        << 01775 << root << -1 << another << true << false;
    QTest::newRow("world-writable folder without the sticky bit")
        << 0777 << root << -1 << another << true << false;
}

// Another user's /tmp/notes.txt -> ~/.profile must not make a Save As to
// /tmp/notes.txt replace ~/.profile: the kernel's fs.protected_symlinks rule,
// applied by the writer, which follows links itself.
void SaveFileTest::refusesLinksOfOtherUsersInSharedStickyFolders() {
    QFETCH(int, folderMode);
    QFETCH(int, folderOwner);
    QFETCH(int, linkOwner);
    QFETCH(int, firstLinkOwner);
    QFETCH(bool, targetExists);
    QFETCH(bool, refused);
    if (::geteuid() != 0) QSKIP("links of other users can only be made by root");
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("shared");
    QDir(folder.path()).mkpath("home");
    const QString profile = folder.filePath("home/.profile");
    if (targetExists) writeFixture(folder, "home/.profile", "PATH=/usr/bin\n");
    const QString shared = folder.filePath("shared");
    // The mode mkpath gives depends on the umask, so the exact bits, the sticky one among them,
    // are set here.
    QCOMPARE(::chmod(nativePath(shared).constData(), mode_t(folderMode)), 0);
    // A group of -1 leaves the group as it is; the rule under test looks at owners alone.
    QCOMPARE(::chown(nativePath(shared).constData(), uid_t(folderOwner), gid_t(-1)), 0);
    const QString link = folder.filePath("shared/notes.txt");
    const QString second = folder.filePath("shared/second");
    if (linkOwner >= 0) {
        QVERIFY(QFile::link("../home/.profile", second));
        // lchown changes the owner of the link itself. Plain chown would follow it and change the
        // target, or fail where the link dangles.
        QCOMPARE(::lchown(nativePath(second).constData(), uid_t(linkOwner), gid_t(-1)), 0);
        QVERIFY(QFile::link("second", link));
    } else {
        QVERIFY(QFile::link("../home/.profile", link));
    }
    QCOMPARE(::lchown(nativePath(link).constData(), uid_t(firstLinkOwner), gid_t(-1)), 0);
    const QByteArray before = readBytes(profile);

    const auto error = errorFrom([&] { saveFileAtomically(link, "rm -rf ~\n"); });
    if (!refused) {
        QVERIFY2(!error, error ? qPrintable(error->details()) : "");
        QCOMPARE(readBytes(profile), QByteArray("rm -rf ~\n"));
        return;
    }
    QVERIFY(error);
    QCOMPARE(error->message(), "Cannot create file " + link);
    // The message names the path the caller asked for, while the details name the link that was
    // refused. In the chained row these differ: notes.txt in the message, "second" in the details.
    const QString refusedLink = linkOwner >= 0 ? second : link;
    QCOMPARE(error->details(), refusedLink + ": " + systemReason(EACCES) +
                                   " (a symbolic link that another user owns in a shared folder "
                                   "with the sticky bit is not followed)");
    QCOMPARE(readBytes(profile), before);
    // For a dangling link the folder must still be empty, which shows that the refusal came before
    // the target was created.
    QCOMPARE(entries(folder.filePath("home")),
             targetExists ? QStringList{".profile"} : QStringList());
}

void SaveFileTest::keepsTheOwnerAndGroupWhereTheSystemLets_data() {
    // The expected owners rest on two attempts: owner and group together, then the group alone.
    // With no refusal the file ends as 1:2; with one, the second attempt still gives group 2 and
    // the owner stays root; with two, both stay those of the process that saves.
    QTest::addColumn<int>("refusedChowns"); // fchown calls that fail with EPERM
    QTest::addColumn<int>("owner");
    QTest::addColumn<int>("group");

    QTest::newRow("owner and group kept") << 0 << int(AnotherUser) << int(ThirdUser);
    // As for a user who may not give files away but belongs to the group.
    QTest::newRow("group kept where the owner may not be") << 1 << 0 << int(ThirdUser);
    QTest::newRow("neither may be kept: the save goes on") << 2 << 0 << 0;
}

// Every save is a rename of a new file: without fchown the file would pass to
// whoever saved it (root editing a user's file took it over).
void SaveFileTest::keepsTheOwnerAndGroupWhereTheSystemLets() {
    QFETCH(int, refusedChowns);
    QFETCH(int, owner);
    QFETCH(int, group);
    if (::geteuid() != 0) QSKIP("only root may make files of other users");
    QTemporaryDir folder;
    const QString path = writeFixture(folder, "doc.txt", "old");
    QCOMPARE(::chown(nativePath(path).constData(), AnotherUser, ThirdUser), 0);
    // Comes after chown so that the change of owner cannot alter the bits the save is expected to
    // keep.
    QCOMPARE(::chmod(nativePath(path).constData(), 02664), 0);
    {
        // The block limits the faults to the save. The last value is how many matching calls fail,
        // so 0 lets every fchown through; the empty path end picks no particular file.
        FileFaults faults({{FileCall::Chown, EPERM, -1, {}, 0, refusedChowns}});
        saveFileAtomically(path, "new");
    }
    QCOMPARE(readBytes(path), QByteArray("new"));
    const struct stat st = statusOf(path);
    QCOMPARE(int(st.st_uid), owner);
    QCOMPARE(int(st.st_gid), group);
    // Set after the change of owner, which would clear the set-group-ID bit.
    QCOMPARE(int(st.st_mode & 07777), 02664);
    QCOMPARE(entries(folder.path()), QStringList{"doc.txt"});
}

// A rename would give the new content to one name and leave the other names
// on the old file.
void SaveFileTest::writesAFileWithHardLinksInPlace() {
    QTemporaryDir folder;
    const QString path = writeFixture(folder, "doc.txt", sampleBytes(70000));
    const QString other = folder.filePath("same-file.txt");
    QCOMPARE(::link(nativePath(path).constData(), nativePath(other).constData()), 0);
    QCOMPARE(::chmod(nativePath(path).constData(), 0640), 0);
    // Taken before the save: the inode number is what tells writing in place from replacing the
    // file, as a renamed file would bring its own.
    const struct stat before = statusOf(path);

    // 14 bytes over 70000: writing in place has to cut the file as well, or the old tail would
    // follow the new text under both names.
    saveFileAtomically(path, "short new text");
    QCOMPARE(readBytes(path), QByteArray("short new text"));
    QCOMPARE(readBytes(other), QByteArray("short new text"));
    const struct stat after = statusOf(path);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_nlink, nlink_t(2));
    QCOMPARE(int(after.st_mode & 07777), 0640);
    QCOMPARE(entries(folder.path()), QStringList({"doc.txt", "same-file.txt"}));
}

void SaveFileTest::inPlaceWriteThatFailsPutsTheOldContentBack_data() {
    QTest::addColumn<FileCall>("call");
    QTest::addColumn<int>("error");
    // The copy and the file itself go through the same kinds of call, so the end of the path
    // decides which of the two a fault hits.
    QTest::addColumn<QByteArray>("pathEnd"); // ".tmp": the copy of the old content
    // 1 fails the first matching call and lets the writes that restore the old content succeed; -1
    // fails them all, so restoring fails too.
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("details"); // %1: the file, %2: its folder
    QTest::addColumn<bool>("copyKept");

    const QByteArray copy = ".tmp", file = "doc.txt";
    QTest::newRow("disk full while copying the old content")
        << FileCall::Write << ENOSPC << copy << 1 << "%1: " + systemReason(ENOSPC) << false;
    QTest::newRow("the copy cannot be synced")
        << FileCall::Sync << EIO << copy << 1 << "%1: " + systemReason(EIO) << false;
    // The finished copy is renamed from .tmp to .old before the file is touched. The fault matches
    // the new name, hence ".old" here.
    QTest::newRow("the copy cannot be renamed") << FileCall::Rename << EIO << QByteArray(".old")
                                                << 1 << "%1: " + systemReason(EIO) << false;
    // The one row whose details name the folder: it is the folder that refuses the new file, while
    // doc.txt itself could be written.
    QTest::newRow("the folder takes no copy")
        << FileCall::Open << EACCES << copy << 1
        << "%2: " + systemReason(EACCES) +
               " (saving needs to create a temporary file in this folder)"
        << false;
    // From this row on the copy is complete and the file is being changed, so the old content
    // survives only if the writer puts it back.
    QTest::newRow("the file cannot be cut")
        << FileCall::Truncate << EIO << file << 1 << "%1: " + systemReason(EIO) << false;
    QTest::newRow("disk full writing the file")
        << FileCall::Write << ENOSPC << file << 1 << "%1: " + systemReason(ENOSPC) << false;
    QTest::newRow("the file cannot be synced")
        << FileCall::Sync << EIO << file << 1 << "%1: " + systemReason(EIO) << false;
    // The old content cannot go back either: the copy stays and is named.
    QTest::newRow("the file takes no write at all")
        << FileCall::Write << EIO << file << -1
        << "%1: " + systemReason(EIO) + " (its old content is kept in %3)" << true;
}

void SaveFileTest::inPlaceWriteThatFailsPutsTheOldContentBack() {
    QFETCH(FileCall, call);
    QFETCH(int, error);
    QFETCH(QByteArray, pathEnd);
    QFETCH(int, times);
    QFETCH(QString, details);
    QFETCH(bool, copyKept);
    QTemporaryDir folder;
    // More than two of the chunks the old content is copied in, both ways.
    const QByteArray old = sampleBytes(150001);
    const QString path = writeFixture(folder, "doc.txt", old);
    const QString other = folder.filePath("same-file.txt");
    QCOMPARE(::link(nativePath(path).constData(), nativePath(other).constData()), 0);

    std::optional<FolivexError> failure;
    {
        FileFaults faults({{call, error, -1, pathEnd, 0, times}});
        // Dropping 7 bytes shifts the pattern: the new content starts with 49 where the old starts
        // with 0, and each of its 8993 bytes differs from the old byte at the same place. A partly
        // restored file therefore cannot compare equal.
        failure = errorFrom([&] { saveFileAtomically(path, sampleBytes(9000).mid(7)); });
        // Shows that the chosen call was really reached with that path, so the failure checked
        // below belongs to the row's step.
        QVERIFY(faults.hits() > 0);
    }
    QVERIFY(failure);
    QCOMPARE(failure->message(), "Cannot create file " + path);
    QStringList left = entries(folder.path());
    left.removeOne("doc.txt");
    left.removeOne("same-file.txt");
    QCOMPARE(left.size(), copyKept ? 1 : 0);
    // The size check above returns on a mismatch, so first() is reached with exactly one name in
    // the list.
    const QString copy = copyKept ? folder.filePath(left.first()) : QString();
    QCOMPARE(failure->details(),
             details.replace("%1", path).replace("%2", folder.path()).replace("%3", copy));
    if (copyKept) {
        // The .old ending sets a complete copy apart from a .tmp file that may be cut short; the
        // next save treats the two differently.
        QVERIFY(left.first().startsWith(".doc.txt.") && left.first().endsWith(".old"));
        QCOMPARE(readBytes(copy), old);
    } else {
        // Both names are read and the link count is checked: the old content has to return to the
        // same inode, not to a new file under one of the names.
        QCOMPARE(readBytes(path), old);
        QCOMPARE(readBytes(other), old);
        QCOMPARE(statusOf(path).st_nlink, nlink_t(2));
    }
}

void SaveFileTest::writesNamesThatAreNotUtf8() {
    QTemporaryDir folder;
    // "Книга.txt" in code page 1251: not UTF-8, so the name holds escaped bytes.
    const QByteArray raw = QFile::encodeName(folder.path()) + "/\xca\xed\xe8\xe3\xe0.txt";
    const QString path = pathFromNative(raw);
    // Makes sure the path really takes the escaped route; a name that converted cleanly would
    // leave the test proving nothing.
    QVERIFY(hasEscapedBytes(path));
    saveFileAtomically(path, "text");
    // Opened by the raw bytes, past the path conversion: had the writer put the escaped form on
    // disk, this open would fail.
    const int fd = ::open(raw.constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    char buffer[16];
    // The buffer has room for more than the 4 bytes of "text", so extra content would change the
    // count.
    QCOMPARE(::read(fd, buffer, sizeof buffer), ssize_t(4));
    ::close(fd);
    const FileContent content = readWholeFile(path, 100);
    QVERIFY(content.ok());
    QCOMPARE(content.bytes, QByteArray("text"));
}

void SaveFileTest::failsNamingTheFileAndTheReason_data() {
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");

    QTest::newRow("folder missing") << "missing/doc.txt" << ENOENT << systemReason(ENOENT);
    // "plain" is a regular file, so looking up a name beneath it fails with ENOTDIR and not
    // ENOENT.
    QTest::newRow("a file where the folder should be")
        << "plain/doc.txt" << ENOTDIR << systemReason(ENOTDIR);
    QTest::newRow("a folder in the file's place") << "folder" << EISDIR << systemReason(EISDIR);
    // No system call fails with a fitting reason here, so the writer supplies its own words beside
    // the EINVAL code.
    QTest::newRow("a FIFO in the file's place") << "fifo" << EINVAL << "not a regular file";
    // 300 bytes is over the 255 that Linux file systems commonly allow for one name.
    QTest::newRow("name too long")
        << QString(300, 'n') << ENAMETOOLONG << systemReason(ENAMETOOLONG);
}

void SaveFileTest::failsNamingTheFileAndTheReason() {
    QFETCH(QString, relativePath);
    QFETCH(int, code);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    writeFixture(folder, "plain", "a file");
    QDir(folder.path()).mkdir("folder");
    QCOMPARE(::mkfifo(nativePath(folder.filePath("fifo")).constData(), 0600), 0);
    const QStringList before = entries(folder.path());
    const QString path = folder.filePath(relativePath);

    // Caught by its own type because code() is checked too. If nothing is thrown, QFAIL records
    // the failure and leaves the function.
    try {
        saveFileAtomically(path, "bytes");
        QFAIL("the write did not fail");
    } catch (const SaveError& error) {
        QCOMPARE(error.code(), code);
        QCOMPARE(error.message(), "Cannot create file " + path);
        QCOMPARE(error.details(), path + ": " + reason);
    }
    QCOMPARE(entries(folder.path()), before);
    // The listing compares names alone, and a regular file renamed over the FIFO would keep the
    // name; the type has to be looked at separately.
    struct stat st;
    QCOMPARE(::stat(nativePath(folder.filePath("fifo")).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
}

void SaveFileTest::refusesToReplaceAReadOnlyFile() {
    // Root passes the permission check, so the EACCES expected below would not come.
    if (::geteuid() == 0) QSKIP("root may write to any file");
    QTemporaryDir folder;
    const QString path = writeFixture(folder, "doc.txt", "old");
    // A rename needs write permission on the folder, not on the file it replaces, so the system
    // alone would let the save through. The writer has to check the file's own mode.
    QCOMPARE(::chmod(nativePath(path).constData(), 0444), 0);
    const auto error = errorFrom([&] { saveFileAtomically(path, "new"); });
    QVERIFY(error);
    QCOMPARE(error->details(), path + ": " + systemReason(EACCES));
    QCOMPARE(readBytes(path), QByteArray("old"));
}

void SaveFileTest::failureInTheMiddleKeepsTheOldFileWhole() {
    QTemporaryDir folder;
    const QByteArray old = sampleBytes(3000);
    const QString path = writeFixture(folder, "doc.txt", old);
    {
        // The first write stops short at 4096 bytes, the next one fails.
        FileSizeLimit limit(4096);
        // The old 3000 bytes fit under the limit and the new 100000 do not, so the save breaks off
        // with part of its data written. The old file must not have been touched by then.
        const auto error = errorFrom([&] { saveFileAtomically(path, sampleBytes(100000)); });
        QVERIFY(error);
        QCOMPARE(error->details(), path + ": " + systemReason(EFBIG));
    }
    QCOMPARE(readBytes(path), old);
    QCOMPARE(entries(folder.path()), QStringList{"doc.txt"});
}

// A save killed before its rename leaves its temporary file; the next save
// of the same file removes it once the process that made it has ended and
// no one holds its lock. Any other stays, and so does a whole copy left by a
// cut in-place write while the file differs from it: it may be the only
// whole version.
void SaveFileTest::removesTemporaryFilesOfKilledSaves() {
    QTemporaryDir folder;
    const QString path = writeFixture(folder, "doc.txt", "old");
    // Yields a process number that has just been in use and is now free. The child leaves by
    // _exit, without running the parent's exit handlers, and waitpid reaps it: an unreaped child
    // would still count as an existing process.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    QVERIFY(ended > 0);
    ::waitpid(ended, nullptr, 0);
    const QString dead = QString::number(ended), alive = QString::number(::getppid());

    // Each file below differs from this one in a single respect that matters: a live process, a
    // held lock, another file's name, no process number, or the .old ending. This one meets all
    // the conditions for removal.
    const QString killed = writeFixture(folder, ".doc.txt." + dead + ".1a2b.tmp", "cut sh");
    const QString running = writeFixture(folder, ".doc.txt." + alive + ".3c4d.tmp", "being wr");
    const QString locked = writeFixture(folder, ".doc.txt." + dead + ".5e6f.tmp", "held");
    const QString otherFile = writeFixture(folder, ".other.txt." + dead + ".7a8b.tmp", "x");
    const QString notOurs = writeFixture(folder, ".doc.txt.backup.tmp", "y");
    // Equals doc.txt as it was before the save, not the "new" being written, so the comparison has
    // to be made against the old content.
    const QString sameCopy = writeFixture(folder, ".doc.txt." + dead + ".9a0b.old", "old");
    const QString onlyWhole = writeFixture(folder, ".doc.txt." + dead + ".1c2d.old", "older");
    // Held as a writer on another machine sharing the folder holds it.
    const int holder = ::open(QFile::encodeName(locked).constData(), O_RDONLY | O_CLOEXEC);
    // flock locks belong to the open file description, so this one conflicts with the writer's own
    // open even within one process. LOCK_NB makes the test fail rather than hang if the lock
    // cannot be had.
    QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);

    saveFileAtomically(path, "new");
    ::close(holder);
    QCOMPARE(readBytes(path), QByteArray("new"));
    QVERIFY(!QFile::exists(killed));
    QVERIFY(!QFile::exists(sameCopy));
    for (const QString& kept : {running, locked, otherFile, notOurs, onlyWhole})
        QVERIFY2(QFile::exists(kept), qPrintable(kept));
}

void SaveFileTest::makesMissingFolders() {
    QTemporaryDir folder;
    makeFolders(folder.filePath("a/b/c"), 0700);
    QVERIFY(QFileInfo(folder.filePath("a/b/c")).isDir());
    QCOMPARE(int(modeOf(folder.filePath("a/b/c"))), 0700);
    makeFolders(folder.filePath("a/b/c"), 0700); // there already: nothing to do

    writeFixture(folder, "file", "x");
    // The missing part lies beneath a regular file. The details name "file", the part that stands
    // in the way, and not the full path that was asked for.
    const auto error = errorFrom([&] { makeFolders(folder.filePath("file/sub"), 0700); });
    QVERIFY(error);
    QCOMPARE(error->details(), folder.filePath("file") + ": " + systemReason(ENOTDIR));
}

void SaveFileTest::readsRegularFilesAndRefusesTheRest_data() {
    QTest::addColumn<QString>("relativePath");
    // 0 for success, otherwise the errno value; -1 marks a refusal that has no system error behind
    // it.
    QTest::addColumn<int>("error");
    // True for ENOENT and for ENOTDIR: in both cases no such file can exist, which a caller may
    // treat differently from a file that is there but cannot be read.
    QTest::addColumn<bool>("missing");

    QTest::newRow("regular file") << "file" << 0 << false;
    QTest::newRow("no such file") << "absent" << ENOENT << true;
    QTest::newRow("a file where a folder should be") << "file/sub" << ENOTDIR << true;
    QTest::newRow("folder") << "folder" << EISDIR << false;
    // A plain blocking open for reading would wait here until a writer came, so a reader that does
    // so hangs the test instead of failing it.
    QTest::newRow("FIFO without a writer") << "fifo" << -1 << false;
    QTest::newRow("larger than the limit") << "large" << EFBIG << false;
}

void SaveFileTest::readsRegularFilesAndRefusesTheRest() {
    QFETCH(QString, relativePath);
    QFETCH(int, error);
    QFETCH(bool, missing);
    QTemporaryDir folder;
    writeFixture(folder, "file", "content");
    writeFixture(folder, "large", QByteArray(101, 'x'));
    QDir(folder.path()).mkdir("folder");
    QCOMPARE(::mkfifo(nativePath(folder.filePath("fifo")).constData(), 0600), 0);

    // The limit of 100 is one byte less than "large" holds and well above the 7 bytes of
    // "content".
    const FileContent content = readWholeFile(folder.filePath(relativePath), 100);
    QCOMPARE(content.error, error);
    QCOMPARE(content.missing(), missing);
    // A failed read hands over no bytes at all: the file of 101 bytes gives an empty result, not
    // its first 100.
    QCOMPARE(content.bytes, error == 0 ? QByteArray("content") : QByteArray());
    QCOMPARE(content.details.isEmpty(), error == 0);
}

// Nothing here needs a window, so the test runs on QCoreApplication and works without a display.
QTEST_GUILESS_MAIN(SaveFileTest)
#include "tst_savefile.moc"
