// The find command's scan: which line a Find Next takes, at which byte the
// hit lies, what the search text becomes and what status panel 2 says.
#include "editing/findscan.h"
#include "platform/codepages.h"
#include "support/bytes.h"

#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(std::optional<FindHit>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

std::optional<FindHit> hit(qint32 line, qint32 column, qsizetype offset) {
    return FindHit{line, column, offset};
}

} // namespace

class FindScanTest : public QObject {
    Q_OBJECT

private slots:
    void scan_data();
    void scan();
    void searchTextFollowsTheCharset_data();
    void searchTextFollowsTheCharset();
    void statusLine_data();
    void statusLine();
    void notFoundMessageNamesTheTypedText();
    void oneBoxAPress_data();
    void oneBoxAPress();
    void memoryAcrossSearchSteps();
};

void FindScanTest::scan_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("searched");
    QTest::addColumn<qint32>("lastLine");
    QTest::addColumn<qint32>("lastColumn");
    QTest::addColumn<std::optional<FindHit>>("expected");

    const std::optional<FindHit> none;
    QTest::newRow("first line holding the text") << "ab\r\nxabc\r\nabc"_bytes
                                                 << "abc"_bytes << 0 << 0 << hit(1, 2, 5);
    QTest::newRow("next line below the last hit") << "ab\r\nxabc\r\nabc"_bytes
                                                  << "abc"_bytes << 1 << 2 << hit(2, 1, 10);
    QTest::newRow("a second occurrence in the hit's line is never taken")
        << "abc abc\r\nzabc"_bytes
        << "abc"_bytes << 0 << 1 << hit(1, 2, 10);
    QTest::newRow("after a hit in the last line nothing is left") << "x\r\nabc abc"_bytes
                                                                  << "abc"_bytes << 1 << 1 << none;
    QTest::newRow("a break at the end adds an empty line only") << "abc\r\n"_bytes
                                                                << "abc"_bytes << 0 << 1 << none;
    QTest::newRow("empty text") << QByteArray() << "abc"_bytes << 0 << 0 << none;
    QTest::newRow("empty search text is found nowhere")
        << "abc"_bytes << QByteArray() << 0 << 0 << none;
    QTest::newRow("no line holds the text") << "abd\r\nab c"_bytes
                                            << "abc"_bytes << 0 << 0 << none;
    QTest::newRow("case-sensitive") << "ABC\r\nAbc\r\nabc"_bytes
                                    << "abc"_bytes << 0 << 0 << hit(2, 1, 10);
    QTest::newRow("the text never spans a line break") << "xab\r\ncd"_bytes
                                                       << "ab\r\nc"_bytes << 0 << 0 << none;
    // A raw book page may break its lines with a lone LF or CR: each break
    // counts its own bytes, so the offset is where the bytes really are.
    QTest::newRow("lone LF counts one byte") << "a\nbb\nabc"_bytes
                                             << "abc"_bytes << 0 << 0 << hit(2, 1, 5);
    QTest::newRow("lone CR counts one byte") << "a\rbb\rzabc"_bytes
                                             << "abc"_bytes << 0 << 0 << hit(2, 2, 6);
    QTest::newRow("mixed breaks") << "x\r\ny\nz\r\rabc"_bytes
                                  << "abc"_bytes << 0 << 0 << hit(4, 1, 8);
    QTest::newRow("LF CR is two breaks") << "x\n\rabc"_bytes
                                         << "abc"_bytes << 0 << 0 << hit(2, 1, 3);
    // Another page or an edited text under an unchanged memory.
    QTest::newRow("lines above the last hit are skipped") << "abc\r\nabc\r\nabc\r\nabc"_bytes
                                                          << "abc"_bytes << 2 << 5 << hit(2, 1, 10);
    QTest::newRow("the last hit's line again at another column")
        << "zzabc\r\nabc"_bytes
        << "abc"_bytes << 0 << 1 << hit(0, 3, 2);
    QTest::newRow("DOS bytes compared byte for byte")
        << "\xAF\xE0\xA8\xA2\xA5\xE2\r\n\x8F\xE0\xA8\xA2\xA5\xE2"_bytes
        << "\x8F\xE0\xA8\xA2\xA5\xE2"_bytes << 0 << 0 << hit(1, 1, 8);
}

void FindScanTest::scan() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, searched);
    QFETCH(qint32, lastLine);
    QFETCH(qint32, lastColumn);
    QFETCH(std::optional<FindHit>, expected);

    const std::optional<FindHit> found = scanForNext(text, searched, lastLine, lastColumn);
    QCOMPARE(found.has_value(), expected.has_value());
    if (!found) return;
    QCOMPARE(found->line, expected->line);
    QCOMPARE(found->column, expected->column);
    QCOMPARE(found->offset, expected->offset);
    QCOMPARE(text.mid(found->offset, searched.size()), searched);
}

