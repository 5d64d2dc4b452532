// The places and recent files without a window: the stored list (its order,
// its limit, a place forgotten, paths with "|" and with bytes that are not
// UTF-8), a place found again in the other mode, the recent files' captions,
// and the files a drag's URI list names.
#include "document/wholetext.h"
#include "platform/fileurls.h"
#include "platform/nativepath.h"
#include "settings/encodingchoices.h"
#include "settings/readingplaces.h"
#include "state/readerstate.h"
#include "store/registry.h"
#include "store/storekeys.h"
#include "support/bytes.h"
#include "support/fixtures.h"
#include "support/writerrace.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(ReadingPlace)
Q_DECLARE_METATYPE(std::optional<ReadingPlace>)
Q_DECLARE_METATYPE(TextFormat)

namespace {

std::vector<QString> pathsOf(const std::vector<ReadingPlace>& places) {
    std::vector<QString> paths;
    for (const ReadingPlace& place : places)
        paths.push_back(place.path);
    return paths;
}

ReadingPlace bookAt(const QString& path, qint32 page, qint64 caret = 0, qint64 top = 0) {
    return {path, true, page, caret, top};
}

// `lines` lines of "NNNN <filler>" ending in `lineBreak`, 32 bytes each in a
// single-byte encoding.
QByteArray lines(int count, const QByteArray& lineBreak) {
    QByteArray bytes;
    for (int line = 0; line < count; ++line)
        bytes += (QByteArray::number(line).rightJustified(4, '0') + " line")
                     .leftJustified(32 - lineBreak.size(), '.') +
                 lineBreak;
    return bytes;
}

// A store whose file holds `values` (lines of the file's form) under `key`.
QByteArray storeWith(const QString& key, const QByteArray& values) {
    return "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\" + key.toUtf8() + "]\n" +
           values;
}

} // namespace

class ReadingPlacesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QFile::remove(store()); }
    void valuesReadBackAsTheyWent_data();
    void valuesReadBackAsTheyWent();
    void listKeepsTheLatestFirst();
    void listDropsTheOldestPastItsLimit();
    void forgettingAPlaceShortensTheList();
    void valuesThatAreNoPlacesArePassedOverAndDropped_data();
    void valuesThatAreNoPlacesArePassedOverAndDropped();
    void encodingChoicesPassOverValuesThatAreNoChoices();
    void aListLongerThanItsLimitKeepsTheLatest();
    void twoProcessesStoringAtOnceLoseNothing();
    void pathsKeepTheirBytesInTheStore();
    void aPlaceFoundInTheOtherMode_data();
    void aPlaceFoundInTheOtherMode();
    void recentFileCaptions_data();
    void recentFileCaptions();
    void filesOfADragsUriList_data();
    void filesOfADragsUriList();

private:
    QString store() const { return m_dir.filePath(QStringLiteral("folivex/registry.reg")); }
    QTemporaryDir m_dir;
};

void ReadingPlacesTest::valuesReadBackAsTheyWent_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<std::optional<ReadingPlace>>("place");
    const auto place = [](bool book, qint32 page, qint64 caret, qint64 top, const char* path) {
        return std::optional(ReadingPlace{QString::fromUtf8(path), book, page, caret, top});
    };
    QTest::newRow("a book") << "book|5|212|180|/b/war.txt"
                            << place(true, 5, 212, 180, "/b/war.txt");
    QTest::newRow("a notepad text") << "notepad|1|40|0|/n.txt" << place(false, 1, 40, 0, "/n.txt");
    QTest::newRow("a path with bars")
        << "book|2|0|0|/a|b|c.txt" << place(true, 2, 0, 0, "/a|b|c.txt");
    QTest::newRow("the largest offset a text holds")
        << "notepad|1|65535|65535|/x" << place(false, 1, 65535, 65535, "/x");
    const std::optional<ReadingPlace> none;
    QTest::newRow("another mode") << "scroll|1|0|0|/x" << none;
    QTest::newRow("page 0") << "book|0|0|0|/x" << none;
    QTest::newRow("a page past 32 bits") << "book|2147483648|0|0|/x" << none;
    QTest::newRow("a negative caret") << "book|1|-1|0|/x" << none;
    QTest::newRow("a caret with a sign") << "book|1|+1|0|/x" << none;
    // Past what any text holds: such a number would size the read that
    // finds a notepad text's place in a book.
    QTest::newRow("a caret past any text") << "book|1|65536|0|/x" << none;
    QTest::newRow("a top past any text") << "notepad|1|0|65536|/x" << none;
    QTest::newRow("a caret beyond 4 GiB") << "book|1|8589934592|0|/x" << none;
    QTest::newRow("a caret whose triple overflows") << "notepad|1|3074457345618258603|0|/x" << none;
    QTest::newRow("no path") << "book|1|0|0|" << none;
    QTest::newRow("a field missing") << "book|1|0|/x" << none;
    QTest::newRow("an older list's form") << "cp1251|/x" << none;
}

