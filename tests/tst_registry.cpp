// The settings store that stands in for the registry: its file's exact form,
// every type round trip, names that compare without regard to case, the
// original failures, and a file that is never lost: not to a crash, not to
// a second running copy, not to a file it cannot parse.
#include "platform/nativepath.h"
#include "platform/savefile.h"
#include "store/registry.h"
#include "support/errorcapture.h"
#include "support/filefaults.h"
#include "support/filesizelimit.h"
#include "support/fixtures.h"
#include "support/writerrace.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Neither path starts with a backslash, so both resolve from the root only while no key is open.
// Tests that move on with another key still open put "\\" before them; without it the path would
// be looked up below the open key.
const QString OptionsKey = QStringLiteral("Software\\Zovrel\\Folivex\\Options");
const QString BookmarkKey = QStringLiteral("Software\\Zovrel\\Folivex\\bookmarks\\1");

// A small store as the program writes it: both roots, the default value of a
// key, a text that needs the hex(1) form ("/", the escaped byte 0x9A, a line
// break), a negative integer, escapes, Cyrillic names and an empty key.
const QByteArray SmallStore = "Windows Registry Editor Version 5.00\n"
                              "\n"
                              "[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\Options]\n"
                              "\"BGColor\"=dword:00ffffff\n"
                              "\"FontColor\"=dword:fffffffe\n"
                              "\"Font\"=\"Courier \\\"New\\\" C:\\\\fonts\"\n"
                              "\"Шрифт\"=\"Тимес\"\n"
                              "\"ShowTime\"=dword:00000001\n"
                              "\n"
                              "[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\bookmarks\\1]\n"
                              "\"file\"=hex(1):2f,00,9a,dc,0a,00,00,00\n"
                              "\"page\"=dword:0000002a\n"
                              "\n"
                              "[HKEY_CLASSES_ROOT\\.zkl]\n"
                              "@=\"folx_zkl\"\n"
                              "\n"
                              "[HKEY_CLASSES_ROOT\\folx_zkl\\shell\\open\\command]\n"
                              "@=\"\\\"/usr/bin/folivex\\\" \\\"%1\\\"\"\n"
                              "\n"
                              "[HKEY_CLASSES_ROOT\\Empty]\n";

// The byte 0x9A alone is not UTF-8, so pathFromNative turns it into the lone surrogate U+DC9A. In
// SmallStore the text is therefore the little-endian units 2f,00 / 9a,dc / 0a,00, followed by the
// terminating 00,00 that is not part of the text read back.
const QString SmallStoreFile = pathFromNative("/\x9a\n");

// An absent error becomes a marker text, so a call that wrongly succeeds shows up as a readable
// mismatch in QCOMPARE instead of reading an empty optional.
QString messageOf(const std::optional<FolivexError>& error) {
    return error ? error->message() : QStringLiteral("<no error>");
}

// The section of one key as the file holds it, without the blank line
// before the next one.
QByteArray sectionOf(const QByteArray& file, const QByteArray& key) {
    // The search takes the closing bracket and the line end too, so "bookmarks" does not match the
    // section of "bookmarks\\1". The key has to be spelled exactly as in the file: this comparison
    // does regard case.
    const qsizetype start = file.indexOf("[" + key + "]\n");
    if (start < 0) return {};
    // The last section has no blank line after it: end is then -1 and mid() takes the rest of the
    // file. Otherwise the + 1 keeps the first of the two line ends, so both cases return text that
    // ends in one line end.
    const qsizetype end = file.indexOf("\n\n", start);
    return file.mid(start, end < 0 ? -1 : end - start + 1);
}

} // namespace

// Tests of the TRegistry object give it a store in a temporary folder of their own, so they share
// no state and may run alone or in any order. A value is usually written through one object and
// read through a second one, which proves that it went through the file and not merely through the
// first object's memory. Tests of the format call parseRegistryFile and formatRegistryFile
// directly. Qt Test finds the private slots by name and takes the rows of a test from the slot
// with the same name and the ending _data.
class RegistryTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheStoreFileExactly();
    void readsTheStoreFile();
    void roundTripsEveryType_data();
    void roundTripsEveryType();
    void comparesNamesWithoutCaseAndKeepsTheirSpelling();
    void keepsTheOrderValuesWereFirstWrittenIn();
    void resolvesKeyPathsFromTheRootOrTheOpenKey();
    void raisesTheOriginalFailures();
    void findsTheBookmarksKeyThroughItsSubKey();
    void deletesKeysWithTheirSubKeys();
    void deletesValuesAtTheCommit();
    void neverOverwritesAFileItCannotParse_data();
    void neverOverwritesAFileItCannotParse();
    void aDamagedFileIsMovedAsideUnderAFreeName();
    void readsWhatAnExportMayHold_data();
    void readsWhatAnExportMayHold();
    void anyDamagedFileGivesAnErrorOrAStableStore();
    void copesWithHugeAndDeepStores();
    void cannotCreateTheStoreSoOpenKeyAnswersFalse_data();
    void cannotCreateTheStoreSoOpenKeyAnswersFalse();
    void failedCommitRaisesSetDataAndKeepsTheOldFile();
    void failedCommitOfCreateAndDeleteKeepsTheOldFile();
    void dropsUncommittedWritesWhenReleased();
    void twoObjectsCommittingInTurnKeepEachOthersValues();
    void twoProcessesCommittingAtOnceKeepEveryValue();
    void aChangeOfValuesSeesTheFileAsItIsNow();
    void staleLockOfADeadProcessDoesNotBlock_data();
    void staleLockOfADeadProcessDoesNotBlock();
    void lockHeldByARunningCopyFailsTheCommit();
    void writeFailuresTellALockHeldFromAStoreNotWritten();
    void lockFileKeepsTheBytesOfTheStoresName();
    void storeLivesInTheConfigFolder();
    void limitedReadParsesOnlyItsKeys();
    void limitedReadStillAnswersAndWritesWhole();
};

void RegistryTest::writesTheStoreFileExactly() {
    QTemporaryDir folder;
    // The folder "folivex" does not exist yet; the first key created has to make it along with the
    // file.
    const QString path = folder.filePath("folivex/registry.reg");
    TRegistry reg(path);
    // The order of the calls below is the order of sections and values in SmallStore, which is
    // compared byte for byte. Moving a call means moving its lines there too.
    QVERIFY(reg.OpenKey(OptionsKey, true));
    reg.WriteInteger("BGColor", 0xffffff);
    // Integers are stored as their 32-bit two's complement: -2 is written as fffffffe.
    reg.WriteInteger("FontColor", -2);
    reg.WriteString("Font", "Courier \"New\" C:\\fonts");
    reg.WriteString("Шрифт", "Тимес");
    reg.WriteBool("ShowTime", true);
    // Values wait in the object until the key is closed; this call is what brings the five writes
    // above to the file.
    reg.CloseKey();
    QVERIFY(reg.OpenKey("\\" + BookmarkKey, true));
    reg.WriteString("file", SmallStoreFile);
    reg.WriteInteger("page", 42);
    reg.CloseKey();

    reg.SetRootKey(RegistryRoot::HKEY_CLASSES_ROOT);
    QVERIFY(reg.CreateKey(".zkl"));
    // CreateKey makes the key but does not open it, so it takes a separate OpenKey before a value
    // can be written there.
    QVERIFY(reg.OpenKey(".zkl", false));
    // The empty name stands for the default value of a key, which the file spells as @ without
    // quotes.
    reg.WriteString("", "folx_zkl");
    reg.CloseKey();
    // Four levels are created in one call, but just the deepest gets a section. The levels above
    // it exist by being part of its path.
    QVERIFY(reg.OpenKey("folx_zkl\\shell\\open\\command", true));
    reg.WriteString("", "\"/usr/bin/folivex\" \"%1\"");
    reg.CloseKey();
    // No CloseKey follows before the file is read below: CreateKey writes the file by itself,
    // unlike the value writes.
    QVERIFY(reg.CreateKey("Empty"));

    QCOMPARE(readBytes(path), SmallStore);
    // A private file: the store holds the user's paths.
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: read and write for
    // the owner, nothing for group and others.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    // Neither the lock file nor a temporary file may stay behind after a commit.
    QCOMPARE(entries(folder.filePath("folivex")), QStringList{"registry.reg"});
}