void FindScanTest::searchTextFollowsTheCharset_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("charset");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("canOccur");

    QTest::newRow("Latin text as it is") << "abc" << OemCharset << "abc"_bytes << true;
    QTest::newRow("Cyrillic, WIN display: code page 1251")
        << "Привет" << RussianCharset << "\xCF\xF0\xE8\xE2\xE5\xF2"_bytes << true;
    QTest::newRow("Cyrillic, DOS display: code page 866")
        << "Привет" << OemCharset << "\x8F\xE0\xA8\xA2\xA5\xE2"_bytes << true;
    QTest::newRow("not in code page 866: a look-alike") << "5€" << OemCharset << "5E"_bytes << true;
    QTest::newRow("frames and shades of a DOS page: their own bytes")
        << "║░" << OemCharset << "\xBA\xB0"_bytes << true;
    QTest::newRow("question marks of its own")
        << "what?" << RussianCharset << "what?"_bytes << true;
    // Such a character is "?" in a text: "??" would find any two question marks.
    QTest::newRow("an emoji, WIN display: cannot occur")
        << QString::fromUtf8("\U0001F600") << RussianCharset << "??"_bytes << false;
    QTest::newRow("an emoji, DOS display: cannot occur")
        << QString::fromUtf8("a\U0001F600") << OemCharset << "a??"_bytes << false;
    QTest::newRow("a CJK letter: cannot occur")
        << QString::fromUtf8("a\u4E2D") << OemCharset << "a?"_bytes << false;
    QTest::newRow("a frame in WIN display: cannot occur")
        << "║" << RussianCharset << "?"_bytes << false;
}

void FindScanTest::searchTextFollowsTheCharset() {
    QFETCH(QString, typed);
    QFETCH(int, charset);
    QFETCH(QByteArray, expected);
    QFETCH(bool, canOccur);
    const SearchText searched = searchText(typed, charset);
    QCOMPARE(searched.bytes, expected);
    QCOMPARE(searched.bytes.size(), typed.size());
    QCOMPARE(searched.canOccur, canOccur);
}

void FindScanTest::statusLine_data() {
    QTest::addColumn<qint32>("column");
    QTest::addColumn<qint32>("line");
    QTest::addColumn<QByteArray>("searched");
    QTest::addColumn<QByteArray>("lastSearched");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first search") << 0 << 0 << "abc"_bytes << QByteArray() << "abc"
                                  << "LastSearchPos[0] LastSearchLine[0] SS[abc] LSS[] FT[abc]";
    QTest::newRow("after a hit in line 3 at column 5")
        << 5 << 3 << "abc"_bytes
        << "abc"_bytes
        << "abc"
        << "LastSearchPos[5] LastSearchLine[3] SS[abc] LSS[abc] FT[abc]";
    // The converted bytes read as Windows characters; the typed text as typed.
    QTest::newRow("DOS display") << 0 << 0 << "\x8F\xE0\xA8\xA2\xA5\xE2"_bytes
                                 << "ab"_bytes
                                 << "Привет"
                                 << "LastSearchPos[0] LastSearchLine[0] SS[ЏаЁўҐв] LSS[ab] "
                                    "FT[Привет]";
}

void FindScanTest::statusLine() {
    QFETCH(qint32, column);
    QFETCH(qint32, line);
    QFETCH(QByteArray, searched);
    QFETCH(QByteArray, lastSearched);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(findStatusLine(column, line, searched, lastSearched, typed), expected);
}

void FindScanTest::notFoundMessageNamesTheTypedText() {
    QCOMPARE(notFoundMessage(QStringLiteral("Привет")),
             QStringLiteral("Не удаётся найти \"Привет\""));
    QCOMPARE(notFoundMessage(QString()), QStringLiteral("Не удаётся найти \"\""));
}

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
    const QByteArray text = "abc\r\nx\r\nabc\r\nabd"_bytes;
    ReaderState state;

    FindStep step = findNext(state, text, SearchText{"abc"}, QStringLiteral("abc"));
    QVERIFY(step.hit);
    QCOMPARE(step.hit->line, 0);
    QCOMPARE(step.statusLine,
             QStringLiteral("LastSearchPos[0] LastSearchLine[0] SS[abc] LSS[] FT[abc]"));
    QCOMPARE(state.LastSearchText, "abc"_bytes);

    step = findNext(state, text, SearchText{"abc"}, QStringLiteral("abc"));
    QVERIFY(step.hit);
    QCOMPARE(step.hit->line, 2);
    QCOMPARE(step.statusLine,
             QStringLiteral("LastSearchPos[1] LastSearchLine[0] SS[abc] LSS[abc] FT[abc]"));
    QCOMPARE(state.LastSearchLine, 2);
    QCOMPARE(state.LastSearchPos, 1);

    for (int again = 0; again < 2; ++again) {
        step = findNext(state, text, SearchText{"abc"}, QStringLiteral("abc"));
        QVERIFY(!step.hit);
        QCOMPARE(state.LastSearchLine, 2);
        QCOMPARE(state.LastSearchPos, 1);
    }

    // Another text forgets the last hit before the status line is made.
    step = findNext(state, text, SearchText{"ab"}, QStringLiteral("ab"));
    QVERIFY(step.hit);
    QCOMPARE(step.hit->line, 0);
    QCOMPARE(step.statusLine,
             QStringLiteral("LastSearchPos[0] LastSearchLine[0] SS[ab] LSS[abc] FT[ab]"));

    // A text that cannot occur finds nothing, though the text holds its
    // bytes, and leaves the memory where it starts for a new text.
    const QByteArray marks = "what?? no\r\n??"_bytes;
    const QString emoji = QString::fromUtf8("\U0001F600");
    step = findNext(state, marks, searchText(emoji, RussianCharset), emoji);
    QVERIFY(!step.hit);
    QCOMPARE(state.LastSearchLine, 0);
    QCOMPARE(state.LastSearchPos, 0);
    QCOMPARE(state.LastSearchText, "??"_bytes);
}

QTEST_GUILESS_MAIN(FindScanTest)
#include "tst_findscan.moc"
