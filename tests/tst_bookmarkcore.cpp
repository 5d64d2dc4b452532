// What a bookmark is without the window: its values in the registry's and the
// file's form, with their spellings, order and defaults; the names shown and
// offered; the messages; and the encoding a restore selects.
#include "bookmarks/bookmarktexts.h"
#include "bookmarks/readingbookmark.h"
#include "platform/nativepath.h"
#include "store/inifile.h"
#include "store/registry.h"
#include "support/fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets Qt Test keep a RestoredEncoding in a data column and fetch it again. The macro specialises
// a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(RestoredEncoding)

namespace {

// A bookmark in which every value differs from its file default.
ReadingBookmark sample() {
    ReadingBookmark b;
    b.file = QStringLiteral("/книги/story.txt");
    b.page = 3;
    b.position = 120;
    // 0x02101010 in hexadecimal, the form in which the registry test expects it.
    b.bgColor = 34607120;
    b.fontColor = -16777208; // a system colour: top byte 0xFF
    b.font = QStringLiteral("Courier New");
    b.charset = 255;
    b.fontSize = 12;
    // The bold, tool bar and status bar flags are false because a missing key can read as true; a
    // flag that was lost on the way would then show.
    b.fontStyleBold = false;
    b.fontStyleItalic = true;
    b.fontStyleBoldItalic = false;
    b.toolBar = false;
    b.statusBar = false;
    b.wordWrap = false;
    b.scrollSpeed = 150;
    b.chrs = 1;
    b.windowState = 3;
    b.encoding = QStringLiteral("cp866");
    return b;
}

// Compares field by field so that a failure names the value that differs. The first mismatch
// returns from this helper, leaving later fields unchecked and the calling test running on, marked
// as failed. A field added to ReadingBookmark needs a line here, or a round trip that loses it
// goes unnoticed.
void compareBookmarks(const ReadingBookmark& actual, const ReadingBookmark& expected) {
    QCOMPARE(actual.file, expected.file);
    QCOMPARE(actual.page, expected.page);
    QCOMPARE(actual.position, expected.position);
    QCOMPARE(actual.bgColor, expected.bgColor);
    QCOMPARE(actual.fontColor, expected.fontColor);
    QCOMPARE(actual.font, expected.font);
    QCOMPARE(actual.charset, expected.charset);
    QCOMPARE(actual.fontSize, expected.fontSize);
    QCOMPARE(actual.fontStyleBold, expected.fontStyleBold);
    QCOMPARE(actual.fontStyleItalic, expected.fontStyleItalic);
    QCOMPARE(actual.fontStyleBoldItalic, expected.fontStyleBoldItalic);
    QCOMPARE(actual.toolBar, expected.toolBar);
    QCOMPARE(actual.statusBar, expected.statusBar);
    QCOMPARE(actual.wordWrap, expected.wordWrap);
    QCOMPARE(actual.scrollSpeed, expected.scrollSpeed);
    QCOMPARE(actual.chrs, expected.chrs);
    QCOMPARE(actual.windowState, expected.windowState);
    QCOMPARE(actual.encoding, expected.encoding);
}

} // namespace

// There is no shared state and no init(): a test that needs files makes its own QTemporaryDir,
// which removes them when it goes out of scope.
class BookmarkCoreTest : public QObject {
    Q_OBJECT

private slots:
    void registryFormWritesNineteenValuesInOrder();
    void fileFormWritesEighteenKeysInOrder();
    void fileFormKeepsWhatElseTheFileHolds();
    void fileFormReadsBackWhatItWrote();
    void fileFormFillsWhatIsMissing_data();
    void fileFormFillsWhatIsMissing();
    void encodingOfARestore_data();
    void encodingOfARestore();
    void namedEncodingOfARestore_data();
    void namedEncodingOfARestore();
    void namePart_data();
    void namePart();
    void suggestedFileName_data();
    void suggestedFileName();
    void storedDocumentPath_data();
    void storedDocumentPath();
    void messages_data();
    void messages();
};