void RegistryTest::readsTheStoreFile() {
    QTemporaryDir folder;
    const QString path = writeFixture(folder, "registry.reg", SmallStore);
    TRegistry reg(path);
    QVERIFY(reg.OpenKey(OptionsKey, false));
    QCOMPARE(reg.ReadInteger("BGColor"), 0xffffff);
    QCOMPARE(reg.ReadInteger("FontColor"), -2);
    QCOMPARE(reg.ReadString("Font"), "Courier \"New\" C:\\fonts");
    // The file spells this name with a capital letter; the lookup disregards case for Cyrillic as
    // well as for Latin letters.
    QCOMPARE(reg.ReadString("шрифт"), "Тимес");
    QVERIFY(reg.ReadBool("ShowTime"));
    // Opening a key while another is open replaces it, with no CloseKey between. The leading
    // backslash is needed here, since the Options key is still open.
    QVERIFY(reg.OpenKey("\\" + BookmarkKey, false));
    QCOMPARE(reg.ReadString("file"), SmallStoreFile);
    QCOMPARE(reg.ReadInteger("page"), 42);

    reg.SetRootKey(RegistryRoot::HKEY_CLASSES_ROOT);
    // The bookmark key was open when the root changed, yet this path without a backslash is found
    // at the top of the new root. So SetRootKey also lets go of the open key.
    QVERIFY(reg.OpenKey(".zkl", false));
    QVERIFY(reg.ValueExists(""));
    QCOMPARE(reg.ReadString(""), "folx_zkl");
    QVERIFY(reg.OpenKey("\\folx_zkl\\shell\\open\\command", false));
    QCOMPARE(reg.ReadString(""), "\"/usr/bin/folivex\" \"%1\"");
    QVERIFY(reg.KeyExists("\\Empty"));
    // "Software" exists below HKEY_LOCAL_MACHINE alone; the two roots do not see each other's
    // keys.
    QVERIFY(!reg.KeyExists("\\Software"));

    // Reading and committing nothing leaves the file as it was.
    reg.CloseKey();
    QCOMPARE(readBytes(path), SmallStore);
}

void RegistryTest::roundTripsEveryType_data() {
    // One QVariant column carries text, integers and booleans. The type of the row's value decides
    // which Write and Read methods the test calls, so a row for text needs a string and not a
    // number in quotes.
    QTest::addColumn<QVariant>("value");

    QTest::newRow("text") << QVariant("Courier New");
    QTest::newRow("Cyrillic text") << QVariant("Ёжик в тумане");
    QTest::newRow("empty text") << QVariant("");
    // The text ends in a backslash, so in the file its escaped form stands right before the
    // closing quote. A reader that takes any backslash before a quote for an escaped quote would
    // run past the end of the value.
    QTest::newRow("quotes and backslashes") << QVariant("C:\\books\\\"1\"\\");
    QTest::newRow("line break, CR and tab") << QVariant("a\nb\r\nc\td");
    // The file name's bytes are not valid UTF-8 and become lone surrogates in the string. They
    // have to come back as the same surrogates, or the path would no longer name the same file.
    QTest::newRow("path with escaped bytes")
        << QVariant(pathFromNative("/книги/\xca\xed\xe8\xe3\xe0.txt"));
    // The length is given because fromUtf16 would otherwise stop at the first NUL. The NUL at the
    // end is part of the text and must not be taken for the terminator of the hex(1) form: a
    // reader may strip one NUL there, not two.
    QTest::newRow("NUL inside and at the end") << QVariant(QString::fromUtf16(u"a\0b\0", 4));
    // This character takes a pair of surrogates in UTF-16. The pair must be kept as a character
    // and not be mistaken for the lone surrogates that stand for escaped bytes.
    QTest::newRow("outside the BMP") << QVariant("\U0001F600 smile");
    QTest::newRow("zero") << QVariant(0);
    QTest::newRow("42") << QVariant(42);
    QTest::newRow("-1") << QVariant(-1);
    // Its dword is 80000000, which does not fit a signed 32-bit number when parsed as a positive
    // one; the reader has to go through an unsigned value. -1, stored as ffffffff, tests the same.
    QTest::newRow("smallest integer") << QVariant(INT_MIN);
    QTest::newRow("largest integer") << QVariant(INT_MAX);
    QTest::newRow("true") << QVariant(true);
    QTest::newRow("false") << QVariant(false);
}

void RegistryTest::roundTripsEveryType() {
    QFETCH(QVariant, value);
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.reg");
    {
        TRegistry reg(path);
        QVERIFY(reg.OpenKey(BookmarkKey, true));
        if (value.typeId() == QMetaType::QString)
            reg.WriteString("v", value.toString());
        else if (value.typeId() == QMetaType::Bool)
            reg.WriteBool("v", value.toBool());
        else
            reg.WriteInteger("v", value.toInt());
        reg.CloseKey();
    }
    const QByteArray file = readBytes(path);
    // Bytes that are not UTF-8 come out of the decoding as escapes, so a result without any shows
    // that even a text with escaped bytes was stored in a form that keeps the file readable as
    // text.
    QVERIFY(!hasEscapedBytes(decodeEscapedUtf8(file))); // valid UTF-8, always

    TRegistry reg(path);
    QVERIFY(reg.OpenKey(BookmarkKey, false));
    QVERIFY(reg.ValueExists("v"));
    if (value.typeId() == QMetaType::QString) {
        QCOMPARE(reg.ReadString("v"), value.toString());
    } else if (value.typeId() == QMetaType::Bool) {
        QCOMPARE(reg.ReadBool("v"), value.toBool());
        // A boolean has no type of its own in the file. It is a dword of 1 or 0, so ReadInteger
        // reads it as well.
        QCOMPARE(reg.ReadInteger("v"), value.toBool() ? 1 : 0);
    } else {
        QCOMPARE(reg.ReadInteger("v"), value.toInt());
    }
}

void RegistryTest::comparesNamesWithoutCaseAndKeepsTheirSpelling() {
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.reg");
    {
        TRegistry reg(path);
        QVERIFY(reg.OpenKey("Software\\Zovrel\\Folivex\\Закладки", true));
        reg.WriteString("Шрифт", "Times");
        reg.WriteInteger("Ёлка", 1);
        reg.CloseKey();
    }
    TRegistry reg(path);
    QVERIFY(reg.OpenKey("SOFTWARE\\zovrel\\FOLIVEX\\закладки", false));
    QVERIFY(reg.ValueExists("шрифт"));
    QCOMPARE(reg.ReadString("ШРИФТ"), "Times");
    QCOMPARE(reg.ReadInteger("ёЛКА"), 1);
    // The write goes through another spelling than the stored one. It must change the value that
    // is there, not add a second one, and must leave the first spelling in the file.
    reg.WriteString("ШРИФТ", "Arial");
    // The write above is still pending here. Moving on to another key must not lose it, which the
    // comparison with "Arial" below checks.
    QVERIFY(reg.OpenKey("\\software\\ZOVREL\\folivex\\ЗАКЛАДКИ\\Новая", true));
    reg.CloseKey();

    const QByteArray file = readBytes(path);
    QCOMPARE(sectionOf(file, "HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\Закладки"),
             "[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\Закладки]\n"
             "\"Шрифт\"=\"Arial\"\n"
             "\"Ёлка\"=dword:00000001\n");
    // A new key below existing ones takes their spelling and keeps its own.
    QVERIFY(file.contains("[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\Закладки\\Новая]\n"));
}