void ReadingPlacesTest::valuesReadBackAsTheyWent() {
    QFETCH(QString, value);
    QFETCH(std::optional<ReadingPlace>, place);
    QCOMPARE(readingPlaceOf(value), place);
    if (place) QCOMPARE(readingPlaceValue(*place), value);
}

// Leaving a file puts it first, with its new place; the others keep theirs.
void ReadingPlacesTest::listKeepsTheLatestFirst() {
    TRegistry reg(store());
    QVERIFY(storeReadingPlace(reg, bookAt("/a.txt", 3, 10)));
    QVERIFY(storeReadingPlace(reg, bookAt("/b.txt", 1)));
    QVERIFY(storeReadingPlace(reg, {"/c.txt", false, 1, 7, 0}));
    QVERIFY(storeReadingPlace(reg, bookAt("/a.txt", 9, 20)));
    QCOMPARE(pathsOf(storedReadingPlaces(reg)),
             (std::vector<QString>{"/a.txt", "/c.txt", "/b.txt"}));
    QCOMPARE(storedReadingPlace(reg, "/a.txt"), bookAt("/a.txt", 9, 20));
    QCOMPARE(storedReadingPlace(reg, "/c.txt"), (ReadingPlace{"/c.txt", false, 1, 7, 0}));
    QCOMPARE(storedReadingPlace(reg, "/d.txt"), std::nullopt);
    QCOMPARE(pathsOf(storedReadingPlaces(reg, 2)), (std::vector<QString>{"/a.txt", "/c.txt"}));
    // A value another version wrote in a form of its own is passed over.
    QVERIFY(reg.OpenKey(StoreKeys::ReadingPlaces, false));
    reg.WriteString("2", "something else");
    reg.CloseKey();
    QCOMPARE(pathsOf(storedReadingPlaces(reg)), (std::vector<QString>{"/a.txt", "/b.txt"}));
}

void ReadingPlacesTest::listDropsTheOldestPastItsLimit() {
    TRegistry reg(store());
    for (int i = 0; i <= MaxReadingPlaces; ++i)
        QVERIFY(storeReadingPlace(reg, bookAt(QStringLiteral("/n%1.txt").arg(i), 2)));
    const std::vector<ReadingPlace> places = storedReadingPlaces(reg);
    QCOMPARE(int(places.size()), MaxReadingPlaces);
    QCOMPARE(places.front().path, QStringLiteral("/n500.txt"));
    QCOMPARE(places.back().path, QStringLiteral("/n1.txt"));
    QCOMPARE(storedReadingPlace(reg, "/n0.txt"), std::nullopt);
    QVERIFY(reg.OpenKey(StoreKeys::ReadingPlaces, false));
    QVERIFY(!reg.ValueExists("501"));
}