void BookmarkCoreTest::registryFormWritesNineteenValuesInOrder() {
    QTemporaryDir folder;
    const QString store = folder.filePath("registry.reg");
    TRegistry registry(store);
    // The store is new, so the key does not exist yet; the true argument asks for it to be
    // created.
    QVERIFY(registry.OpenKey(QStringLiteral("Software\\Zovrel\\Folivex\\bookmarks\\1"), true));
    writeRegistryBookmark(registry, sample());
    // The file is read next, while the registry object is still alive, so the values must have
    // reached the disk by the time the key is closed.
    registry.CloseKey();

    // The store's file is a registry export; each value is one line.
    const QString text = QString::fromUtf8(readBytes(store));
    // The path opened above names no root, and the section is expected under HKEY_LOCAL_MACHINE,
    // so that is where TRegistry puts it by default.
    const qsizetype section = text.indexOf(
        QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\bookmarks\\1]"));
    // indexOf() gives -1 when the section is missing, which would make the cut below start in the
    // wrong place.
    QVERIFY(section >= 0);
    // The first line of the cut is the section header, so the values are the nineteen lines from
    // index 1.
    const QStringList lines = text.mid(section).split(u'\n').mid(1, 19);
    // Numbers are stored as 32-bit words in eight lowercase hexadecimal digits: 120 is 78, 150 is
    // 96, and the negative colour -16777208 appears in two's complement as ff000008. The value
    // "version" comes from the writer, since sample() sets nothing of that name.
    const QStringList expected{
        "\"file\"=\"/книги/story.txt\"",
        "\"page\"=dword:00000003",
        "\"Position\"=dword:00000078",
        "\"BGColor\"=dword:02101010",
        "\"FontColor\"=dword:ff000008",
        "\"Font\"=\"Courier New\"",
        "\"Charset\"=dword:000000ff",
        "\"FontSize\"=dword:0000000c",
        "\"FontStyleBold\"=dword:00000000",
        "\"FontStyleItalic\"=dword:00000001",
        "\"FontStyleBoldItalic\"=dword:00000000",
        "\"ToolBar\"=dword:00000000",
        "\"statusbar\"=dword:00000000",
        "\"version\"=dword:00000004",
        "\"WordWrap\"=dword:00000000",
        "\"ScrollSpeed\"=dword:00000096",
        "\"CHRS\"=dword:00000001",
        "\"WindowState\"=dword:00000003",
        "\"Encoding\"=\"cp866\"",
    };
    QCOMPARE(lines, expected);
}

// The file form differs from the registry's in more than layout: it has no "version" key, its last
// keys come in another order (CHRS, ScrollSpeed, WordWrap), and its numbers are signed decimals,
// so the system colour is written as -16777208. Lines end in CR LF.
void BookmarkCoreTest::fileFormWritesEighteenKeysInOrder() {
    QTemporaryDir folder;
    const QString path = folder.filePath("story.zkl");
    TIniFile ini(path);
    writeBookmarkFile(ini, sample());
    QVERIFY(!QFile::exists(path)); // nothing before the commit
    // Writes are held in memory until this call, which creates the file.
    ini.UpdateFile();
    // Every character fits code page 1251: "книги" is EA ED E8 E3 E8.
    QCOMPARE(readBytes(path), QByteArray("[bookmark045]\r\n"
                                         "file=/\xea\xed\xe8\xe3\xe8/story.txt\r\n"
                                         "page=3\r\n"
                                         "Position=120\r\n"
                                         "BGColor=34607120\r\n"
                                         "FontColor=-16777208\r\n"
                                         "Font=Courier New\r\n"
                                         "Charset=255\r\n"
                                         "FontSize=12\r\n"
                                         "FontStyleBold=0\r\n"
                                         "FontStyleItalic=1\r\n"
                                         "FontStyleBoldItalic=0\r\n"
                                         "ToolBar=0\r\n"
                                         "statusbar=0\r\n"
                                         "CHRS=1\r\n"
                                         "ScrollSpeed=150\r\n"
                                         "WordWrap=0\r\n"
                                         "WindowState=3\r\n"
                                         "Encoding=cp866\r\n"));
}