void RegistryTest::keepsTheOrderValuesWereFirstWrittenIn() {
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.reg");
    {
        TRegistry reg(path);
        QVERIFY(reg.OpenKey(BookmarkKey, true));
        reg.WriteString("file", "/a.txt");
        reg.WriteInteger("page", 1);
        reg.WriteInteger("Position", 5);
        reg.CloseKey();
    }
    TRegistry reg(path);
    QVERIFY(reg.OpenKey(BookmarkKey, false));
    // A name that is new to the key goes to the end, after the values read from the file.
    reg.WriteInteger("version", 4);
    reg.WriteString("page", "now a text"); // keeps its place, takes the new type
    // "File" finds "file" and replaces its text in place: first position and first spelling stay.
    // The expected order is thus file, page, Position, version, although version was written first
    // in this round.
    reg.WriteString("File", "/b.txt");
    reg.CloseKey();
    QCOMPARE(sectionOf(readBytes(path), "HKEY_LOCAL_MACHINE\\" + BookmarkKey.toUtf8()),
             "[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\bookmarks\\1]\n"
             "\"file\"=\"/b.txt\"\n"
             "\"page\"=\"now a text\"\n"
             "\"Position\"=dword:00000005\n"
             "\"version\"=dword:00000004\n");
}

void RegistryTest::resolvesKeyPathsFromTheRootOrTheOpenKey() {
    QTemporaryDir folder;
    TRegistry reg(folder.filePath("registry.reg"));
    QVERIFY(reg.OpenKey("Software", true));
    QVERIFY(reg.OpenKey("Zovrel\\", true)); // below the open key; a trailing "\" is ignored
    QVERIFY(reg.CreateKey("Folivex"));      // below the open key too
    // This relative path is still found below "Software\\Zovrel", which shows that CreateKey left
    // the open key as it was.
    QVERIFY(reg.KeyExists("Folivex"));
    QVERIFY(reg.KeyExists("\\Software\\Zovrel\\Folivex"));
    QVERIFY(!reg.KeyExists("\\Folivex"));
    QVERIFY(reg.OpenKey("\\Other", true)); // from the root
    reg.CloseKey();
    // With the key closed, relative paths start at the root again, so the same kind of name that
    // was looked up below Zovrel before now means a top-level key.
    QVERIFY(reg.KeyExists("Other"));
    QVERIFY(reg.KeyExists("Software\\Zovrel\\Folivex"));

    // Opening the root itself, as the association commands do.
    reg.SetRootKey(RegistryRoot::HKEY_CLASSES_ROOT);
    // The empty path names the root itself. It opens even though nothing has been stored below
    // HKEY_CLASSES_ROOT yet, and without the create flag: a root needs no section in the file.
    QVERIFY(reg.OpenKey("", false));
    QVERIFY(!reg.KeyExists("Software"));
    QVERIFY(reg.CreateKey(".nfo"));
    QVERIFY(reg.OpenKey("\\", false));
    QVERIFY(reg.KeyExists(".nfo"));

    // Paths that name no key.
    for (const QString& invalid : {QStringLiteral("a\\\\b"), QStringLiteral("line\nbreak"),
                                   QString(256, 'k'), pathFromNative("\xca")}) {
        // Even with the create flag an invalid path gives false and no error; CreateKey raises for
        // such a path instead. The four cases are an empty name between two backslashes, a line
        // break that would split the key line, a name of 256 characters, and an escaped byte that
        // has no UTF-8 form.
        QVERIFY(!reg.OpenKey(invalid, true));
        QVERIFY(!reg.KeyExists(invalid));
        QVERIFY(!reg.DeleteKey(invalid));
    }
}

void RegistryTest::raisesTheOriginalFailures() {
    QTemporaryDir folder;
    TRegistry reg(writeFixture(folder, "registry.reg", SmallStore));
    // The failure comes at the write itself, not later at a commit, because there is no key the
    // value could wait for.
    QCOMPARE(messageOf(errorFrom([&] { reg.WriteString("file", "x"); })),
             "Failed to set data for 'file'"); // no key is open
    QCOMPARE(messageOf(errorFrom([&] { reg.ReadInteger("page"); })),
             "Failed to get data for 'page'");
    QVERIFY(reg.OpenKey(BookmarkKey, false));
    // A missing integer or boolean raises, while missing text reads as empty, as checked further
    // down. Callers that want a default for a number have to ask ValueExists first or catch the
    // error.
    QCOMPARE(messageOf(errorFrom([&] { reg.ReadInteger("Position"); })),
             "Failed to get data for 'Position'");
    QCOMPARE(messageOf(errorFrom([&] { reg.ReadBool("ToolBar"); })),
             "Failed to get data for 'ToolBar'");
    // The value exists but holds text, which gives a different message from a missing one. A
    // stored text is not converted to a number, nor a stored number to text.
    QCOMPARE(messageOf(errorFrom([&] { reg.ReadInteger("file"); })),
             "Invalid data type for 'file'");
    QCOMPARE(messageOf(errorFrom([&] { reg.ReadBool("file"); })), "Invalid data type for 'file'");
    QCOMPARE(messageOf(errorFrom([&] { reg.ReadString("page"); })), "Invalid data type for 'page'");
    QCOMPARE(reg.ReadString("Font"), QString()); // absent text reads as empty
    QVERIFY(!reg.ValueExists("Font"));
    // A line break cannot stand in the quoted name of a value line, so the name is refused before
    // anything is pending.
    QCOMPARE(messageOf(errorFrom([&] { reg.WriteString("bad\nname", "x"); })),
             "Failed to set data for 'bad\nname'");
    QCOMPARE(messageOf(errorFrom([&] { reg.CreateKey("a\\\\b"); })), "Failed to create key a\\\\b");
    reg.CloseKey();
    // All the writes above were refused, so closing the key has nothing to commit and the file
    // keeps its exact bytes.
    QCOMPARE(readBytes(folder.filePath("registry.reg")), SmallStore);
}

void RegistryTest::findsTheBookmarksKeyThroughItsSubKey() {
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.reg");
    {
        TRegistry reg(path);
        // The file does not exist yet; the question is answered with no and raises nothing.
        QVERIFY(!reg.KeyExists("Software\\Zovrel\\Folivex\\Bookmarks"));
        QVERIFY(reg.OpenKey(BookmarkKey, true));
        reg.WriteInteger("page", 1);
        reg.CloseKey();
        // No section "bookmarks" is ever written; the key exists because "bookmarks\\1" does. The
        // second object below has to come to the same answer from the file alone.
        QVERIFY(reg.KeyExists("Software\\Zovrel\\Folivex\\Bookmarks"));
    }
    TRegistry reg(path);
    QVERIFY(reg.KeyExists("Software\\Zovrel\\Folivex\\Bookmarks"));
    QVERIFY(reg.KeyExists("SOFTWARE\\ZOVREL"));
    QVERIFY(!reg.KeyExists("Software\\Zovrel\\Folivex\\Bookmarks\\2"));
    // "Bookmark" is the beginning of "bookmarks\\1" as plain text but not as a path. A search by
    // prefix has to compare up to a backslash or the end of the name.
    QVERIFY(!reg.KeyExists("Software\\Zovrel\\Folivex\\Bookmark"));
    reg.SetRootKey(RegistryRoot::HKEY_CLASSES_ROOT);
    QVERIFY(!reg.KeyExists("Software\\Zovrel\\Folivex\\Bookmarks"));
}