// The list closes up, and its last value goes from the store's file.
void ReadingPlacesTest::forgettingAPlaceShortensTheList() {
    TRegistry reg(store());
    for (const char* path : {"/c.txt", "/b.txt", "/a.txt"})
        QVERIFY(storeReadingPlace(reg, bookAt(path, 1)));
    QVERIFY(forgetReadingPlace(reg, "/b.txt"));
    QVERIFY(!forgetReadingPlace(reg, "/b.txt"));
    QCOMPARE(pathsOf(storedReadingPlaces(reg)), (std::vector<QString>{"/a.txt", "/c.txt"}));
    const QByteArray file = readBytes(store());
    QVERIFY(file.contains("\"2\"=\"book|1|0|0|/c.txt\""));
    QVERIFY(!file.contains("\"3\"="));
    QVERIFY(!file.contains("/b.txt"));
}

// A value the list cannot read (another type, another form, a second entry
// of one file, a name that is no slot) neither hides the others nor keeps
// a place from being stored: it is passed over, and the next write leaves
// only the list's own values "1".."n".
void ReadingPlacesTest::valuesThatAreNoPlacesArePassedOverAndDropped_data() {
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<std::vector<QString>>("read");
    const QByteArray a = "\"1\"=\"book|3|0|0|/a.txt\"\n";
    const QByteArray b = "\"3\"=\"book|2|0|0|/b.txt\"\n";
    const std::vector<QString> ab{"/a.txt", "/b.txt"};
    QTest::newRow("a dword") << a + "\"2\"=dword:00000007\n" + b << ab;
    QTest::newRow("a dword first")
        << "\"0\"=dword:00000001\n\"1\"=dword:00000007\n" + b << std::vector<QString>{"/b.txt"};
    QTest::newRow("a binary value") << a + "\"2\"=hex:01,02\n" + b << ab;
    QTest::newRow("a text of another form") << a + "\"2\"=\"book|x|/c.txt\"\n" + b << ab;
    QTest::newRow("a second entry of a file") << a + "\"2\"=\"notepad|1|5|0|/a.txt\"\n" + b << ab;
    QTest::newRow("a gap in the numbers") << a + b << ab;
    QTest::newRow("names that are no slots")
        << a + "\"02\"=\"book|1|0|0|/z.txt\"\n\"x\"=\"book|1|0|0|/y.txt\"\n" + b << ab;
}

void ReadingPlacesTest::valuesThatAreNoPlacesArePassedOverAndDropped() {
    QFETCH(QByteArray, values);
    QFETCH(std::vector<QString>, read);
    writeFixture(m_dir, "folivex/registry.reg", storeWith(StoreKeys::ReadingPlaces, values));
    {
        TRegistry reg(store());
        QCOMPARE(pathsOf(storedReadingPlaces(reg)), read);
        QCOMPARE(storedReadingPlace(reg, read.back()), bookAt(read.back(), 2));
    }
    TRegistry reg(store());
    QVERIFY(storeReadingPlace(reg, bookAt("/c.txt", 4)));
    std::vector<QString> after{"/c.txt"};
    after.insert(after.end(), read.begin(), read.end());
    QCOMPARE(pathsOf(storedReadingPlaces(reg)), after);
    std::vector<RegistryValue> stored = reg.ReadValues(u'\\' + StoreKeys::ReadingPlaces);
    QCOMPARE(stored.size(), after.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        QCOMPARE(stored[i].name, QString::number(i + 1));
        QCOMPARE(stored[i].kind, RegistryValueKind::String);
    }
}

void ReadingPlacesTest::encodingChoicesPassOverValuesThatAreNoChoices() {
    writeFixture(m_dir, "folivex/registry.reg",
                 storeWith(StoreKeys::EncodingChoices, "\"1\"=dword:00000007\n"
                                                       "\"2\"=\"KOI8-R|/k.txt\"\n"
                                                       "\"3\"=\"nonsense|/n.txt\"\n"));
    TRegistry reg(store());
    QCOMPARE(storedEncodingChoice(reg, "/k.txt"), TextEncoding::Koi8R);
    QCOMPARE(storedEncodingChoice(reg, "/n.txt"), std::nullopt);
    QVERIFY(storeEncodingChoice(reg, "/u.txt", TextEncoding::Utf8));
    QCOMPARE(storedEncodingChoice(reg, "/u.txt"), TextEncoding::Utf8);
    QCOMPARE(storedEncodingChoice(reg, "/k.txt"), TextEncoding::Koi8R);
    const QByteArray file = readBytes(store());
    QVERIFY2(file.endsWith("[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\Encodings]\n"
                           "\"1\"=\"utf-8|/u.txt\"\n\"2\"=\"KOI8-R|/k.txt\"\n"),
             file.constData());
}

