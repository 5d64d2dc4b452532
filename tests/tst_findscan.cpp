// The find command's scan: which line a Find Next takes, at which offset the
// hit lies, what the search text becomes and what status panel 2 says.
#include "editing/findscan.h"

#include <QTest>

#include <optional>

// QTest::addColumn and QFETCH carry each cell through Qt's metatype system, which identifies it by
// type. The macro specialises a Qt template, so it has to stand at global scope, outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(std::optional<FindHit>)
Q_DECLARE_METATYPE(std::optional<QString>)

using namespace Qt::StringLiterals;

namespace {

// Returns the optional and not a bare FindHit because a cell's type must equal its column's type
// exactly. Lines count from 0, columns from 1, and offsets from 0 in UTF-16 units.
std::optional<FindHit> hit(qint32 line, qint32 column, qsizetype offset) {
    return FindHit{line, column, offset};
}

} // namespace

// QtTest runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The two names must therefore change together, or the test loses its rows.
class FindScanTest : public QObject {
    Q_OBJECT

private slots:
    void scan_data();
    void scan();
    void scanPage_data();
    void scanPage();
    void searchTextFollowsTheEncoding_data();
    void searchTextFollowsTheEncoding();
    void statusLine_data();
    void statusLine();
    void notFoundMessageNamesTheTypedText();
    void oneBoxAPress_data();
    void oneBoxAPress();
    void memoryAcrossSearchSteps();
};

// The rows fix how the memory, lastLine and lastColumn, steers a downward scan. Lines above
// lastLine are passed over, and lastLine itself is passed over only when its first occurrence lies
// at lastColumn. Since columns start at 1, the pair 0, 0 matches no hit and so means a search from
// the top.
void FindScanTest::scan_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("searched");
    QTest::addColumn<qint32>("lastLine");
    QTest::addColumn<qint32>("lastColumn");
    QTest::addColumn<std::optional<FindHit>>("expected");

    // A typed empty optional, because std::nullopt has a type of its own and would not fit the
    // column.
    const std::optional<FindHit> none;
    QTest::newRow("first line holding the text")
        << u"ab\r\nxabc\r\nabc"_s << u"abc"_s << 0 << 0 << hit(1, 2, 5);
    QTest::newRow("next line below the last hit")
        << u"ab\r\nxabc\r\nabc"_s << u"abc"_s << 1 << 2 << hit(2, 1, 10);
    QTest::newRow("a second occurrence in the hit's line is never taken")
        << u"abc abc\r\nzabc"_s << u"abc"_s << 0 << 1 << hit(1, 2, 10);
    QTest::newRow("after a hit in the last line nothing is left")
        << u"x\r\nabc abc"_s << u"abc"_s << 1 << 1 << none;
    QTest::newRow("a break at the end adds an empty line only")
        << u"abc\r\n"_s << u"abc"_s << 0 << 1 << none;
    QTest::newRow("empty text") << QString() << u"abc"_s << 0 << 0 << none;
    QTest::newRow("empty search text is found nowhere") << u"abc"_s << QString() << 0 << 0 << none;
    QTest::newRow("no line holds the text") << u"abd\r\nab c"_s << u"abc"_s << 0 << 0 << none;
    QTest::newRow("case-sensitive")
        << u"ABC\r\nAbc\r\nabc"_s << u"abc"_s << 0 << 0 << hit(2, 1, 10);
    // The search text does stand in the text at offset 1, but lines are matched one at a time, so
    // a search text with a break in it can't match.
    QTest::newRow("the text never spans a line break")
        << u"xab\r\ncd"_s << u"ab\r\nc"_s << 0 << 0 << none;
    // A book page or a notepad text may break its lines with a lone LF or
    // CR: each break counts its own length, so the offset is where the view
    // selects.
    QTest::newRow("lone LF counts one") << u"a\nbb\nabc"_s << u"abc"_s << 0 << 0 << hit(2, 1, 5);
    QTest::newRow("lone CR counts one") << u"a\rbb\rzabc"_s << u"abc"_s << 0 << 0 << hit(2, 2, 6);
    QTest::newRow("mixed breaks") << u"x\r\ny\nz\r\rabc"_s << u"abc"_s << 0 << 0 << hit(4, 1, 8);
    QTest::newRow("LF CR is two breaks") << u"x\n\rabc"_s << u"abc"_s << 0 << 0 << hit(2, 1, 3);
    // Another page or an edited text under an unchanged memory.
    QTest::newRow("lines above the last hit are skipped")
        << u"abc\r\nabc\r\nabc\r\nabc"_s << u"abc"_s << 2 << 5 << hit(2, 1, 10);
    QTest::newRow("the last hit's line again at another column")
        << u"zzabc\r\nabc"_s << u"abc"_s << 0 << 1 << hit(0, 3, 2);
    QTest::newRow("Cyrillic compared character for character")
        << u"привет\r\nПривет"_s << u"Привет"_s << 0 << 0 << hit(1, 1, 8);
    // Offsets and columns count the text's UTF-16 units, as the view's do.
    QTest::newRow("an emoji before the hit counts two")
        << u"x\r\n\U0001F600abc"_s << u"abc"_s << 0 << 0 << hit(1, 3, 5);
}