void BookmarkCoreTest::fileFormKeepsWhatElseTheFileHolds() {
    QTemporaryDir folder;
    // The section already holds one key the writer knows, page, and one it does not, extra, so
    // that both replacing and leaving alone are exercised.
    const QString path = writeFixture(folder, "story.zkl",
                                      "; my place in the book\r\n"
                                      "[other]\r\n"
                                      "note=keep me\r\n"
                                      "[bookmark045]\r\n"
                                      "page=9\r\n"
                                      "extra=also kept\r\n");
    TIniFile ini(path);
    writeBookmarkFile(ini, sample());
    ini.UpdateFile();
    const QByteArray bytes = readBytes(path);
    // A key that is present is changed where it stands, so page=3 stays first in its section;
    // extra is left as it was; keys not yet there, beginning with file, are added after them.
    QVERIFY(bytes.startsWith("; my place in the book\r\n[other]\r\nnote=keep me\r\n"
                             "[bookmark045]\r\npage=3\r\nextra=also kept\r\nfile="));
    // The old page=9 has to be replaced, not joined by a second page key.
    QCOMPARE(bytes.count("page="), 1);
}

void BookmarkCoreTest::fileFormReadsBackWhatItWrote() {
    QTemporaryDir folder;
    ReadingBookmark written = sample();
    // A Linux name that is not UTF-8 ("Книга" in code page 1251) survives.
    written.file = pathFromNative("/tmp/\xca\xed\xe8\xe3\xe0.txt");
    {
        // The inner block ends the first TIniFile before the second one opens the path, so the
        // values read back come from the bytes on disk and not from the writer's memory.
        TIniFile ini(folder.filePath("story.zkl"));
        writeBookmarkFile(ini, written);
        ini.UpdateFile();
    }
    TIniFile ini(folder.filePath("story.zkl"));
    // The reader is given a fresh bookmark to fall back on, not the sample, so a value lost in the
    // file cannot be made good from the current look and pass as read.
    compareBookmarks(readBookmarkFile(ini, ReadingBookmark{}), written);
}

void BookmarkCoreTest::fileFormFillsWhatIsMissing_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint32>("page");
    QTest::addColumn<qint32>("chrs");
    QTest::addColumn<qint32>("fontSize");

    QTest::newRow("only the file")
        << QByteArray("[bookmark045]\r\nfile=/b.txt\r\n") << 1 << -1 << 10;
    QTest::newRow("no such section") << QByteArray("[bookmark044]\r\npage=5\r\n") << 1 << -1 << 10;
    QTest::newRow("empty file") << QByteArray() << 1 << -1 << 10;
    // The length is given because the data begins with a zero byte; without it QByteArray would
    // stop there and the row would test an empty file.
    QTest::newRow("binary bytes") << QByteArray("\x00\xff\x10[\x80=\x01\r\n\xfe", 10) << 1 << -1
                                  << 10;
    // A word, a fraction and an empty value are treated like missing keys, giving 1, -1 and 10.
    // The fraction is not cut down to 1.
    QTest::newRow("numbers that are not numbers")
        << QByteArray("[bookmark045]\r\npage=three\r\nCHRS=1.5\r\nFontSize=\r\n") << 1 << -1 << 10;
    // Section and key names match in any letter case, and both 0x and 0X introduce hexadecimal:
    // 0x1F is 31, 0X2 is 2 and 0x0c is 12.
    QTest::newRow("hexadecimal, section name in capitals")
        << QByteArray("[BOOKMARK045]\r\nPAGE=0x1F\r\nchrs=0X2\r\nFontSize=0x0c\r\n") << 31 << 2
        << 12;
    // A stored -1 equals the default for a missing CHRS, so a reader of the bookmark cannot tell
    // the two apart.
    QTest::newRow("CHRS written as -1")
        << QByteArray("[bookmark045]\r\nCHRS=-1\r\n") << 1 << -1 << 10;
}