// A store another program or version left with more than 500 places: the
// 500 most recent stay, in order, and every other value goes.
void ReadingPlacesTest::aListLongerThanItsLimitKeepsTheLatest() {
    QByteArray values;
    for (int slot = 1; slot <= 600; ++slot)
        values += QStringLiteral("\"%1\"=\"book|2|0|0|/n%1.txt\"\n").arg(slot).toUtf8();
    writeFixture(m_dir, "folivex/registry.reg", storeWith(StoreKeys::ReadingPlaces, values));
    TRegistry reg(store());
    QVERIFY(storeReadingPlace(reg, bookAt("/new.txt", 1)));
    const std::vector<ReadingPlace> places = storedReadingPlaces(reg);
    QCOMPARE(int(places.size()), MaxReadingPlaces);
    QCOMPARE(places[0].path, "/new.txt");
    QCOMPARE(places[1].path, "/n1.txt");
    QCOMPARE(places[499].path, "/n499.txt");
    QCOMPARE(int(reg.ReadValues(u'\\' + StoreKeys::ReadingPlaces).size()), MaxReadingPlaces);
    // Stored again, a file of the list moves up and the one after the 500th
    // stays out.
    QVERIFY(storeReadingPlace(reg, bookAt("/n300.txt", 5)));
    const std::vector<ReadingPlace> again = storedReadingPlaces(reg);
    QCOMPARE(int(again.size()), MaxReadingPlaces);
    QCOMPARE(again[0], bookAt("/n300.txt", 5));
    QCOMPARE(again[1].path, "/new.txt");
    QCOMPARE(again[499].path, "/n499.txt");
    QVERIFY(!readBytes(store()).contains("/n500.txt"));
    QVERIFY(!readBytes(store()).contains("\"501\"="));
}

// Two running copies leaving files at the same moment, again and again:
// each stores its place and its encoding choice in one locked read-change-
// write, so neither list loses an entry of the other, and no file is listed
// twice.
void ReadingPlacesTest::twoProcessesStoringAtOnceLoseNothing() {
    constexpr int Rounds = 200;
    QDir().mkpath(m_dir.filePath("folivex"));
    raceTwoWriters(QStringLiteral("list-rounds"), store(), Rounds);
    if (QTest::currentTestFailed()) return;

    TRegistry reg(store());
    const std::vector<ReadingPlace> places = storedReadingPlaces(reg);
    QStringList lost;
    for (const QString name : {"a", "b"}) {
        for (int round = 0; round < Rounds; ++round) {
            const QString path = QStringLiteral("/%1/%2.txt").arg(name).arg(round);
            if (storedReadingPlace(reg, path) != bookAt(path, round + 1))
                lost << QStringLiteral("place ") + path;
            if (storedEncodingChoice(reg, path) != TextEncoding::Koi8R)
                lost << QStringLiteral("encoding ") + path;
        }
    }
    QVERIFY2(lost.isEmpty(),
             qPrintable(QStringLiteral("%1 lost: %2").arg(lost.size()).arg(lost.join(' '))));
    QCOMPARE(int(places.size()), 2 * Rounds);
    QCOMPARE(int(reg.ReadValues(u'\\' + StoreKeys::ReadingPlaces).size()), 2 * Rounds);
    QCOMPARE(int(reg.ReadValues(u'\\' + StoreKeys::EncodingChoices).size()), 2 * Rounds);
}