void FindScanTest::scan() {
    QFETCH(QString, text);
    QFETCH(QString, searched);
    QFETCH(qint32, lastLine);
    QFETCH(qint32, lastColumn);
    QFETCH(std::optional<FindHit>, expected);

    const std::optional<FindHit> found = scanForNext(text, searched, lastLine, lastColumn);
    // Comparing presence first makes the later reads of expected valid: QCOMPARE leaves the
    // function on a mismatch, and past the return both optionals hold a value.
    QCOMPARE(found.has_value(), expected.has_value());
    if (!found) return;
    QCOMPARE(found->line, expected->line);
    QCOMPARE(found->column, expected->column);
    QCOMPARE(found->offset, expected->offset);
    // Checks the row's hand-counted offset against the text itself, so a row with a wrong number
    // can't pass together with a scan that is wrong in the same way.
    QCOMPARE(text.mid(found->offset, searched.size()), searched);
}

// A page is searched with some text from its neighbours around it. A hit belongs to the page on
// which it starts, though it may end on the next one, and its line, column and offset count from
// the page's own start. Going up, 0, 0 means no memory and starts from the page's end.
void FindScanTest::scanPage_data() {
    QTest::addColumn<QString>("before"); // the character before the page
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("after"); // the next page's first characters
    QTest::addColumn<QString>("searched");
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<qint32>("lastLine");
    QTest::addColumn<qint32>("lastColumn");
    QTest::addColumn<std::optional<FindHit>>("expected");

    const std::optional<FindHit> none;
    // The page ends after the second ab, at offset 8. The hit starts at 6, inside the page, and
    // takes its c from the following text.
    QTest::newRow("down: a hit the page's end cuts is the page's")
        << QString() << u"x\r\nab ab"_s << u"c\r\n"_s << u"abc"_s << true << false << 0 << 0
        << hit(1, 4, 6);
    QTest::newRow("down: a hit on the next page alone is not")
        << QString() << u"x\r\nab"_s << u" abc"_s << u"abc"_s << true << false << 0 << 0 << none;
    QTest::newRow("down: the character before starts no hit")
        << u"a"_s << u"bc\r\nabc"_s << QString() << u"abc"_s << true << false << 0 << 0
        << hit(1, 1, 4);
    // In the joined text the hit is at index 2, but the z before the page isn't counted, which
    // leaves offset 1 and column 2.
    QTest::newRow("down: columns on the first line are the page's")
        << u"z"_s << u" abc"_s << QString() << u"abc"_s << true << false << 0 << 0 << hit(0, 2, 1);
    QTest::newRow("whole word: the letter before the page joins it")
        << u"ё"_s << u"кот\r\nкот"_s << QString() << u"кот"_s << true << true << 0 << 0
        << hit(1, 1, 5);
    QTest::newRow("whole word: the letter after the page joins it")
        << QString() << u"кот\r\nкот"_s << u"ы"_s << u"кот"_s << true << true << 0 << 0
        << hit(0, 1, 0);
    // Upward the lines are taken from the bottom, yet within a line the leftmost occurrence is
    // still the one reported: column 1 at offset 5, not column 5 at offset 9.
    QTest::newRow("up, no memory: the last line that holds it")
        << QString() << u"abc\r\nabc abc\r\nx"_s << QString() << u"abc"_s << false << false << 0
        << 0 << hit(1, 1, 5);
    QTest::newRow("up: the nearest line above the last hit")
        << QString() << u"abc\r\nx\r\nabc\r\nabc"_s << QString() << u"abc"_s << false << false << 3
        << 1 << hit(2, 1, 8);
    QTest::newRow("up: nothing above the first line")
        << QString() << u"abc\r\nabc"_s << QString() << u"abc"_s << false << false << 0 << 1
        << none;
    QTest::newRow("up: a hit the page's end cuts is the page's last")
        << QString() << u"abc\r\nab"_s << u"c"_s << u"abc"_s << false << false << 0 << 0
        << hit(1, 1, 5);
}