// A missing value is filled from one of two sources, a fixed default or the window's present
// state. The sample serves as that state because many of its values differ from the fixed
// defaults, which shows which source was used.
void BookmarkCoreTest::fileFormFillsWhatIsMissing() {
    QFETCH(QByteArray, content);
    QFETCH(qint32, page);
    QFETCH(qint32, chrs);
    QFETCH(qint32, fontSize);
    QTemporaryDir folder;
    TIniFile ini(writeFixture(folder, "b.zkl", content));
    ReadingBookmark current = sample(); // the window's look now
    // A path that must not turn up in the result: a bookmark without a file entry gives an empty
    // path instead of pointing at the open document.
    current.file = QStringLiteral("/shown.txt");

    const ReadingBookmark read = readBookmarkFile(ini, current);
    QCOMPARE(read.page, page);
    QCOMPARE(read.chrs, chrs);
    QCOMPARE(read.fontSize, fontSize);
    // The fixed defaults.
    QCOMPARE(read.position, 1);
    QCOMPARE(read.charset, 255);
    QVERIFY(read.fontStyleBold && read.fontStyleItalic && read.fontStyleBoldItalic);
    // The window's own tool bar flag is false here, so true can only be the fixed default.
    QVERIFY(read.toolBar);
    // A missing window state is reported as missing, not replaced by the window's current 3, so
    // whoever restores the bookmark can see that the file had none.
    QCOMPARE(read.windowState, AbsentInFile);
    // What the window has now.
    QCOMPARE(read.bgColor, current.bgColor);
    QCOMPARE(read.fontColor, current.fontColor);
    QCOMPARE(read.font, current.font);
    // Unlike the tool bar, the status bar follows the window: false here, as in the sample.
    QCOMPARE(read.statusBar, current.statusBar);
    QCOMPARE(read.scrollSpeed, current.scrollSpeed);
    QCOMPARE(read.wordWrap, current.wordWrap);
    // Never the file shown now.
    QCOMPARE(read.file, content.contains("file=") ? QStringLiteral("/b.txt") : QString());
}

void BookmarkCoreTest::encodingOfARestore_data() {
    QTest::addColumn<bool>("fromChrs");
    QTest::addColumn<qint32>("value");
    QTest::addColumn<qint32>("kind");
    QTest::addColumn<bool>("dos");

    QTest::newRow("CHRS 1: DOS text") << true << 1 << 1 << true;
    QTest::newRow("CHRS 2: Windows text") << true << 2 << 2 << false;
    QTest::newRow("CHRS 3: Windows text without CR") << true << 3 << 3 << false;
    // A number outside 1 to 3 is passed through unchanged in kind, so storing the bookmark again
    // need not alter it.
    QTest::newRow("CHRS 0 is kept, shown as Windows text") << true << 0 << 0 << false;
    QTest::newRow("CHRS 7 is kept, shown as Windows text") << true << 7 << 7 << false;
    // With a character set, 255 selects kind 1, DOS text. The other values tested both give kind
    // 2, and the number itself is not kept as it is with CHRS.
    QTest::newRow("Charset 255: DOS text") << false << 255 << 1 << true;
    QTest::newRow("Charset 204: Windows text") << false << 204 << 2 << false;
    QTest::newRow("Charset 0: Windows text") << false << 0 << 2 << false;
}

void BookmarkCoreTest::encodingOfARestore() {
    QFETCH(bool, fromChrs);
    QFETCH(qint32, value);
    QFETCH(qint32, kind);
    QFETCH(bool, dos);
    const RestoredEncoding encoding = fromChrs ? encodingForChrs(value) : encodingForCharset(value);
    // The encoding member is left out and so has its default value. The extra parentheses are
    // needed because the comma inside the braces would otherwise split the macro's arguments.
    QCOMPARE(encoding, (RestoredEncoding{kind, dos}));
}

// A bookmark that names its encoding opens in it, the kind of its CHRS
// kept; a name no encoding has changes nothing.
void BookmarkCoreTest::namedEncodingOfARestore_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<RestoredEncoding>("restored");

    QTest::newRow("koi8-r") << QStringLiteral("koi8-r")
                            << RestoredEncoding{2, false, TextEncoding::Koi8R};
    QTest::newRow("koi8-u") << QStringLiteral("koi8-u")
                            << RestoredEncoding{2, false, TextEncoding::Koi8U};
    QTest::newRow("cp1125") << QStringLiteral("cp1125")
                            << RestoredEncoding{2, false, TextEncoding::Cp1125};
    QTest::newRow("iso-8859-5") << QStringLiteral("iso-8859-5")
                                << RestoredEncoding{2, false, TextEncoding::Iso88595};
    QTest::newRow("mac-cyrillic") << QStringLiteral("mac-cyrillic")
                                  << RestoredEncoding{2, false, TextEncoding::MacCyrillic};
    // The name is given in capitals but still selects the UTF-16BE encoding, so names are matched
    // without regard to case.
    QTest::newRow("any letter case")
        << QStringLiteral("UTF-16BE") << RestoredEncoding{2, false, TextEncoding::Utf16BE};
    // The result equals what encodingForChrs(2) gives alone: an unknown name is no error and
    // leaves the kind and encoding as they were.
    QTest::newRow("unknown name") << QStringLiteral("latin1") << RestoredEncoding{2, false};
    QTest::newRow("empty: stored before names") << QString() << RestoredEncoding{2, false};
}