// A name in cp1251 bytes is kept as its bytes, and found again by them.
void ReadingPlacesTest::pathsKeepTheirBytesInTheStore() {
    const QString cp1251Name = pathFromNative("/books/\xCA\xED\xE8\xE3\xE0.txt");
    const QString utf8Name = QStringLiteral("/books/Книга.txt");
    {
        TRegistry reg(store());
        QVERIFY(storeReadingPlace(reg, bookAt(cp1251Name, 4, 1)));
        QVERIFY(storeReadingPlace(reg, bookAt(utf8Name, 2, 1)));
    }
    TRegistry reg(store());
    QCOMPARE(storedReadingPlace(reg, cp1251Name), bookAt(cp1251Name, 4, 1));
    QCOMPARE(storedReadingPlace(reg, utf8Name), bookAt(utf8Name, 2, 1));
    QCOMPARE(nativePath(storedReadingPlaces(reg).back().path),
             QByteArray("/books/\xCA\xED\xE8\xE3\xE0.txt"));
}

void ReadingPlacesTest::aPlaceFoundInTheOtherMode_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<TextFormat>("format");
    QTest::addColumn<int>("encodingKind");
    QTest::addColumn<int>("page");
    QTest::addColumn<qint64>("onPage");
    QTest::addColumn<qint64>("inWholeText"); // -1: the file has no such page

    const TextFormat win{TextEncoding::Win1251, false};
    const QByteArray crLf = lines(1200, "\r\n"); // 38400 bytes: three pages
    QTest::newRow("page 1 of CR LF text") << crLf << win << 2 << 1 << qint64(100) << qint64(100);
    QTest::newRow("page 3 of CR LF text")
        << crLf << win << 2 << 3 << qint64(100) << qint64(2 * 16384 + 100);
    QTest::newRow("past the end of page 2 is its end")
        << crLf << win << 2 << 2 << qint64(99999) << qint64(2 * 16384);
    QTest::newRow("a page the file lacks") << crLf << win << 2 << 4 << qint64(0) << qint64(-1);

    // Without CR the book shows CR LF: 512 lines of 31 bytes and LF on page
    // 1 are 512 characters more there.
    const QByteArray lf = lines(1200, "\n");
    QTest::newRow("LF text, page 1, line 3")
        << lf << win << 3 << 1 << qint64(3 * 33) << qint64(3 * 32);
    QTest::newRow("LF text, page 2, line 3")
        << lf << win << 3 << 2 << qint64(3 * 33) << qint64(16384 + 3 * 32);

    // Two bytes a letter: the second page starts at letter 8192, and a
    // letter its edge cuts belongs to the page before.
    const QByteArray utf8 = QString(12000, QChar(u'ж')).toUtf8();
    const TextFormat utf8Format{TextEncoding::Utf8, false};
    QTest::newRow("UTF-8, page 2") << utf8 << utf8Format << 2 << 2 << qint64(5) << qint64(8197);
    // One byte more in front: letter 8191 straddles the edge, and is page 1's.
    const QByteArray shifted = "a" + utf8;
    QTest::newRow("UTF-8, a letter across the edge")
        << shifted << utf8Format << 2 << 2 << qint64(0) << qint64(1 + 8192);

    // After the byte-order mark, two bytes a character.
    QByteArray utf16 = "\xFF\xFE"_bytes;
    for (int i = 0; i < 9000; ++i)
        utf16 += "a\0"_bytes;
    QTest::newRow("UTF-16 after its mark") << utf16 << TextFormat{TextEncoding::Utf16LE, true} << 2
                                           << 2 << qint64(10) << qint64(8191 + 10);
}