void FindScanTest::scanPage() {
    QFETCH(QString, before);
    QFETCH(QString, page);
    QFETCH(QString, after);
    QFETCH(QString, searched);
    QFETCH(bool, down);
    QFETCH(bool, wholeWord);
    QFETCH(qint32, lastLine);
    QFETCH(qint32, lastColumn);
    QFETCH(std::optional<FindHit>, expected);

    // The two numbers bound the page within the joined text, the second being one past its last
    // character. With "a" before a page of seven characters they are 1 and 8.
    const PageWindow window{before + page + after, before.size(), before.size() + page.size()};
    // The first rule is true for every row; the rows vary only the whole-word rule.
    const MatchRules rules{true, wholeWord};
    const std::optional<FindHit> found =
        down ? scanPageForNext(window, searched, lastLine, lastColumn, rules)
             : scanPageForPrevious(window, searched, lastLine, lastColumn, rules);
    QCOMPARE(found.has_value(), expected.has_value());
    if (!found) return;
    QCOMPARE(found->line, expected->line);
    QCOMPARE(found->column, expected->column);
    QCOMPARE(found->offset, expected->offset);
    // The text before the page is left out here because offsets start at the page, and the text
    // after it is kept because a hit may run past the page's end.
    QCOMPARE((page + after).mid(found->offset, searched.size()), searched);
}

// Characters the encoding lacks are replaced one UTF-16 unit for one, by a look-alike or by "?".
// The flag canOccur tells whether the result may be searched for at all.
void FindScanTest::searchTextFollowsTheEncoding_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("canOccur");

    const TextEncoding dos = TextEncoding::Dos866, win = TextEncoding::Win1251;
    QTest::newRow("Latin text as it is") << u"abc"_s << dos << u"abc"_s << true;
    QTest::newRow("Cyrillic in Windows text") << u"Привет"_s << win << u"Привет"_s << true;
    QTest::newRow("Cyrillic in DOS text") << u"Привет"_s << dos << u"Привет"_s << true;
    QTest::newRow("Cyrillic in KOI8-R") << u"Ёжик"_s << TextEncoding::Koi8R << u"Ёжик"_s << true;
    QTest::newRow("not in code page 866: a look-alike") << u"5€«"_s << dos << u"5E\""_s << true;
    QTest::newRow("frames and shades of a DOS text: themselves")
        << u"║░"_s << dos << u"║░"_s << true;
    // canOccur can't be worked out from the result alone: a typed question mark is an ordinary
    // character, and only one that replaces something else rules the search out.
    QTest::newRow("question marks of its own") << u"what?"_s << win << u"what?"_s << true;
    // Such a character is "?" in a text: "??" would find any two question marks.
    QTest::newRow("an emoji in Windows text: cannot occur")
        << u"\U0001F600"_s << win << u"??"_s << false;
    QTest::newRow("an emoji in DOS text: cannot occur")
        << u"a\U0001F600"_s << dos << u"a??"_s << false;
    QTest::newRow("a CJK letter in DOS text: cannot occur") << u"a中"_s << dos << u"a?"_s << false;
    QTest::newRow("a frame in Windows text: cannot occur") << u"║"_s << win << u"?"_s << false;
    QTest::newRow("Ukrainian in KOI8-U")
        << u"Ґанок їжака"_s << TextEncoding::Koi8U << u"Ґанок їжака"_s << true;
    QTest::newRow("Ukrainian in KOI8-R: cannot occur")
        << u"Ґі"_s << TextEncoding::Koi8R << u"??"_s << false;
    QTest::newRow("Ukrainian in 1125") << u"Ґі║"_s << TextEncoding::Cp1125 << u"Ґі║"_s << true;
    QTest::newRow("Belarusian in ISO 8859-5")
        << u"Ўў"_s << TextEncoding::Iso88595 << u"Ўў"_s << true;
    QTest::newRow("the euro in Mac Cyrillic")
        << u"ґ€"_s << TextEncoding::MacCyrillic << u"ґ€"_s << true;
    QTest::newRow("the euro in KOI8-R: cannot occur")
        << u"5€"_s << TextEncoding::Koi8R << u"5?"_s << false;
    QTest::newRow("UTF-8: an emoji itself")
        << u"a\U0001F600"_s << TextEncoding::Utf8 << u"a\U0001F600"_s << true;
    QTest::newRow("UTF-16: a CJK letter and a frame themselves")
        << u"中║"_s << TextEncoding::Utf16LE << u"中║"_s << true;
}

