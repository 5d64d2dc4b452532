// Find through a whole book, page by page from the file: which page a hit is
// found on, where on it, and how much of it that page holds, in every
// encoding, with and without regard to case and for whole words, down and
// up.
#include "document/paging.h"
#include "editing/booksearch.h"
#include "support/fixtures.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// The data tables carry TextFormat values through QVariant, so QTest::addColumn and QFETCH need
// the type known to Qt's meta-type system.
Q_DECLARE_METATYPE(TextEncoding)
Q_DECLARE_METATYPE(TextFormat)

using namespace Qt::StringLiterals;

namespace {

// The tests place texts by byte. Pages count from 1, so byte k * Page is the first byte of page k
// + 1: a text at Page + 100 is on page 2, 100 bytes in.
constexpr qint64 Page = 16384;

// A book of `pages` pages of dotted lines in `format`, with `placed` texts
// written over it at the byte offsets given (even ones in UTF-16).
QByteArray book(TextFormat format, int pages, const QList<std::pair<qint64, QByteArray>>& placed) {
    // Thirty dots and CR LF make 32 bytes in a one-byte encoding and 64 in UTF-16. Both divide
    // 16384, so where no mark comes first each page starts at the start of a line.
    const QByteArray line = encodeText(QString(30, u'.') + u"\r\n"_s, format.encoding);
    // The mark is part of the bytes that `placed` offsets count. In UTF-16, byte 10 is therefore
    // character (10 - 2) / 2 = 4 of page 1, while on later pages no mark is to be taken off.
    QByteArray bytes = format.byteOrderMark ? byteOrderMark(format.encoding).toByteArray() : "";
    while (bytes.size() < pages * Page)
        bytes += line;
    // Just under `pages` pages: an exact multiple would add an empty page.
    bytes.truncate(pages * Page - (isUtf16(format.encoding) ? 2 : 1));
    // As many bytes are replaced as are put in, so the size and the offsets of later texts stay as
    // they were. Where two texts overlap, the later one in the list wins.
    for (const auto& [at, text] : placed)
        bytes.replace(at, text.size(), text);
    return bytes;
}

QByteArray in(TextEncoding encoding, const QString& text) {
    return encodeText(text, encoding);
}

// The hit a row waits for. Offset and length count UTF-16 units of the page as it is shown, not
// bytes of the file.
struct Expected {
    qint32 page = 0; // 0: not found
    qsizetype offset = 0;
    // Only the part that lies on the page: a word of six letters that starts two characters before
    // the page's end has length 2 here.
    qsizetype length = 0;
};

} // namespace

// The macro specializes a Qt template, so it has to stand at global scope, after the unnamed
// namespace that holds the type is closed.
Q_DECLARE_METATYPE(Expected)

class BookSearchTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs the private slots in the order of their declaration. A slot ending in _data is
    // no test itself: it fills the table for the slot it is named after, which then runs once for
    // each row.
    void findsTheHitsPage_data();
    void findsTheHitsPage();
    void searchesAStepAtATime();
    void nothingToSearchBeyondTheEnd();
    void passesOverTheHolesOfASparseBook_data();
    void passesOverTheHolesOfASparseBook();
    void failedReadIsTheFilesError();
    void findsWhatReadingEveryPageFinds_data();
    void findsWhatReadingEveryPageFinds();

private:
    // Shared by all tests and removed with its files when the test object is destroyed. Rows of
    // one test write to the same file name again, so no row may count on what an earlier one left.
    QTemporaryDir m_dir;
};