void BookmarkCoreTest::namedEncodingOfARestore() {
    QFETCH(QString, name);
    QFETCH(RestoredEncoding, restored);
    // Each row starts from CHRS 2, that is {2, false}, so a row that differs from this does so
    // only through the name.
    QCOMPARE(withNamedEncoding(encodingForChrs(2), name), restored);
}

void BookmarkCoreTest::namePart_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("Windows path") << "D:\\books\\story.txt"
                                  << "story.txt";
    // A colon separates too, so a drive letter with no backslash after it is cut off.
    QTest::newRow("drive and name") << "C:story.txt"
                                    << "story.txt";
    QTest::newRow("Linux path") << "/home/anna/книги/Война и мир.txt"
                                << "Война и мир.txt";
    QTest::newRow("bare name") << "story.txt"
                               << "story.txt";
    // The name starts after whichever of the slash, backslash and colon comes last, here the slash
    // before "d.txt".
    QTest::newRow("the last of all three separators") << "/a:b\\c/d.txt"
                                                      << "d.txt";
    // Nothing follows the last separator, so the name is empty; the folder's own name is not used
    // instead.
    QTest::newRow("a folder's path") << "/home/anna/"
                                     << "";
}

void BookmarkCoreTest::namePart() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(bookmarkNamePart(path), name);
}

// The folder is dropped, then the last four characters if the name has at least four, and ".zkl"
// is added. The characters are cut by count, without looking for a dot.
void BookmarkCoreTest::suggestedFileName_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("suggested");
    QTest::newRow("Windows path") << "D:\\books\\story.txt"
                                  << "story.zkl";
    QTest::newRow("untitled") << "безымянный.txt"
                              << "безымянный.zkl";
    // "readme" has six characters; taking off four leaves "re".
    QTest::newRow("no extension: four characters still go") << "C:\\texts\\readme"
                                                            << "re.zkl";
    QTest::newRow("three characters stay") << "abc"
                                           << "abc.zkl";
    // The shortest name that is cut: exactly four characters, so only the new extension remains.
    QTest::newRow("four characters all go") << "a.tx"
                                            << ".zkl";
    QTest::newRow("Linux path") << "/home/anna/книги/Война.txt"
                                << "Война.zkl";
    // The name has five characters but six UTF-16 units, as the last one is a surrogate pair.
    // Cutting four characters leaves one letter; cutting four units would leave two.
    QTest::newRow("a character beyond U+FFFF counts once") << "/b/стих😀"
                                                           << "с.zkl";
    // Each byte that is not valid UTF-8 counts as one character, so exactly ".txt" is removed and
    // the five bytes before it come through unchanged.
    QTest::newRow("escaped bytes count one each") << pathFromNative("/b/\xca\xed\xe8\xe3\xe0.txt")
                                                  << pathFromNative("\xca\xed\xe8\xe3\xe0.zkl");
}

void BookmarkCoreTest::suggestedFileName() {
    QFETCH(QString, fileName);
    QFETCH(QString, suggested);
    QCOMPARE(suggestedBookmarkFileName(fileName), suggested);
}