void RegistryTest::deletesKeysWithTheirSubKeys() {
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.reg");
    TRegistry reg(path);
    // The last key stands apart from Folivex to show that the deletions stay within their branch.
    // The name with "!" is chosen for its order: that character sorts before the backslash, so
    // among sorted paths it falls between "bookmarks" and "bookmarks\\1".
    for (const QString& key :
         {OptionsKey, BookmarkKey, QStringLiteral("Software\\Zovrel\\Folivex\\bookmarks\\2\\deep"),
          QStringLiteral("Software\\Zovrel\\Folivex\\bookmarks!"),
          QStringLiteral("Software\\Other")}) {
        QVERIFY(reg.OpenKey("\\" + key, true));
        reg.WriteInteger("v", 1);
    }
    reg.SetRootKey(RegistryRoot::HKEY_CLASSES_ROOT);
    QVERIFY(reg.CreateKey(".zkl"));
    reg.SetRootKey(RegistryRoot::HKEY_LOCAL_MACHINE);

    // The key named here has no section of its own and is spelled in another case. Both
    // "bookmarks\\1" and the deeper "bookmarks\\2\\deep" go with it.
    QVERIFY(reg.DeleteKey("Software\\Zovrel\\Folivex\\BOOKMARKS"));
    QVERIFY(!reg.KeyExists(BookmarkKey));
    QVERIFY(!reg.KeyExists("Software\\Zovrel\\Folivex\\bookmarks\\2\\deep"));
    QVERIFY(!reg.DeleteKey("Software\\Zovrel\\Folivex\\Bookmarks")); // gone already
    // A name that only begins like the deleted one stays.
    QVERIFY(reg.KeyExists("Software\\Zovrel\\Folivex\\bookmarks!"));

    QVERIFY(reg.DeleteKey("Software\\Zovrel\\Folivex"));
    QVERIFY(!reg.KeyExists(OptionsKey));
    QVERIFY(!reg.KeyExists("Software\\Zovrel\\Folivex"));
    // Zovrel was never created by itself and has lost the last key below it. It would vanish with
    // that key if it existed through its path alone, so the deletion has to record the parent as a
    // key of its own.
    QVERIFY(reg.KeyExists("Software\\Zovrel")); // the parent stays
    QVERIFY(reg.KeyExists("Software\\Other"));
    QVERIFY(!reg.DeleteKey("")); // a root is never deleted

    TRegistry fresh(path);
    // The same question to a fresh object shows that the parent was recorded in the file too, not
    // just in the memory of the object that deleted.
    QVERIFY(fresh.KeyExists("Software\\Zovrel"));
    QVERIFY(!fresh.KeyExists("Software\\Zovrel\\Folivex"));
    fresh.SetRootKey(RegistryRoot::HKEY_CLASSES_ROOT);
    QVERIFY(fresh.KeyExists(".zkl"));
}

// A value deleted goes from the file with the key's other changes, at the
// commit; the values after it keep their order, and another object's values
// written meanwhile stay.
void RegistryTest::deletesValuesAtTheCommit() {
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.reg");
    TRegistry reg(path);
    QVERIFY(reg.OpenKey(OptionsKey, true));
    for (const char* name : {"a", "b", "c"})
        reg.WriteString(name, name);
    reg.CloseKey();

    // This object stands for a second running copy: it has its own view of the file and its own
    // pending values.
    TRegistry other(path);
    QVERIFY(reg.OpenKey(OptionsKey, false));
    QVERIFY(reg.DeleteValue("B")); // names compare without regard to case
    // The object's own view already lacks the value, so the second deletion answers false although
    // the file still holds it.
    QVERIFY(!reg.DeleteValue("b"));
    QVERIFY(!reg.DeleteValue("missing"));
    QVERIFY(!reg.ValueExists("b"));
    reg.WriteString("d", "d");
    QVERIFY(other.OpenKey(OptionsKey, false));
    other.WriteString("e", "e");
    other.CloseKey();
    // The other object's commit wrote the whole file again and kept "b", since the deletion is
    // still pending in the first object and unknown to this one.
    QVERIFY(readBytes(path).contains("\"b\"=\"b\""));
    // The commit applies its changes to what the file holds now: a, b, c, e loses b and then gets
    // d at its end, which gives the order a, c, e, d expected below.
    reg.CloseKey();
    QVERIFY(!reg.DeleteValue("a")); // no key is open

    QCOMPARE(sectionOf(readBytes(path), "HKEY_LOCAL_MACHINE\\" + OptionsKey.toUtf8()),
             "[HKEY_LOCAL_MACHINE\\" + OptionsKey.toUtf8() +
                 "]\n\"a\"=\"a\"\n\"c\"=\"c\"\n\"e\"=\"e\"\n\"d\"=\"d\"\n");
}

void RegistryTest::neverOverwritesAFileItCannotParse_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The expected line is counted from 1 in the bytes of the row and appears in the message the
    // user gets.
    QTest::addColumn<int>("line");

    const QByteArray header = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\k]\n";
    // The length is given because the bytes contain NULs. The literal is split after \x7f because
    // the E that follows would otherwise be read as another hex digit of the escape.
    QTest::newRow("binary junk") << QByteArray("\x7f"
                                               "ELF\x02\x01\x01\0\0\0",
                                               10)
                                 << 1;
    QTest::newRow("another header") << QByteArray("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\k]\n") << 1;
    QTest::newRow("value before any key")
        << QByteArray("Windows Registry Editor Version 5.00\n\"a\"=\"b\"\n") << 2;
    QTest::newRow("line cut short") << header + "\"a\"=\"cut" << 4;
    QTest::newRow("name cut short") << header + "\"a" << 4;
    QTest::newRow("unknown escape") << header + "\"a\"=\"x\\n\"\n" << 4;
    QTest::newRow("text after the value") << header + "\"a\"=\"x\" y\n" << 4;
    QTest::newRow("no equals sign") << header + "\"a\" \"x\"\n" << 4;
    QTest::newRow("dword of letters") << header + "\"a\"=dword:xyz\n" << 4;
    // A dword has at most eight hex digits; a ninth would not fit 32 bits. It is refused rather
    // than cut down to some other number.
    QTest::newRow("dword of nine digits") << header + "\"a\"=dword:123456789\n" << 4;
    // hex(1) holds text in units of two bytes, so a single byte 41 leaves half a character.
    QTest::newRow("hex(1) of an odd length") << header + "\"a\"=hex(1):41\n" << 4;
    // The value promises a continuation that does not come, and the error names the line where the
    // value stands. When a continuation does come and is junk, as in the next row, the error names
    // the continuation line.
    QTest::newRow("hex going on past the end") << header + "\"a\"=hex:00,\\\n" << 4;
    QTest::newRow("hex continued with junk") << header + "\"a\"=hex:00,\\\n  zz\n" << 5;
    QTest::newRow("unknown type") << header + "\"a\"=qword:1\n" << 4;
    QTest::newRow("bytes that are not UTF-8") << header + "\"a\"=\"\xca\xed\"\n" << 4;
    QTest::newRow("unknown root")
        << QByteArray("Windows Registry Editor Version 5.00\n[HKEY_NOWHERE\\a]\n") << 2;
    // Two backslashes in a row leave a key name empty, which is as invalid in the file as it is in
    // a path given to OpenKey.
    QTest::newRow("empty key name") << header + "[HKEY_LOCAL_MACHINE\\a\\\\b]\n" << 4;
    QTest::newRow("key without its bracket") << header + "[HKEY_LOCAL_MACHINE\\a\n" << 4;
    QTest::newRow("a line of nothing known") << header + "name=value\n" << 4;
}

void RegistryTest::neverOverwritesAFileItCannotParse() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QTemporaryDir folder;
    const QString path = writeFixture(folder, "registry.reg", bytes);
    const QString expected =
        QStringLiteral("Ошибка в файле настроек %1, строка %2").arg(path).arg(line);

    TRegistry reader(path);
    // For a damaged file OpenKey raises even without the create flag. The answer false is kept for
    // a key that is not there, so a caller cannot take a damaged store for an empty one.
    const auto error = errorFrom([&] { reader.OpenKey(OptionsKey, false); });
    QCOMPARE(messageOf(error), expected);
    QVERIFY(error->details().startsWith(QStringLiteral("%1: line %2: ").arg(path).arg(line)));
    // The same object is asked twice: a failed read must not leave an empty store behind that
    // later calls would take for the file's content.
    QCOMPARE(messageOf(errorFrom([&] { reader.KeyExists("Software"); })), expected);

    TRegistry writer(path);
    // OpenKey and DeleteKey answer false when the file cannot be written, but here they have to
    // raise like CreateKey: going on would replace the user's file with a nearly empty one.
    QCOMPARE(messageOf(errorFrom([&] { writer.OpenKey(BookmarkKey, true); })), expected);
    QCOMPARE(messageOf(errorFrom([&] { writer.CreateKey("k"); })), expected);
    QCOMPARE(messageOf(errorFrom([&] { writer.DeleteKey("k"); })), expected);
    QCOMPARE(readBytes(path), bytes);
    // The refused writes also leave no lock file and no temporary file.
    QCOMPARE(entries(folder.path()), QStringList{"registry.reg"});

    // The pure parser says the same.
    const RegistryParseResult parsed = parseRegistryFile(bytes);
    QCOMPARE(parsed.errorLine, line);

    // The clean-up offers to move such a file aside; nothing else does.
    try {
        // The error is caught by its own type here, since damaged() belongs to RegistryError and
        // messageOf above sees just the general FolivexError.
        TRegistry(path).KeyExists("Software");
        QFAIL("no error");
    } catch (const RegistryError& error) {
        QVERIFY(error.damaged());
    }
}