void BookSearchTest::findsTheHitsPage_data() {
    QTest::addColumn<TextFormat>("format");
    // Used only to tell WinWithoutCr from the other kinds. That is why the KOI8, UTF-8 and UTF-16
    // rows can pass the Windows kind too; the encoding itself comes from `format`.
    QTest::addColumn<qint32>("encodingKind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("searched");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("down");
    QTest::addColumn<qint32>("firstPage");
    QTest::addColumn<Expected>("expected");

    const TextFormat win{TextEncoding::Win1251, false};
    const TextFormat dos{TextEncoding::Dos866, false};
    const TextFormat koi{TextEncoding::Koi8R, false};
    const TextFormat utf8{TextEncoding::Utf8, false};
    // The `true` makes book() begin with a byte order mark, which the offsets expected on page 1
    // have to leave out.
    const TextFormat utf16le{TextEncoding::Utf16LE, true};
    const TextFormat utf16be{TextEncoding::Utf16BE, true};
    const qint32 kind = EncodingKinds::Win;
    const QString hello = u"Привет"_s;
    auto w = [](const QString& text) { return in(TextEncoding::Win1251, text); };

    QTest::newRow("on the next page") << win << kind << book(win, 3, {{Page + 100, w(hello)}})
                                      << hello << true << false << true << 2 << Expected{2, 100, 6};
    QTest::newRow("only on the last page of ten")
        << win << kind << book(win, 10, {{9 * Page + 50, w(hello)}}) << hello << true << false
        << true << 2 << Expected{10, 50, 6};
    // Both page 2 and page 3 start with the word. The search begins at page 2 and has to look at
    // that page itself before it goes further.
    QTest::newRow("the first page searched holds it")
        << win << kind << book(win, 3, {{Page, w(hello)}, {2 * Page, w(hello)}}) << hello << true
        << false << true << 2 << Expected{2, 0, 6};
    // The word takes bytes 16382 to 16387, so page 1 holds "Пр" and page 2 the other four letters.
    // The hit belongs to the page where it starts, at offset 16382, with length 2.
    QTest::newRow("cut by a page's end: found on the page it starts on, that much of it")
        << win << kind << book(win, 3, {{Page - 2, w(hello)}}) << hello << true << false << true
        << 1 << Expected{1, Page - 2, 2};
    // Words stand on pages 2 and 4. Going up from page 5, page 4 is met first, although the word
    // on page 2 comes earlier in the file.
    QTest::newRow("up: the nearest page before")
        << win << kind << book(win, 6, {{Page + 10, w(hello)}, {3 * Page + 20, w(hello)}}) << hello
        << true << false << false << 5 << Expected{4, 20, 6};
    // Up means the last hit within a page as well as the nearest page: of the offsets 64 and 640
    // on page 2, the second is expected.
    QTest::newRow("up: the last line of the page holding it")
        << win << kind << book(win, 4, {{Page + 64, w(hello)}, {Page + 640, w(hello)}}) << hello
        << true << false << false << 3 << Expected{2, 640, 6};
    // Page 3, where the search starts, opens with the last three letters of the word. That is no
    // hit there; going up to page 2 finds it at offset 16381 with the three letters this page
    // holds.
    QTest::newRow("up: a hit cut by the page's end is that page's")
        << win << kind << book(win, 4, {{2 * Page - 3, w(hello)}}) << hello << true << false
        << false << 3 << Expected{2, Page - 3, 3};
    QTest::newRow("nowhere") << win << kind << book(win, 5, {}) << hello << true << false << true
                             << 1 << Expected{};
    QTest::newRow("case-sensitive: another case is no hit")
        << win << kind << book(win, 3, {{Page + 5, w(u"ПРИВЕТ"_s)}}) << hello << true << false
        << true << 1 << Expected{};
    QTest::newRow("match case off, Cyrillic in Windows text")
        << win << kind << book(win, 3, {{2 * Page + 5, w(u"пРиВеТ"_s)}}) << hello << false << false
        << true << 2 << Expected{3, 5, 6};
    QTest::newRow("match case off, Cyrillic in KOI8-R, ё and Ё")
        << koi << kind << book(koi, 3, {{2 * Page + 7, in(koi.encoding, u"ЁЖИК"_s)}}) << u"ёжик"_s
        << false << false << true << 1 << Expected{3, 7, 4};
    const TextFormat koiU{TextEncoding::Koi8U, false};
    const TextFormat cp1125{TextEncoding::Cp1125, false};
    const TextFormat iso{TextEncoding::Iso88595, false};
    const TextFormat mac{TextEncoding::MacCyrillic, false};
    QTest::newRow("match case off, Ukrainian in KOI8-U, ґ і ї є and their capitals")
        << koiU << kind << book(koiU, 3, {{2 * Page + 7, in(koiU.encoding, u"ҐІЇЄ"_s)}})
        << u"ґіїє"_s << false << false << true << 1 << Expected{3, 7, 4};
    // Eleven characters are five letters, a space and five more. The space has to match as it is,
    // while each letter, Ґ and Ї among them, matches in either case.
    QTest::newRow("match case off, Ukrainian in 1125")
        << cp1125 << kind << book(cp1125, 3, {{Page + 9, in(cp1125.encoding, u"ҐАНОК Їжака"_s)}})
        << u"ґанок їжака"_s << false << false << true << 1 << Expected{2, 9, 11};
    QTest::newRow("match case off, Belarusian ў in ISO 8859-5")
        << iso << kind << book(iso, 3, {{Page + 3, in(iso.encoding, u"ЎСЁ"_s)}}) << u"ўсё"_s
        << false << false << true << 1 << Expected{2, 3, 3};
    QTest::newRow("match case off, Mac Cyrillic")
        << mac << kind << book(mac, 3, {{2 * Page + 1, in(mac.encoding, u"Ґанок ЯР"_s)}})
        << u"ґанок яр"_s << false << false << true << 2 << Expected{3, 1, 8};
    QTest::newRow("DOS text") << dos << EncodingKinds::Dos
                              << book(dos, 4, {{3 * Page + 1, in(dos.encoding, hello)}}) << hello
                              << true << false << true << 2 << Expected{4, 1, 6};
    // The first place is the start of a longer word, so the whole-word rule refuses it. The second
    // text begins with a space at offset 8, which puts the word itself at 9.
    QTest::newRow("whole word: not inside a longer one, the word itself on a later page")
        << win << kind
        << book(win, 4, {{Page + 8, w(u" Приветствие "_s)}, {3 * Page + 8, w(u" привет "_s)}})
        << hello << false << true << true << 1 << Expected{4, 9, 6};
    // " кот" fills the last four bytes of page 1 and "ёнок" opens page 2, so together they read
    // "котёнок". Judged by page 1 alone, the word would seem to end there; the search has to know
    // the character after the edge.
    QTest::newRow("whole word: a letter after the page's end joins the word")
        << win << kind
        << book(win, 3,
                {{Page - 4, w(u" кот"_s)}, {Page, w(u"ёнок "_s)}, {2 * Page + 9, w(u" кот "_s)}})
        << u"кот"_s << true << true << true << 1 << Expected{3, 10, 3};
    // The same at the other edge: the search starts on page 2, which begins with "кот", but the
    // last byte of page 1 is "ё". The character before the first page searched counts too.
    QTest::newRow("whole word: a letter before the page's start joins the word")
        << win << kind
        << book(win, 3,
                {{Page - 2, w(u" ё"_s)}, {Page, w(u"кот "_s)}, {2 * Page + 9, w(u" кот "_s)}})
        << u"кот"_s << true << true << true << 2 << Expected{3, 10, 3};
    // The _ba literal keeps its length, so the NUL byte is really added; a plain "\0" would be
    // taken for an empty string. The word follows it, at offset 3 + 1 = 4.
    QTest::newRow("a NUL is a character of the page: what follows it is found")
        << win << kind << book(win, 3, {{Page + 3, "\0"_ba + w(hello)}}) << hello << true << false
        << true << 2 << Expected{2, 4, 6};
    // Replacing CR LF by a space and LF keeps the size, so the placed text stays at byte Page. In
    // the file the word is 4 bytes into the page; as shown, each LF becomes CR LF, and "a", CR,
    // LF, "b", CR, LF make 6.
    QTest::newRow("Windows text without CR: each LF before the hit counts two")
        << win << EncodingKinds::WinWithoutCr
        << book(win, 2, {{Page, "a\nb\n" + w(hello)}}).replace("\r\n", " \n") << hello << true
        << false << true << 2 << Expected{2, 6, 6};
    // "Ж" takes two bytes in UTF-8, and the page edge falls between them. The letter is counted to
    // page 1, so a search that starts on page 2 has only "ук" before it and finds nothing.
    QTest::newRow("UTF-8: a letter the edge cuts is the page before's")
        << utf8 << kind << book(utf8, 3, {{Page - 1, in(utf8.encoding, u"Жук "_s)}}) << u"Жук"_s
        << true << false << true << 2 << Expected{};
    // The same book searched from page 1. All before the letter is one byte per character, so its
    // offset is Page - 1 in characters as well, and it is the only letter of the word on this
    // page.
    QTest::newRow("UTF-8: ...and found there, the one letter its text holds")
        << utf8 << kind << book(utf8, 3, {{Page - 1, in(utf8.encoding, u"Жук "_s)}}) << u"Жук"_s
        << true << false << true << 1 << Expected{1, Page - 1, 1};
    QTest::newRow("UTF-8, match case off: pages read as text")
        << utf8 << kind << book(utf8, 4, {{3 * Page + 4, in(utf8.encoding, u"ПРИВЕТ"_s)}}) << hello
        << false << false << true << 2 << Expected{4, 4, 6};
    // The mark is at the start of the file, not of page 2, so 8 bytes into that page are simply 4
    // characters.
    QTest::newRow("UTF-16LE with its mark")
        << utf16le << kind << book(utf16le, 3, {{Page + 8, in(utf16le.encoding, hello)}}) << hello
        << true << false << true << 2 << Expected{2, 4, 6};
    QTest::newRow("UTF-16BE, up, on the first page after the mark")
        << utf16be << kind << book(utf16be, 3, {{10, in(utf16be.encoding, hello)}}) << hello << true
        << false << false << 2 << Expected{1, 4, 6};
}

void BookSearchTest::findsTheHitsPage() {
    QFETCH(TextFormat, format);
    QFETCH(qint32, encodingKind);
    // Asks for pages in which a lone LF is shown as CR LF. The search and the page read back below
    // must get the same value, or their offsets would not agree.
    const bool crLfPages = encodingKind == EncodingKinds::WinWithoutCr;
    QFETCH(QByteArray, bytes);
    QFETCH(QString, searched);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(bool, down);
    QFETCH(qint32, firstPage);
    QFETCH(Expected, expected);

    const QString path = writeFixture(m_dir, QStringLiteral("book.txt"), bytes);
    BookSearch search(ReadOnlyFile(path),
                      BookSearchRequest{format, crLfPages, searched,
                                        MatchRules{matchCase, wholeWord}, down, firstPage});
    // advance() returns true while there is more to search. A step of 1 << 20 bytes is 64 pages,
    // more than any book in the table has.
    while (search.advance(1 << 20)) {
    }
    QCOMPARE(search.hit().has_value(), expected.page != 0);
    // A search that found nothing has still gone through everything, so its progress must be at
    // its end. There is no hit to compare after that.
    if (!search.hit()) {
        QCOMPARE(search.progress(), 1.0);
        return;
    }
    const BookHit& hit = *search.hit();
    QCOMPARE(hit.page, expected.page);
    QCOMPARE(hit.hit.offset, expected.offset);
    QCOMPARE(hit.length, expected.length);
    // The page as the view shows it holds the hit there.
    const PageWindow page = readPageWindow(ReadOnlyFile(path), hit.page, format, crLfPages, 0);
    // The window's text may hold more than the page, so the page is taken from pageStart on. Only
    // the first hit.length characters of the searched text are compared, since a hit cut by the
    // edge has no more there: for length 2 that is "Пр".
    QCOMPARE(page.text.sliced(page.pageStart)
                 .mid(hit.hit.offset, hit.length)
                 .compare(searched.left(hit.length),
                          matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive),
             0);
}

// A search given a little at a time gets on by as much each time, and
// finds what it finds when searched at once.
void BookSearchTest::searchesAStepAtATime() {
    const TextFormat win{TextEncoding::Win1251, false};
    const QString path =
        writeFixture(m_dir, QStringLiteral("steps.txt"),
                     book(win, 9, {{8 * Page + 30, in(win.encoding, u"конец"_s)}}));
    // Pages 2 to 9 are to be searched, eight in all, and the word is on the last of them.
    BookSearch search(ReadOnlyFile(path), BookSearchRequest{win, false, u"конец"_s, {}, true, 2});
    QList<double> progress;
    while (search.advance(Page))
        progress << search.progress();
    // With one page a step, seven calls return true, with progress 1/8 to 7/8. The eighth call
    // finds the word and returns false, so its progress is not in the list.
    QCOMPARE(progress.size(), 7);
    for (int step = 0; step < progress.size(); ++step)
        QCOMPARE(progress[step], (step + 1) / 8.0);
    QVERIFY(search.hit());
    QCOMPARE(search.hit()->page, 9);
    QCOMPARE(search.progress(), 1.0);
    // Calling again after the end must be harmless: it says at once that nothing is left.
    QVERIFY(!search.advance(Page));
}

void BookSearchTest::nothingToSearchBeyondTheEnd() {
    const TextFormat win{TextEncoding::Win1251, false};
    const QString path = writeFixture(m_dir, QStringLiteral("two.txt"), book(win, 2, {}));
    // Down from page 3 of a two-page book and up from page 0: in both cases there is no page to
    // start on, so the first call already returns false.
    for (const auto& [down, first] : {std::pair{true, 3}, std::pair{false, 0}}) {
        BookSearch search(ReadOnlyFile(path),
                          BookSearchRequest{win, false, u"x"_s, {}, down, first});
        QVERIFY(!search.advance(Page));
        QVERIFY(!search.hit());
        QCOMPARE(search.progress(), 1.0);
    }
}

void BookSearchTest::passesOverTheHolesOfASparseBook_data() {
    QTest::addColumn<bool>("down");
    QTest::newRow("down") << true;
    QTest::newRow("up") << false;
}

// A sparse book's holes read as NUL bytes, which hold no text: a search goes
// over a long hole in a step or two, and still finds the page after (or
// before) it.
void BookSearchTest::passesOverTheHolesOfASparseBook() {
    QFETCH(bool, down);
    const TextFormat win{TextEncoding::Win1251, false};
    const QString path = m_dir.filePath(QStringLiteral("sparse.txt"));
    {
        // Both rows use this path, so Truncate drops what the row before wrote. The block closes
        // the file, which puts all written bytes into it before the search opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 4096 pages make 64 MiB. Growing a file this way writes nothing, so on file systems that
        // support it everything but the two pages written below is a hole.
        QVERIFY(file.resize(4096 * Page));
        // These numbers count from 0, for seeking; the search knows the same pages as 1 and 4096.
        for (const qint64 page : {0, 4095}) {
            file.seek(page * Page);
            file.write(book(win, 1, {{100, in(win.encoding, u"слово"_s)}}));
        }
    }
    // Down starts at page 2 and up at page 4095, each just past the page with the nearer word, so
    // that the whole hole lies between the start and the only word left to find.
    BookSearch search(ReadOnlyFile(path),
                      BookSearchRequest{win, false, u"слово"_s, {}, down, down ? 2 : 4095});
    // Starts at 1 for the last call, the one that returns false and is not counted in the loop.
    int steps = 1;
    while (search.advance(Page))
        ++steps;
    QVERIFY(search.hit());
    QCOMPARE(search.hit()->page, down ? 4096 : 1);
    QCOMPARE(search.hit()->hit.offset, 100);
    // Where the file system tells holes apart, the hole is passed at once.
    if (ReadOnlyFile(path).dataFrom(2 * Page) > 2 * Page)
        QVERIFY2(steps <= 3, qPrintable(QString::number(steps)));
}

// A book that became shorter while it was searched: the read fails with the
// file's own error, naming it.
void BookSearchTest::failedReadIsTheFilesError() {
    const TextFormat win{TextEncoding::Win1251, false};
    const QString path = writeFixture(m_dir, QStringLiteral("shrinks.txt"),
                                      book(win, 4, {{3 * Page, in(win.encoding, u"слово"_s)}}));
    BookSearch search(ReadOnlyFile(path), BookSearchRequest{win, false, u"слово"_s, {}, true, 2});
    // The search was made when the book had four pages. Now page 2 has only 10 bytes left and the
    // page with the word is gone.
    QVERIFY(QFile::resize(path, Page + 10));
    try {
        while (search.advance(Page)) {
        }
        // Reached only if the loop ends without an exception; a search that quietly reports no hit
        // fails here.
        QFAIL("no error");
    } catch (const InOutError& error) {
        QVERIFY2(error.details().contains(path), qPrintable(error.details()));
    }
}

void BookSearchTest::findsWhatReadingEveryPageFinds_data() {
    QTest::addColumn<TextFormat>("format");
    QTest::addColumn<QString>("letters");
    // Letters in several cases, and in UTF-8 and UTF-16 the characters alike
    // to them whose bytes are of another length: the Kelvin sign and "k",
    // the long s and "s", the rounded ve and "в".
    const QString cyrillic = u"аАбБвВеЕёЁжЖоОтТъЪ"_s;
    // The last two are a capital and a small letter outside the basic plane, so each is a
    // surrogate pair in UTF-16 and four bytes in UTF-8.
    const QString unicode =
        cyrillic + u"kK\u212AsS\u017F\u1C80\u1C82\u1C84\u1C85ßẞ\U00010400\U00010428"_s;
    QTest::newRow("Windows text") << TextFormat{TextEncoding::Win1251, false} << cyrillic;
    QTest::newRow("DOS text") << TextFormat{TextEncoding::Dos866, false} << cyrillic;
    QTest::newRow("KOI8-R") << TextFormat{TextEncoding::Koi8R, false} << cyrillic;
    // Only for encodings that have these letters: "Ґ", for one, is missing in KOI8-R, code page
    // 866 and ISO 8859-5.
    const QString ukrainian = cyrillic + u"іІїЇєЄґҐ"_s;
    QTest::newRow("KOI8-U") << TextFormat{TextEncoding::Koi8U, false} << ukrainian;
    QTest::newRow("code page 1125") << TextFormat{TextEncoding::Cp1125, false} << ukrainian;
    QTest::newRow("ISO 8859-5") << TextFormat{TextEncoding::Iso88595, false} << cyrillic;
    QTest::newRow("Mac Cyrillic") << TextFormat{TextEncoding::MacCyrillic, false} << ukrainian;
    QTest::newRow("UTF-8") << TextFormat{TextEncoding::Utf8, false} << unicode;
    QTest::newRow("UTF-16LE") << TextFormat{TextEncoding::Utf16LE, true} << unicode;
    QTest::newRow("UTF-16BE") << TextFormat{TextEncoding::Utf16BE, false} << unicode;
}

// Random books and random texts, without regard to case, down and up: the
// page, offset and length of the hit are those that reading every page as
// text and searching it gives.
void BookSearchTest::findsWhatReadingEveryPageFinds() {
    QFETCH(TextFormat, format);
    QFETCH(QString, letters);
    // New books are tried on each run. The seed goes into the message of every check, so a failing
    // run can be repeated by putting that seed here.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    QList<QString> characters; // a surrogate pair is one character
    // For a pair, mid() takes two units and i++ steps over the second one, so no half of a pair
    // gets into the list.
    for (qsizetype i = 0; i < letters.size(); ++i)
        characters << (letters[i].isHighSurrogate() ? letters.mid(i++, 2) : letters.mid(i, 1));
    const auto randomText = [&](int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += characters[random.bounded(int(characters.size()))];
        return text;
    };
    for (int round = 0; round < 60; ++round) {
        // One to three characters from a small set, short enough to turn up often by chance, also
        // across page edges.
        const QString searched = randomText(1 + random.bounded(3));
        QByteArray bytes = format.byteOrderMark ? byteOrderMark(format.encoding).toByteArray() : "";
        while (bytes.size() < 3 * Page) {
            // Of ten pieces, on average one is a line break, three are spaces and six are runs of
            // one to six letters, so that whole words and longer ones both occur.
            const int kind = random.bounded(10);
            bytes += encodeText(kind == 0  ? u"\r\n"_s
                                : kind < 4 ? u" "_s
                                           : randomText(1 + random.bounded(6)),
                                format.encoding);
        }
        // Any length, an odd one in UTF-16 too.
        bytes.truncate(3 * Page - 1 - random.bounded(200));
        const QString path = writeFixture(m_dir, QStringLiteral("random.txt"), bytes);
        const MatchRules rules{false, random.bounded(4) == 0};
        const bool down = random.bounded(2) == 0;
        const qint32 first = 1 + random.bounded(3);

        std::optional<BookHit> expected;
        const ReadOnlyFile file(path);
        // The plain way to the answer: read page after page in the direction of the search until
        // one has a hit or the book ends.
        for (qint32 page = first; page >= 1 && page <= pageCountFor(file.size()) && !expected;
             page += down ? 1 : -1) {
            // The last argument asks for text around the page too. Without it, a hit that runs
            // over the page's end could not be seen whole.
            const PageWindow window = readPageWindow(file, page, format, false, searched.size());
            const std::optional<FindHit> hit =
                down ? scanPageForNext(window, searched, 0, 0, rules)
                     : scanPageForPrevious(window, searched, 0, 0, rules);
            // The hit is cut to what the page holds: three characters found at offset 16383 of a
            // page of 16384 give min(3, 1) = 1.
            if (hit)
                expected = BookHit{
                    page, *hit,
                    std::min(searched.size(), window.pageEnd - window.pageStart - hit->offset)};
        }
        BookSearch search(ReadOnlyFile(path),
                          BookSearchRequest{format, false, searched, rules, down, first});
        while (search.advance(Page)) {
        }
        const QString what =
            QStringLiteral("seed %1, round %2, \"%3\"").arg(seed).arg(round).arg(searched);
        // QVERIFY2 takes a message, which QCOMPARE does not, so seed, round and searched text are
        // shown with a failure.
        QVERIFY2(search.hit().has_value() == expected.has_value(), qPrintable(what));
        if (!expected) continue;
        QVERIFY2(search.hit()->page == expected->page, qPrintable(what));
        QVERIFY2(search.hit()->hit.offset == expected->hit.offset, qPrintable(what));
        QVERIFY2(search.hit()->length == expected->length, qPrintable(what));
    }
}

// Nothing here needs a window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(BookSearchTest)
#include "tst_booksearch.moc"