void FindScanTest::searchTextFollowsTheEncoding() {
    QFETCH(QString, typed);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, expected);
    QFETCH(bool, canOccur);
    const SearchText searched = searchText(typed, encoding);
    QCOMPARE(searched.text, expected);
    // Replacement keeps the length, so an emoji, being two units, becomes two question marks.
    QCOMPARE(searched.text.size(), typed.size());
    QCOMPARE(searched.canOccur, canOccur);
}

// The column comes before the line here, the reverse of the scan functions' order. Both are
// qint32, so swapped arguments would still compile.
void FindScanTest::statusLine_data() {
    QTest::addColumn<qint32>("column");
    QTest::addColumn<qint32>("line");
    QTest::addColumn<QString>("searched");
    QTest::addColumn<QString>("lastSearched");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first search") << 0 << 0 << u"abc"_s << QString() << u"abc"_s
                                  << TextEncoding::Win1251
                                  << u"LastSearchPos[0] LastSearchLine[0] SS[abc] LSS[] FT[abc]"_s;
    QTest::newRow("after a hit in line 3 at column 5")
        << 5 << 3 << u"abc"_s << u"abc"_s << u"abc"_s << TextEncoding::Win1251
        << u"LastSearchPos[5] LastSearchLine[3] SS[abc] LSS[abc] FT[abc]"_s;
    // The searched text's code page 866 bytes read as Windows characters;
    // the typed text as typed.
    QTest::newRow("DOS text") << 0 << 0 << u"Привет"_s << u"ab"_s << u"Привет"_s
                              << TextEncoding::Dos866
                              << u"LastSearchPos[0] LastSearchLine[0] SS[ЏаЁўҐв] LSS[ab] "
                                 "FT[Привет]"_s;
    // In KOI8-R Ё is byte B3 and ж is D6; read as Windows-1251 these are і and Ц.
    QTest::newRow("KOI8-R text") << 0 << 0 << u"Ёж"_s << QString() << u"Ёж"_s << TextEncoding::Koi8R
                                 << u"LastSearchPos[0] LastSearchLine[0] SS[іЦ] LSS[] FT[Ёж]"_s;
    QTest::newRow("UTF-8 text as it is")
        << 0 << 0 << u"Привет\U0001F600"_s << QString() << u"Привет\U0001F600"_s
        << TextEncoding::Utf8
        << u"LastSearchPos[0] LastSearchLine[0] SS[Привет\U0001F600] LSS[] FT[Привет\U0001F600]"_s;
}

void FindScanTest::statusLine() {
    QFETCH(qint32, column);
    QFETCH(qint32, line);
    QFETCH(QString, searched);
    QFETCH(QString, lastSearched);
    QFETCH(QString, typed);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, expected);
    QCOMPARE(findStatusLine(column, line, searched, lastSearched, typed, encoding), expected);
}