// Moved aside, a damaged store keeps its bytes under a dated name beside it;
// names taken by files moved aside earlier are passed over, never replaced.
void RegistryTest::aDamagedFileIsMovedAsideUnderAFreeName() {
    QTemporaryDir folder;
    const QByteArray damaged = "REGEDIT4\n";
    const QString path = writeFixture(folder, "registry.reg", damaged);
    writeFixture(folder, "registry.reg.broken-2026-12-16", "first");
    writeFixture(folder, "registry.reg.broken-2026-12-16-2", "second");
    // The day is passed in rather than taken from the clock, so the names expected here do not
    // depend on when the test runs.
    const QDate day(2026, 12, 16);
    QCOMPARE(storeAsideName(path, QDate(2026, 12, 17)), path + ".broken-2026-12-17");
    // The plain dated name and the one ending in -2 are taken, so the search goes on to -3. A day
    // without such files, as in the line above, gets no number.
    QCOMPARE(storeAsideName(path, day), path + ".broken-2026-12-16-3");

    // A move the system refuses leaves everything as it was.
    {
        // The fault makes the rename to the chosen name fail with EACCES, as a folder without
        // write permission would.
        FileFaults faults({{FileCall::Rename, EACCES, -1, ".broken-2026-12-16-3", 0, 1}});
        const auto error = errorFrom([&] { moveStoreAside(path, day); });
        QVERIFY(error);
        // The details begin with the new name and not the store's, so the user sees which file
        // could not be made.
        QVERIFY2(error->details().startsWith(path + ".broken-2026-12-16-3: "),
                 qPrintable(error->details()));
    }
    QCOMPARE(entries(folder.path()), QStringList({"registry.reg", "registry.reg.broken-2026-12-16",
                                                  "registry.reg.broken-2026-12-16-2"}));

    QCOMPARE(moveStoreAside(path, day), path + ".broken-2026-12-16-3");
    QCOMPARE(readBytes(path + ".broken-2026-12-16-3"), damaged);
    QCOMPARE(readBytes(path + ".broken-2026-12-16"), "first");
    QCOMPARE(readBytes(path + ".broken-2026-12-16-2"), "second");
    QVERIFY(!QFile::exists(path));
    // The next write starts a new store.
    TRegistry fresh(path);
    QVERIFY(fresh.OpenKey(BookmarkKey, true));
    fresh.CloseKey();
    QVERIFY(TRegistry(path).KeyExists(BookmarkKey));
}

void RegistryTest::readsWhatAnExportMayHold_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVariant>("expected"); // the value "v" of key "k"; none when absent

    const QByteArray header = "Windows Registry Editor Version 5.00\n";
    // An empty file is an empty store, not a damaged one, although it has no header. The invalid
    // QVariant means that key "k" is expected to be absent.
    QTest::newRow("empty file") << QByteArray() << QVariant();
    QTest::newRow("blank lines only") << QByteArray("\n\r\n  \n") << QVariant();
    QTest::newRow("header only") << header << QVariant();
    QTest::newRow("byte order mark and CR LF")
        << QByteArray("\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                      "[HKEY_LOCAL_MACHINE\\k]\r\n\"v\"=\"text\"\r\n")
        << QVariant("text");
    // The dword has two digits, one of them a capital letter: fewer than eight digits are
    // accepted, and 2A is 42.
    QTest::newRow("comments, spaces around = and at the ends")
        << header + "; written by hand\n  [HKEY_LOCAL_MACHINE\\k]  \n  \"v\" = dword:2A  \n"
        << QVariant(42);
    QTest::newRow("root in lower case") << header + "[hkey_local_machine\\K]\n\"V\"=\"x\"\n"
                                        << QVariant("x");
    // Names are compared without case within the file too, so "V" replaces "v".
    QTest::newRow("a value given twice: the later wins")
        << header + "[HKEY_LOCAL_MACHINE\\k]\n\"v\"=\"first\"\n\"V\"=\"second\"\n"
        << QVariant("second");
    // The second section adds to the first instead of starting the key anew, and its "v" wins over
    // the earlier one even though the type changes from text to integer.
    QTest::newRow("a key given twice: both read")
        << header + "[HKEY_LOCAL_MACHINE\\k]\n\"v\"=\"first\"\n[HKEY_LOCAL_MACHINE\\other]\n"
                    "[HKEY_LOCAL_MACHINE\\K]\n\"v\"=dword:00000007\n"
        << QVariant(7);
    // The pairs 41,00 / 42,00 / 43,00 are the letters A, B and C. Without a terminator the last
    // pair belongs to the text, so a reader must not drop it unseen.
    QTest::newRow("hex(1) over three lines, no terminating NUL")
        << header + "[HKEY_LOCAL_MACHINE\\k]\n\"v\"=hex(1):41,00,\\\n  42,00,\\\n  43,00\n"
        << QVariant("ABC");
    // Type 4 is the dword type, with its bytes in little-endian order: 2a,00,00,00 is 0x0000002a,
    // which is 42.
    QTest::newRow("a dword written as hex(4)")
        << header + "[HKEY_LOCAL_MACHINE\\k]\n\"v\"=hex(4):2a,00,00,00\n"
        << QVariant(42);
    // Written back with its type as a signed number, "hex(-1)", the store
    // could no longer be read.
    QTest::newRow("binary of type ffffffff")
        << header + "[HKEY_LOCAL_MACHINE\\k]\n\"v\"=hex(ffffffff):01,02\n"
        << QVariant(QByteArray("\x01\x02"));
    QTest::newRow("last line without its line end")
        << header + "[HKEY_LOCAL_MACHINE\\k]\n\"v\"=\"end\"" << QVariant("end");
}

void RegistryTest::readsWhatAnExportMayHold() {
    QFETCH(QByteArray, bytes);
    QFETCH(QVariant, expected);
    QTemporaryDir folder;
    const QString path = writeFixture(folder, "registry.reg", bytes);
    TRegistry reg(path);
    // A row without an expected value has no key "k" either, so the validity of the QVariant
    // doubles as the expected answer.
    QCOMPARE(reg.OpenKey("k", false), expected.isValid());
    if (expected.typeId() == QMetaType::QString) QCOMPARE(reg.ReadString("v"), expected.toString());
    if (expected.typeId() == QMetaType::Int) QCOMPARE(reg.ReadInteger("v"), expected.toInt());

    // Such a file is a store the program can add to.
    QVERIFY(reg.OpenKey("\\added", true));
    // Adding a value writes the whole file again, including what was parsed from the row. Reading
    // it back below checks that each accepted form is also written in a form that can be read.
    reg.WriteString("w", "new");
    reg.CloseKey();
    TRegistry after(path);
    QCOMPARE(after.OpenKey("k", false), expected.isValid());
    // For the binary row this is the check that counts: the text and integer comparisons above
    // skip it, and the value has to survive being written back with its type.
    QCOMPARE(after.ValueExists("v"), expected.isValid());
    QVERIFY(after.OpenKey("\\added", false));
    QCOMPARE(after.ReadString("w"), "new");
}

