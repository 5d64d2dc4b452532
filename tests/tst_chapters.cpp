// Chapter headings found in text books the test writes, with the headings it
// put in known: precision and recall both at least 95 %, and the kinds of
// line that are not headings.
#include "document/chapters.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A book of `chapters` chapters in the ways books mark them, each between
// empty lines, with paragraphs that hold lines a heading could be taken for:
// "Глава семьи ...", a number inside a sentence, short dialogue lines.
struct Book {
    QString text;
    // In the order of the book, with repeats: "* * *", for one, is in it once for every chapter
    // marked that way.
    QStringList headings;
};

// Taken by chapter % size, so the word need not agree with the chapter's number: chapter 1 gets
// index 1, "ВТОРАЯ". Only the shape of the heading matters.
const QStringList Ordinals = {u"ПЕРВАЯ"_s, u"ВТОРАЯ"_s, u"ТРЕТЬЯ"_s, u"ЧЕТВЁРТАЯ"_s, u"ПЯТАЯ"_s};
const QStringList Romans = {u"I"_s,   u"II"_s,   u"III"_s, u"IV"_s, u"V"_s,  u"VI"_s,
                            u"VII"_s, u"VIII"_s, u"IX"_s,  u"X"_s,  u"XI"_s, u"XII"_s};

Book bookOf(int chapters, const QString& lineBreak) {
    Book book;
    // A fixed seed gives the same book on every run, so precision and recall do not change from
    // run to run.
    QRandomGenerator random(24);
    const auto paragraph = [&](int chapter) {
        QString text;
        // Each of the first three kinds comes up about once in six, the ordinary sentence in the
        // other half.
        switch (random.bounded(6)) {
        case 0:
            text = u"Глава семьи вошла в дом и сказала, что ужин готов."_s;
            break;
        case 1:
            text = u"— Да."_s;
            break;
        case 2:
            text = u"В 1812 году, в главе %1 этой повести, всё началось."_s.arg(chapter);
            break;
        default:
            text =
                u"Он открыл книгу и прочёл: «Жили-были старик со старухой у самого синего моря»."_s;
        }
        return text;
    };
    book.text += u"Пролог"_s + lineBreak + lineBreak;
    book.headings << u"Пролог"_s;
    for (int chapter = 1; chapter <= chapters; ++chapter) {
        // Every third paragraph is followed by an empty line. With the empty lines around
        // headings, paragraphs 0 and 19 stand between empty lines just as a heading does, so that
        // alone must not make a line a heading.
        for (int p = 0; p < 20; ++p)
            book.text += paragraph(chapter) + lineBreak + (p % 3 == 0 ? lineBreak : QString());
        QString heading;
        // Six shapes in turn, so 300 chapters give fifty of each.
        switch (chapter % 6) {
        case 0:
            heading = u"Глава %1"_s.arg(chapter);
            break;
        case 1:
            heading = u"ГЛАВА "_s + Ordinals[chapter % Ordinals.size()];
            break;
        case 2:
            heading = u"Часть "_s + Romans[chapter % Romans.size()];
            break;
        case 3:
            heading = Romans[chapter % Romans.size()];
            break;
        case 4:
            heading = QString::number(chapter);
            break;
        default:
            heading = u"* * *"_s;
        }
        // The last paragraph ended its own line, so the first break here makes the empty line
        // before the heading, and the two after it end the heading and make the empty line that
        // follows.
        book.text += lineBreak + heading + lineBreak + lineBreak;
        book.headings << heading;
    }
    // "Конец." is left out of the headings: found as one, it counts against precision.
    book.text += u"Эпилог"_s + lineBreak + lineBreak + u"Конец."_s + lineBreak;
    book.headings << u"Эпилог"_s;
    return book;
}

} // namespace

class ChaptersTest : public QObject {
    Q_OBJECT

private slots:
    void headingLines_data();
    void headingLines();
    void precisionAndRecall_data();
    void precisionAndRecall();
};

void ChaptersTest::headingLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("heading");
    QTest::newRow("Глава 1") << u"Глава 1"_s << true;
    QTest::newRow("ГЛАВА ПЕРВАЯ") << u"ГЛАВА ПЕРВАЯ"_s << true;
    QTest::newRow("Часть II") << u"Часть II"_s << true;
    QTest::newRow("Пролог") << u"Пролог"_s << true;
    // Spaces around the words do not keep a line from being a heading.
    QTest::newRow("Эпилог") << u"  Эпилог  "_s << true;
    QTest::newRow("stars") << u"* * *"_s << true;
    QTest::newRow("Roman number") << u"XIV"_s << true;
    QTest::newRow("Arabic number") << u"12"_s << true;
    QTest::newRow("a sentence that starts with Глава")
        << u"Глава семьи вошла в дом и сказала, что ужин готов."_s << false;
    QTest::newRow("a long line") << QString(80, u'x') << false;
    QTest::newRow("dialogue") << u"— Да."_s << false;
    QTest::newRow("a year in a sentence") << u"В 1812 году"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void ChaptersTest::headingLines() {
    QFETCH(QString, line);
    QFETCH(bool, heading);
    QCOMPARE(isHeadingLine(line), heading);
}

void ChaptersTest::precisionAndRecall_data() {
    QTest::addColumn<QString>("lineBreak");
    QTest::addColumn<int>("pageSize");
    QTest::newRow("CR LF, book pages") << u"\r\n"_s << 16384;
    QTest::newRow("LF, small pages that cut headings' surroundings") << u"\n"_s << 1000;
}

void ChaptersTest::precisionAndRecall() {
    QFETCH(QString, lineBreak);
    QFETCH(int, pageSize);
    const Book book = bookOf(300, lineBreak);
    QStringList found;
    // The start of the book counts as coming after an empty line; "Пролог" is its very first line.
    bool emptyBefore = true;
    qint32 page = 1;
    // Pages here are pieces of pageSize characters, cut wherever that falls, even inside a
    // heading.
    for (qsizetype at = 0; at < book.text.size(); at += pageSize, ++page) {
        const QStringView text =
            QStringView(book.text).sliced(at, std::min<qsizetype>(pageSize, book.text.size() - at));
        for (const TextHeading& heading : headingsOnPage(text, page, emptyBefore)) {
            found << heading.title;
            QVERIFY(text.sliced(heading.offset).trimmed().startsWith(heading.title));
        }
        // Carried into the next page, which cannot see by itself whether the line before its first
        // one was empty.
        emptyBefore = endsWithEmptyLine(text);
    }
    // A copy that loses a title each time it is found. A title found more often than it was put in
    // thus counts as wrong from then on.
    QStringList expected = book.headings;
    qsizetype right = 0;
    for (const QString& title : std::as_const(found)) {
        if (const qsizetype i = expected.indexOf(title); i >= 0) {
            expected.removeAt(i);
            ++right;
        }
    }
    // If nothing is found this is 0.0 / 0, not a number, and the comparison below is false, so the
    // test fails as it should.
    const double precision = double(right) / found.size();
    const double recall = double(right) / book.headings.size();
    qInfo("precision %.3f, recall %.3f (%lld found, %lld headings)", precision, recall,
          qlonglong(found.size()), qlonglong(book.headings.size()));
    QVERIFY(precision >= 0.95);
    QVERIFY(recall >= 0.95);
}

QTEST_GUILESS_MAIN(ChaptersTest)
#include "tst_chapters.moc"