void ReadingPlacesTest::aPlaceFoundInTheOtherMode() {
    QFETCH(QByteArray, file);
    QFETCH(TextFormat, format);
    QFETCH(int, encodingKind);
    const bool crLfPages = encodingKind == EncodingKinds::WinWithoutCr;
    QFETCH(int, page);
    QFETCH(qint64, onPage);
    QFETCH(qint64, inWholeText);

    const std::optional<qint64> whole =
        wholeTextOffset(file, file.size(), format, crLfPages, {page, onPage});
    QCOMPARE(whole.value_or(-1), inWholeText);
    if (!whole || onPage > 16384) return;
    // And back, from the first bytes alone, as a book reads them.
    const QByteArrayView start = QByteArrayView(file).first(
        std::min<qsizetype>(file.size(), qsizetype(*whole) * 3 + 2 * 16384 + 4));
    QCOMPARE(pagePlaceOf(start, file.size(), format, crLfPages, *whole), (PagePlace{page, onPage}));
}

void ReadingPlacesTest::recentFileCaptions_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<ReadingPlace>("place");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::newRow("a book") << 1 << bookAt("/books/war.txt", 5) << "&1 war.txt — стр 5"
                            << "/books";
    QTest::newRow("a notepad text shows no page")
        << 2 << ReadingPlace{"/notes/todo.txt", false, 1, 30, 0} << "&2 todo.txt"
        << "/notes";
    QTest::newRow("the tenth") << 10 << bookAt("/w.txt", 1) << "1&0 w.txt — стр 1"
                               << "/";
    QTest::newRow("an ampersand is no access key")
        << 3 << bookAt("/b/Tom & Jerry.txt", 2) << "&3 Tom && Jerry.txt — стр 2"
        << "/b";
    QTest::newRow("cp1251 bytes read as Cyrillic")
        << 4 << bookAt(pathFromNative("/\xCA\xED\xE8\xE3\xE8/\xCA\xED\xE8\xE3\xE0.txt"), 7)
        << "&4 Книга.txt — стр 7"
        << "/Книги";
}

void ReadingPlacesTest::recentFileCaptions() {
    QFETCH(int, number);
    QFETCH(ReadingPlace, place);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QCOMPARE(recentFileCaption(number, place), caption);
    QCOMPARE(recentFileHint(place), hint);
}

void ReadingPlacesTest::filesOfADragsUriList_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArrayList>("files"); // as native bytes
    QTest::newRow("one file") << "file:///home/r/war.txt\r\n"_bytes
                              << QByteArrayList{"/home/r/war.txt"};
    QTest::newRow("several, comments, LF alone")
        << "# dropped\r\nfile:///a.txt\nfile:///b%20c.txt\r\n\r\n"_bytes
        << QByteArrayList{"/a.txt", "/b c.txt"};
    QTest::newRow("localhost, the scheme in capitals, a single slash")
        << "file://localhost/a.txt\r\nFILE:///b.txt\r\nfile:/c.txt"_bytes
        << QByteArrayList{"/a.txt", "/b.txt", "/c.txt"};
    QTest::newRow("cp1251 bytes stay bytes") << "file:///books/%CA%ED%E8%E3%E0.txt\r\n"_bytes
                                             << QByteArrayList{"/books/\xCA\xED\xE8\xE3\xE0.txt"};
    QTest::newRow("UTF-8 names") << "file:///%D0%9A%D0%BD%D0%B8%D0%B3%D0%B0.txt\r\n"_bytes
                                 << QByteArrayList{"/Книга.txt"};
    QTest::newRow("a fragment and a query are no part of the name")
        << "file:///a.txt#x\r\nfile:///b.txt?y\r\nfile:///c%23d.txt\r\n"_bytes
        << QByteArrayList{"/a.txt", "/b.txt", "/c#d.txt"};
    QTest::newRow("other hosts and schemes, a NUL, no path are left out")
        << "file://server/a.txt\r\nhttp://x/b.txt\r\nfile:///c%00d\r\nfile://\r\nsmb://x/y\r\n"_bytes
        << QByteArrayList{};
}

void ReadingPlacesTest::filesOfADragsUriList() {
    QFETCH(QByteArray, list);
    QFETCH(QByteArrayList, files);
    QByteArrayList found;
    for (const QString& file : filesOfUriList(list))
        found << nativePath(file);
    QCOMPARE(found, files);
}

QTEST_GUILESS_MAIN(ReadingPlacesTest)
#include "tst_readingplaces.moc"