void RegistryTest::anyDamagedFileGivesAnErrorOrAStableStore() {
    // Every cut and every replaced byte of the small store: the parser either
    // names a line of the file or gives a store whose file form reads back
    // to the very same file form.
    const QByteArray replacements = QByteArray("\"\\[]\n=,@;\xff", 10);
    int parsedWhole = 0, refused = 0;
    // The loop includes the full size, so the last variant is the undamaged store and has to
    // parse.
    for (qsizetype at = 0; at <= SmallStore.size(); ++at) {
        // One variant is the store cut off at this place; the others have the single byte here
        // replaced by a character with a meaning in the format, or by 0xFF, which is not valid in
        // UTF-8.
        std::vector<QByteArray> variants{SmallStore.left(at)};
        if (at < SmallStore.size()) {
            for (char c : replacements) {
                QByteArray changed = SmallStore;
                changed[at] = c;
                variants.push_back(changed);
            }
        }
        for (const QByteArray& bytes : variants) {
            const RegistryParseResult parsed = parseRegistryFile(bytes);
            if (!parsed.ok()) {
                ++refused;
                // A text with n line ends has at most n + 1 lines, the last of them possibly
                // empty, so an error past that would point outside the file.
                QVERIFY(parsed.errorLine >= 1 && parsed.errorLine <= bytes.count('\n') + 1);
                QVERIFY(!parsed.error.isEmpty());
                continue;
            }
            ++parsedWhole;
            // The damaged input may parse and still differ from what is written for it, so the two
            // are not compared. What has to hold is that the written form is stable: parsed and
            // written once more, it gives the same bytes.
            const QByteArray written = formatRegistryFile(parsed.tree);
            const RegistryParseResult again = parseRegistryFile(written);
            QVERIFY2(again.ok(), qPrintable(again.error + " in\n" + QString::fromUtf8(written)));
            QCOMPARE(formatRegistryFile(again.tree), written);
        }
    }
    // Guards the test itself: if the parser accepted everything or refused everything, one half of
    // the checks above would never have run.
    QVERIFY(parsedWhole > 0 && refused > 0);
}

void RegistryTest::copesWithHugeAndDeepStores() {
    // A key 10,000 levels deep: nothing recurses.
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.reg");
    QStringList names;
    for (int i = 0; i < 10000; ++i)
        names << QStringLiteral("k%1").arg(i % 10);
    const QString deep = names.join('\\');
    {
        TRegistry reg(path);
        QVERIFY(reg.OpenKey(deep, true));
        reg.WriteInteger("depth", 10000);
        reg.CloseKey();
    }
    TRegistry reg(path);
    QVERIFY(reg.OpenKey(deep, false));
    QCOMPARE(reg.ReadInteger("depth"), 10000);
    // The key half way down has no section of its own and is found through the one deep path.
    QVERIFY(reg.KeyExists("\\" + names.mid(0, 5000).join('\\')));
    // "k0" is the top of the path, so this single deletion removes all 10,000 levels. The leading
    // backslash is needed because the deepest key is still open.
    QVERIFY(reg.DeleteKey("\\k0"));
    QVERIFY(!reg.KeyExists("\\" + deep));

    // A 50 MB text in one value, and 50 MB of junk after a good start.
    const QByteArray start = "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\k]\n";
    // The parser is called directly, so the large texts need no file on disk.
    const RegistryParseResult huge =
        parseRegistryFile(start + "\"v\"=\"" + QByteArray(50'000'000, 'x') + "\"\n");
    QVERIFY(huge.ok());
    QCOMPARE(huge.tree.value(u"HKEY_LOCAL_MACHINE\\k", u"v")->text.size(), 50'000'000);
    // The junk is one long line after the two good ones; the error has to name the third.
    QCOMPARE(parseRegistryFile(start + QByteArray(50'000'000, '\x01')).errorLine, 3);
}

void RegistryTest::cannotCreateTheStoreSoOpenKeyAnswersFalse_data() {
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("a file where the config folder should be") << false;
    QTest::newRow("read-only config folder") << true;
}

void RegistryTest::cannotCreateTheStoreSoOpenKeyAnswersFalse() {
    QFETCH(bool, readOnlyFolder);
    // File permissions do not stop root, so the read-only row would succeed in writing and prove
    // nothing.
    if (readOnlyFolder && ::geteuid() == 0) QSKIP("root writes to read-only folders");
    QTemporaryDir folder;
    const QString config = folder.filePath("config");
    if (readOnlyFolder) {
        QDir().mkdir(config);
        ::chmod(QFile::encodeName(config).constData(), 0500);
    } else {
        writeFixture(folder, "config", "not a folder");
    }
    const QString path = config + "/folivex/registry.reg";
    TRegistry reg(path);
    QVERIFY(!reg.KeyExists(BookmarkKey)); // nothing stored yet: no error
    QVERIFY(!reg.OpenKey(BookmarkKey, false));
    // With the create flag OpenKey gives false for a store that cannot be made, while CreateKey
    // below raises for the same cause. Callers of OpenKey have to look at its answer.
    QVERIFY(!reg.OpenKey(BookmarkKey, true));
    const auto error = errorFrom([&] { reg.CreateKey(".zkl"); });
    QCOMPARE(messageOf(error), "Failed to create key .zkl");
    // The details begin with the config folder, which shows the user the place that refused the
    // write.
    QVERIFY(error->details().startsWith(config));
    QVERIFY(!reg.DeleteKey(BookmarkKey));
    ::chmod(QFile::encodeName(config).constData(), 0700);
    QVERIFY(!QFile::exists(path));
}

void RegistryTest::failedCommitRaisesSetDataAndKeepsTheOldFile() {
    QTemporaryDir folder;
    const QString path = writeFixture(folder, "registry.reg", SmallStore);
    TRegistry reg(path);
    QVERIFY(reg.OpenKey(BookmarkKey, false));
    reg.WriteString("file", "/books/long.txt");
    // 5000 characters push the store's content past the 2000 bytes allowed below; the short text
    // written before them would have fitted.
    reg.WriteString("Font", QString(5000, 'x'));
    {
        // The lock file fits, the store's new content does not.
        FileSizeLimit limit(2000);
        const auto error = errorFrom([&] { reg.CloseKey(); });
        // The values of a key are committed together, so the error cannot tell which one was at
        // fault. It names the first one written, "file", although "Font" is what makes the content
        // too large.
        QCOMPARE(messageOf(error), "Failed to set data for 'file'");
        QCOMPARE(error->details(), path + ": " + systemReason(EFBIG));
    }
    QCOMPARE(readBytes(path), SmallStore);
    // The partly written new content is removed again, and so is the lock file.
    QCOMPARE(entries(folder.path()), QStringList{"registry.reg"});
    // The failed batch is dropped: the object reads the file again.
    QVERIFY(reg.OpenKey(BookmarkKey, false));
    QCOMPARE(reg.ReadString("file"), SmallStoreFile);
    reg.CloseKey();
    // Closing once more changes nothing, which shows that the failed values are not tried again
    // behind the caller's back.
    QCOMPARE(readBytes(path), SmallStore);
}

void RegistryTest::failedCommitOfCreateAndDeleteKeepsTheOldFile() {
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.reg");
    {
        TRegistry reg(path);
        QVERIFY(reg.OpenKey(OptionsKey, true));
        // Makes the stored file itself larger than the limit used below, so any later commit
        // fails, however small its own change.
        reg.WriteString("Font", QString(5000, 'x'));
        QVERIFY(reg.OpenKey("\\Software\\Other", true));
        reg.CloseKey();
    }
    const QByteArray old = readBytes(path);
    TRegistry reg(path);
    {
        FileSizeLimit limit(2000);
        QVERIFY(!reg.OpenKey(BookmarkKey, true));
        const auto error = errorFrom([&] { reg.CreateKey("Software\\New"); });
        QCOMPARE(messageOf(error), "Failed to create key Software\\New");
        QCOMPARE(error->details(), path + ": " + systemReason(EFBIG));
        // What stays after the deletion is still too large to be written.
        QVERIFY(!reg.DeleteKey("Software\\Other"));
    }
    QCOMPARE(readBytes(path), old);
    // The object's view goes back as well: a key whose deletion was not written still exists for
    // the object that tried to delete it.
    QVERIFY(reg.KeyExists("Software\\Other"));
}

void RegistryTest::dropsUncommittedWritesWhenReleased() {
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.reg");
    {
        TRegistry reg(path);
        QVERIFY(reg.OpenKey(BookmarkKey, true)); // the key reaches the file at once
        reg.WriteString("file", "/a.txt");
        QCOMPARE(reg.ReadString("file"), "/a.txt"); // its own writes read back at once
        // An error would end the command here, before CloseKey.
    }
    TRegistry reg(path);
    // The key is found without the create flag because OpenKey had written it at once; just the
    // value, which was still pending, went with the object.
    QVERIFY(reg.OpenKey(BookmarkKey, false));
    QVERIFY(!reg.ValueExists("file"));
}