void BookmarkCoreTest::storedDocumentPath_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("stored");
    QTest::newRow("full path") << "/books/story.txt"
                               << "/books/story.txt";
    QTest::newRow("relative path") << "books/story.txt"
                                   << "/home/anna/books/story.txt";
    QTest::newRow("bare name") << "story.txt"
                               << "/home/anna/story.txt";
    // The name of an untitled document looks like a bare file name but is returned as it is, not
    // joined to the current folder.
    QTest::newRow("untitled is no path") << "безымянный.txt"
                                         << "безымянный.txt";
    QTest::newRow("nothing") << ""
                             << "";
    // One file, one key, however it was named on the command line.
    QTest::newRow("dot first") << "./rel.nfo"
                               << "/home/anna/rel.nfo";
    // A single dot is dropped and ".." takes away the folder before it:
    // "/books/./old/../story.txt" loses "old" and becomes "/books/story.txt".
    QTest::newRow("dots inside a full path") << "/books/./old/../story.txt"
                                             << "/books/story.txt";
    QTest::newRow("up from the current folder") << "../bob/story.txt"
                                                << "/home/bob/story.txt";
    // There is no folder above the root to remove, so each surplus ".." is dropped.
    QTest::newRow("up past the root stays at the root") << "/../../story.txt"
                                                        << "/story.txt";
    QTest::newRow("doubled and trailing slashes") << "//books//story.txt/"
                                                  << "/books/story.txt";
    // Only a component that is exactly "." or ".." is special; "..story" and "...txt" are ordinary
    // names.
    QTest::newRow("names that only begin with dots") << ".hidden/..story/...txt"
                                                     << "/home/anna/.hidden/..story/...txt";
    QTest::newRow("a name that is not UTF-8 keeps its bytes")
        << QString::fromUtf8("./") + pathFromNative("\xef\xe8\xf1\xfc\xec\xee.txt")
        << QString::fromUtf8("/home/anna/") + pathFromNative("\xef\xe8\xf1\xfc\xec\xee.txt");
    // Backslashes do not divide components here, so "a\..\b.txt" is a single name and its dots are
    // left alone. bookmarkNamePart() differs: it does split at a backslash.
    QTest::newRow("a backslash is part of a name") << "a\\..\\b.txt"
                                                   << "/home/anna/a\\..\\b.txt";
}

void BookmarkCoreTest::storedDocumentPath() {
    QFETCH(QString, fileName);
    QFETCH(QString, stored);
    // The leading :: reaches the function under test; without it the name would mean this slot,
    // which hides it.
    QCOMPARE(::storedDocumentPath(fileName, QStringLiteral("/home/anna")), stored);
    // A current folder given with a trailing slash must lead to the same key, without a doubled
    // slash at the join.
    QCOMPARE(::storedDocumentPath(fileName, QStringLiteral("/home/anna/")), stored);
}

void BookmarkCoreTest::messages_data() {
    QTest::addColumn<BookmarkDone>("done");
    QTest::addColumn<QString>("message");
    QTest::newRow("registry stored") << BookmarkDone::RegistryStored
                                     << "записана реестровая закладка [стр 3/поз 120] of story.txt";
    QTest::newRow("registry read") << BookmarkDone::RegistryRead
                                   << "прочтена реестровая закладка [стр 3/поз 120] of story.txt";
    QTest::newRow("file stored") << BookmarkDone::FileStored
                                 << "записана файловая закладка [стр 3/поз 120] of story.txt";
    // The extra space belongs to this message alone, so the four texts cannot be built from one
    // common pattern without allowing for it.
    QTest::newRow("file read: a space before /поз")
        << BookmarkDone::FileRead << "прочтена файловая закладка [стр 3 /поз 120] of story.txt";
}

void BookmarkCoreTest::messages() {
    QFETCH(BookmarkDone, done);
    QFETCH(QString, message);
    // Page comes before position in the arguments as in the text, 3 then 120. The Windows and the
    // Linux path give the same message because only the name part is shown.
    QCOMPARE(bookmarkMessage(done, 3, 120, u"D:\\books\\story.txt"), message);
    QCOMPARE(bookmarkMessage(done, 3, 120, u"/home/anna/story.txt"), message);
    // A name that is not UTF-8 is shown in its code page 1251 reading.
    QVERIFY(bookmarkMessage(done, 3, 120, pathFromNative("/b/\xca\xed\xe8\xe3\xe0.txt"))
                .endsWith(QStringLiteral("] of Книга.txt")));
}

// Runs the slots under a QCoreApplication: nothing tested here needs a widget or a display.
QTEST_GUILESS_MAIN(BookmarkCoreTest)
#include "tst_bookmarkcore.moc"