void FindScanTest::notFoundMessageNamesTheTypedText() {
    QCOMPARE(notFoundMessage(QStringLiteral("Привет")),
             QStringLiteral("Не удаётся найти \"Привет\""));
    // An empty search text still gets the full message, with nothing between the quotes.
    QCOMPARE(notFoundMessage(QString()), QStringLiteral("Не удаётся найти \"\""));
}

// An empty optional means that no box is shown. The unsupported notice appears even with a hit,
// and comes first when both texts share the box.
void FindScanTest::oneBoxAPress_data() {
    QTest::addColumn<bool>("supported");
    QTest::addColumn<bool>("found");
    QTest::addColumn<std::optional<QString>>("expected");

    const QString notFound = QStringLiteral("Не удаётся найти \"abc\"");
    const QString unsupported = QStringLiteral("в данной версии не реализован такой поиск");
    QTest::newRow("a hit") << true << true << std::optional<QString>();
    QTest::newRow("no hit") << true << false << std::optional(notFound);
    QTest::newRow("a hit, choices not implemented") << false << true << std::optional(unsupported);
    QTest::newRow("no hit, choices not implemented: both in one box")
        << false << false << std::optional(unsupported + QLatin1Char('\n') + notFound);
}

void FindScanTest::oneBoxAPress() {
    QFETCH(bool, supported);
    QFETCH(bool, found);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(findBoxText(supported, found, QStringLiteral("abc")), expected);
}

// The memory moves to each hit, stays after a miss and starts again at the
// top when the text changes.
void FindScanTest::memoryAcrossSearchSteps() {
    const QString text = u"abc\r\nx\r\nabc\r\nabd"_s;
    const TextEncoding win = TextEncoding::Win1251;
    ReaderState state;

    FindStep step = findNext(state, text, SearchText{u"abc"_s}, u"abc"_s, win);
    QVERIFY(step.hit);
    QCOMPARE(step.hit->line, 0);
    QCOMPARE(step.statusLine,
             QStringLiteral("LastSearchPos[0] LastSearchLine[0] SS[abc] LSS[] FT[abc]"));
    QCOMPARE(state.LastSearchText, u"abc"_s);

    step = findNext(state, text, SearchText{u"abc"_s}, u"abc"_s, win);
    QVERIFY(step.hit);
    QCOMPARE(step.hit->line, 2);
    QCOMPARE(step.statusLine,
             QStringLiteral("LastSearchPos[1] LastSearchLine[0] SS[abc] LSS[abc] FT[abc]"));
    QCOMPARE(state.LastSearchLine, 2);
    QCOMPARE(state.LastSearchPos, 1);

    for (int again = 0; again < 2; ++again) {
        step = findNext(state, text, SearchText{u"abc"_s}, u"abc"_s, win);
        QVERIFY(!step.hit);
        QCOMPARE(state.LastSearchLine, 2);
        QCOMPARE(state.LastSearchPos, 1);
    }

    // Another text forgets the last hit before the status line is made.
    step = findNext(state, text, SearchText{u"ab"_s}, u"ab"_s, win);
    QVERIFY(step.hit);
    QCOMPARE(step.hit->line, 0);
    QCOMPARE(step.statusLine,
             QStringLiteral("LastSearchPos[0] LastSearchLine[0] SS[ab] LSS[abc] FT[ab]"));

    // A text that cannot occur finds nothing, though the text holds its
    // question marks, and leaves the memory where it starts for a new text.
    const QString marks = u"what?? no\r\n??"_s;
    const QString emoji = u"\U0001F600"_s;
    step = findNext(state, marks, searchText(emoji, win), emoji, win);
    QVERIFY(!step.hit);
    QCOMPARE(state.LastSearchLine, 0);
    QCOMPARE(state.LastSearchPos, 0);
    // The text is remembered even though it was not looked for, and in its replaced form, not as
    // typed.
    QCOMPARE(state.LastSearchText, u"??"_s);
}

// Runs the tests on a QCoreApplication, so they need no display; a test that uses windows or
// widgets would need another main macro.
QTEST_GUILESS_MAIN(FindScanTest)
#include "tst_findscan.moc"