void RegistryTest::twoObjectsCommittingInTurnKeepEachOthersValues() {
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.reg");
    // Both objects are made before the file exists, so neither can know the other's keys except by
    // reading the file again.
    TRegistry first(path), second(path);
    QVERIFY(first.OpenKey(OptionsKey, true));
    first.WriteInteger("FontSize", 12);
    QVERIFY(second.OpenKey(BookmarkKey, true));
    second.WriteString("file", "/b.txt");
    first.WriteString("Font", "Mono");
    second.CloseKey();
    QVERIFY(second.OpenKey("\\" + OptionsKey, false));
    // The second object commits 14 first, and the first object's pending 12 follows at its
    // CloseKey below. The later commit decides, not the later write, so 12 is expected in the end.
    second.WriteInteger("FontSize", 14); // the same value: the later commit wins
    second.WriteInteger("ScrollSpeed", 50);
    second.CloseKey();
    // This commit carries just FontSize and Font. ScrollSpeed, added meanwhile by the second
    // object to the same key, has to survive it.
    first.CloseKey();

    TRegistry reg(path);
    QVERIFY(reg.OpenKey(BookmarkKey, false));
    QCOMPARE(reg.ReadString("file"), "/b.txt");
    QVERIFY(reg.OpenKey("\\" + OptionsKey, false));
    QCOMPARE(reg.ReadString("Font"), "Mono");
    QCOMPARE(reg.ReadInteger("FontSize"), 12);
    QCOMPARE(reg.ReadInteger("ScrollSpeed"), 50);
}

// Two running copies that commit at the same moment, again and again: each
// commit reads the file again under the lock, so no value of one is lost to
// the other's replace. (With the lock taken away, about half of them went.)
void RegistryTest::twoProcessesCommittingAtOnceKeepEveryValue() {
    constexpr int Rounds = 150;
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.reg");
    raceTwoWriters(QStringLiteral("store-rounds"), path, Rounds);
    // A failed check inside the helper returns from the helper alone, so the test has to ask for
    // it before going on to values that may be missing.
    if (QTest::currentTestFailed()) return;

    TRegistry reg(path);
    QVERIFY(reg.OpenKey("Software\\Zovrel\\Folivex\\Race", false));
    QStringList lost;
    // Each writer stores its round number under its own letter, a0 to a149 and b0 to b149, so 300
    // values are expected. Lost names are collected rather than failing at the first, to show how
    // many and which rounds are missing.
    for (const QString name : {"a", "b"})
        for (int round = 0; round < Rounds; ++round)
            if (!reg.ValueExists(name + QString::number(round)) ||
                reg.ReadInteger(name + QString::number(round)) != round)
                lost << name + QString::number(round);
    QVERIFY2(lost.isEmpty(),
             qPrintable(QStringLiteral("%1 values lost: %2").arg(lost.size()).arg(lost.join(' '))));
    QCOMPARE(entries(folder.path()), QStringList{"registry.reg"});
}

// ChangeValues hands over what the file holds when the lock is taken, not
// what this object read before, and writes only when the change says so.
void RegistryTest::aChangeOfValuesSeesTheFileAsItIsNow() {
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.reg");
    TRegistry mine(path), other(path);
    // This early read gives the object a view without any values; the callback below must not be
    // handed that old view.
    QVERIFY(mine.ReadValues(OptionsKey).empty());
    QVERIFY(other.OpenKey(OptionsKey, true));
    other.WriteString("Font", "Mono");
    other.WriteInteger("FontSize", 12);
    other.CloseKey();
    const QByteArray before = readBytes(path);
    // The callback empties the list but returns false: the change is dropped, and ChangeValues
    // passes the answer on.
    QVERIFY(!mine.ChangeValues(OptionsKey, [](std::vector<RegistryValue>& values) {
        values.clear();
        return false;
    }));
    QCOMPARE(readBytes(path), before);
    std::vector<QString> seen;
    QVERIFY(mine.ChangeValues(OptionsKey, [&](std::vector<RegistryValue>& values) {
        for (const RegistryValue& value : values)
            seen.push_back(value.name);
        // The list handed back replaces the key's values as a whole. "Font" is not in it and is
        // therefore deleted, and the new order becomes the order in the file.
        values = {RegistryValue::integer("FontSize", 14), RegistryValue::string("Tab", "4")};
        return true;
    }));
    QCOMPARE(seen, (std::vector<QString>{"Font", "FontSize"}));
    TRegistry reg(path);
    const std::vector<RegistryValue> values = reg.ReadValues("\\" + OptionsKey);
    QCOMPARE(values.size(), size_t(2));
    QCOMPARE(values[0].name, "FontSize");
    QCOMPARE(values[0].number, 14);
    QCOMPARE(values[1].text, "4");
    QVERIFY(reg.OpenKey(OptionsKey, false));
    QVERIFY(!reg.ValueExists("Font"));
}

void RegistryTest::staleLockOfADeadProcessDoesNotBlock_data() {
    QTest::addColumn<bool>("empty");
    QTest::newRow("lock file naming a process that has ended") << false;
    // A copy killed right after making the file, before writing its number.
    QTest::newRow("empty lock file") << true;
}

void RegistryTest::staleLockOfADeadProcessDoesNotBlock() {
    QFETCH(bool, empty);
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.reg");
    const QString lockPath = path + ".lock";
    // The lock file of a copy killed in the middle of a commit, with the
    // number of a process that has ended.
    QByteArray lockContent;
    if (!empty) {
        // A real lock is taken to get the content in the very form QLockFile writes; afterwards
        // just the first line, the process number, is exchanged.
        QLockFile lock(lockPath);
        QVERIFY(lock.lock());
        lockContent = readBytes(lockPath);
        const pid_t child = ::fork();
        // The child leaves through _exit, so it runs none of the clean-up copied from the parent,
        // such as destructors or removing the temporary folder. The parent then waits for it,
        // since a child that has ended but was not waited for still counts as a process.
        if (child == 0) ::_exit(0);
        QVERIFY(child > 0);
        ::waitpid(child, nullptr, 0);
        lockContent.replace(0, lockContent.indexOf('\n'), QByteArray::number(child));
    }
    // Written after the block above, whose lock removes its own file when it goes out of scope.
    writeFixture(folder, "registry.reg.lock", lockContent);

    TRegistry reg(path);
    QVERIFY(reg.OpenKey(BookmarkKey, true));
    reg.WriteInteger("page", 3);
    reg.CloseKey();
    // The commit took over the stale lock and removed the file when it was done.
    QVERIFY(!QFile::exists(lockPath));
    TRegistry check(path);
    QVERIFY(check.OpenKey(BookmarkKey, false));
    QCOMPARE(check.ReadInteger("page"), 3);
}

void RegistryTest::lockHeldByARunningCopyFailsTheCommit() {
    QTemporaryDir folder;
    const QString path = writeFixture(folder, "registry.reg", SmallStore);
    // The lock is held by this same process, which QLockFile treats like any other holder. This is
    // why the message below is expected to name the process number of the test.
    QLockFile held(path + ".lock");
    QVERIFY(held.lock());
    TRegistry reg(path);
    // Waits a bounded time, then gives up instead of freezing the window.
    const auto error = errorFrom([&] { reg.CreateKey("New"); });
    QCOMPARE(messageOf(error), "Failed to create key New");
    QCOMPARE(error->details(), QStringLiteral("%1.lock: held by another running copy (process %2)")
                                   .arg(path)
                                   .arg(::getpid()));
    held.unlock();
    QCOMPARE(readBytes(path), SmallStore);
    // The same object succeeds once the lock is free, so the failed attempt leaves nothing behind
    // that blocks later ones.
    QVERIFY(reg.CreateKey("New"));
}

// Commands tell the two apart: a store that cannot be written is the
// status bar's business, another copy holding it the error box's.
void RegistryTest::writeFailuresTellALockHeldFromAStoreNotWritten() {
    QTemporaryDir folder;
    const QString path = writeFixture(folder, "registry.reg", SmallStore);
    // Keeps the error as a RegistryError, since notWritten() and lockHeld() are not part of the
    // general error type. Other exceptions pass through and fail the test.
    const auto failure = [](const std::function<void()>& call) -> std::optional<RegistryError> {
        try {
            call();
        } catch (const RegistryError& error) {
            return error;
        }
        return std::nullopt;
    };

    TRegistry reg(path);
    QVERIFY(reg.OpenKey(BookmarkKey, false));
    // No creation has failed yet, so there is no failure to tell.
    QVERIFY(!reg.createFailure());
    reg.WriteString("file", "/books/long.txt");
    {
        FileSizeLimit limit(10);
        const std::optional<RegistryError> tooLarge = failure([&] { reg.CloseKey(); });
        QVERIFY(tooLarge && tooLarge->notWritten() && !tooLarge->lockHeld());
        // OpenKey answers just false; createFailure() holds the reason for the caller that needs
        // it, here the EFBIG caused by the size limit.
        QVERIFY(!reg.OpenKey("New", true));
        QCOMPARE(reg.createFailure()->code(), EFBIG);
    }
    {
        QLockFile held(path + ".lock");
        QVERIFY(held.lock());
        QVERIFY(!reg.OpenKey("New", true));
        QCOMPARE(reg.createFailure()->code(), EWOULDBLOCK);
        // Opening an existing key without the create flag writes nothing, so it succeeds while
        // another copy holds the lock. It also clears the failure kept from the call before.
        QVERIFY(reg.OpenKey(BookmarkKey, false));
        QVERIFY(!reg.createFailure());
        reg.WriteInteger("page", 4);
        const std::optional<RegistryError> busy = failure([&] { reg.CloseKey(); });
        QVERIFY(busy && busy->notWritten() && busy->lockHeld());
        QCOMPARE(busy->message(), "Failed to set data for 'page'");
    }
    // Errors that are no failed write are neither.
    const std::optional<RegistryError> noKey = failure([&] { reg.WriteString("file", "x"); });
    QVERIFY(noKey && !noKey->notWritten() && !noKey->lockHeld());
    QCOMPARE(readBytes(path), SmallStore);
}

// A store whose name is not UTF-8 (its path escaped, as pathFromNative
// gives it) is locked through a file of its very bytes, not of a name the
// locale made of them.
void RegistryTest::lockFileKeepsTheBytesOfTheStoresName() {
    QTemporaryDir folder;
    const QByteArray name = "\xca\xed\xe8\xe3\xe8.reg"; // "Книги" in code page 1251
    const QByteArray nativeFolder = QFile::encodeName(folder.path());
    const QString path = pathFromNative(nativeFolder + '/' + name);
    // The folder is read through readdir, because QDir would pass the names through the locale and
    // so hide the very bytes this test is about. Entries that begin with a dot are left out, and
    // the names are sorted because readdir promises no order.
    const auto rawEntries = [&nativeFolder] {
        QList<QByteArray> names;
        DIR* dir = ::opendir(nativeFolder.constData());
        // If the folder could not be opened, the null entry ends the loop and the list stays
        // empty, which fails the comparisons below.
        while (const dirent* entry = dir ? ::readdir(dir) : nullptr)
            if (entry->d_name[0] != '.') names << entry->d_name;
        if (dir) ::closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    };
    QList<QByteArray> whileReplaced;
    {
        // Just before the new store takes its name, with the lock held.
        FileFaults faults(
            {{FileCall::Rename, 0, -1, name, 0, 1, [&] { whileReplaced = rawEntries(); }}});
        TRegistry reg(path);
        QVERIFY(reg.OpenKey(BookmarkKey, true));
        reg.WriteInteger("page", 3);
        reg.CloseKey();
        // Shows that the hook did run; otherwise an empty list below would be blamed on the lock
        // file.
        QVERIFY(faults.hits() > 0);
    }
    // The lock is the one name seen at that moment: the new store has not taken its name yet.
    QCOMPARE(whileReplaced, QList<QByteArray>({name + ".lock"}));
    QCOMPARE(rawEntries(), QList<QByteArray>({name}));
    TRegistry check(path);
    QVERIFY(check.OpenKey(BookmarkKey, false));
    QCOMPARE(check.ReadInteger("page"), 3);
}

void RegistryTest::storeLivesInTheConfigFolder() {
    QTemporaryDir folder;
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    const QString path = defaultStorePath();
    // The variable is set back before the comparison, because a failing QCOMPARE returns from the
    // test and would leave the later tests with a config folder that is gone.
    qputenv("XDG_CONFIG_HOME", old);
    QCOMPARE(path, folder.path() + "/folivex/registry.reg");
}

void RegistryTest::limitedReadParsesOnlyItsKeys() {
    // Other keys' values, even damaged ones and hex data that goes on over
    // lines, are passed over; only their key lines are read.
    const QByteArray store = "Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Other]\n"
                             "\"bad\"=dword:not a number\n"
                             "\"long\"=hex:01,02,\\\n"
                             "  03,04\n\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\Options]\n"
                             "\"FontSize\"=dword:0000000a\n";
    // Spelled in another case than the file, since the limit has to compare names the way lookups
    // do.
    const QString folivex = "HKEY_LOCAL_MACHINE\\SOFTWARE\\zovrel\\Folivex";
    const RegistryParseResult limited = parseRegistryFile(store, folivex);
    QVERIFY(limited.ok());
    QVERIFY(limited.tree.keyExists(folivex + "\\Options"));
    // A key outside the limit is missing from the tree rather than present without values, so
    // whoever uses a limited tree cannot take an absent key as a sign that the file lacks it.
    QVERIFY(!limited.tree.keyExists(u"HKEY_LOCAL_MACHINE\\Software\\Other"));
    QCOMPARE(limited.tree.value(folivex + "\\Options", u"FontSize")->number, 10);
    QCOMPARE(parseRegistryFile(store).errorLine, 4); // read whole, the damage counts
    // Lines that are no key and no value, and damaged key lines, are errors
    // wherever they are.
    QCOMPARE(parseRegistryFile(store + "[HKEY_LOCAL_MACHINE\\Software\n", folivex).errorLine, 10);
    QCOMPARE(parseRegistryFile(store + "garbage\n", folivex).errorLine, 10);
}

void RegistryTest::limitedReadStillAnswersAndWritesWhole() {
    QTemporaryDir folder;
    const QString path = writeFixture(folder, "registry.reg", SmallStore);
    {
        TRegistry reg(path);
        // The limit is set before the first call that reads the file.
        reg.LimitReadsTo("Software\\Zovrel\\Folivex");
        QVERIFY(reg.OpenKey(OptionsKey, false));
        QCOMPARE(reg.ReadInteger("BGColor"), 0x00ffffff);
        reg.CloseKey();
        // Outside the limit: read whole first, so the answers are the same.
        QVERIFY(reg.KeyExists("\\Software\\Zovrel"));
        // The limit named a key below HKEY_LOCAL_MACHINE; a question about the other root lies
        // outside it and needs the whole file too.
        reg.SetRootKey(RegistryRoot::HKEY_CLASSES_ROOT);
        QVERIFY(reg.KeyExists(".zkl"));
    }
    TRegistry reg(path);
    reg.LimitReadsTo("Software\\Zovrel\\Folivex\\Options");
    QVERIFY(reg.OpenKey(OptionsKey, false));
    reg.WriteInteger("FontSize", 12);
    // The object has read a single key so far. The commit therefore has to read the whole file
    // before writing, or every section it had passed over would be lost.
    reg.CloseKey();
    // The write kept every other key of the file.
    QByteArray expected = SmallStore;
    // The new value goes to the end of the Options section, with 12 as 0000000c; the rest of the
    // file has to stay byte for byte.
    expected.replace("\"ShowTime\"=dword:00000001\n",
                     "\"ShowTime\"=dword:00000001\n\"FontSize\"=dword:0000000c\n");
    QCOMPARE(readBytes(path), expected);
}

// The guiless form starts the tests with a QCoreApplication, so they run without a display. The
// moc output is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(RegistryTest)
#include "tst_registry.moc"
