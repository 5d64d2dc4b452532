// Getting around a book without the window: what the Go to dialog takes and
// the page it means, and which turn a key or the wheel makes at a page edge.
#include "document/goto.h"
#include "document/pageedges.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PagePosition)

class NavigationCoreTest : public QObject {
    Q_OBJECT

private slots:
    void readsWhatWasTyped_data();
    void readsWhatWasTyped();
    void refusalsSayWhatIsAllowed();
    void pageAtPercent_data();
    void pageAtPercent();
    void percentOfAGrownFileStaysInTheBook();

    void keysTurnAtPageEdges_data();
    void keysTurnAtPageEdges();
    void wheelTurnsANotchAgainstAnEdge_data();
    void wheelTurnsANotchAgainstAnEdge();
};

namespace {

constexpr qint64 GiB = qint64(1) << 30;

// Refusals, told apart by what they say.
enum class Refused { No, NotUnderstood, NoSuchPage, Over100 };

Refused kindOf(const QString& refusal) {
    if (refusal.isEmpty()) return Refused::No;
    if (refusal.startsWith(u"Введите"_s)) return Refused::NotUnderstood;
    if (refusal.startsWith(u"Такой страницы нет"_s)) return Refused::NoSuchPage;
    if (refusal.startsWith(u"Процент"_s)) return Refused::Over100;
    return Refused(-1);
}

} // namespace

void NavigationCoreTest::readsWhatWasTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("page");          // 0: not a page number
    QTest::addColumn<qint64>("billionths"); // -1: not a percentage
    QTest::addColumn<int>("refused");       // Refused

    const auto page = [](const char* name, const QString& typed, int number) {
        QTest::newRow(name) << typed << number << qint64(-1) << int(Refused::No);
    };
    const auto percent = [](const char* name, const QString& typed, qint64 billionths) {
        QTest::newRow(name) << typed << 0 << billionths << int(Refused::No);
    };
    const auto refused = [](const char* name, const QString& typed, Refused why) {
        QTest::newRow(name) << typed << 0 << qint64(-1) << int(why);
    };

    // A book of 15 pages.
    page("the first page", u"1"_s, 1);
    page("the last page", u"15"_s, 15);
    page("leading zeros", u"007"_s, 7);
    page("blanks around", u"  12  "_s, 12);
    page("a tab and a no-break space around", u"\t3\u00a0"_s, 3);
    refused("page 0", u"0"_s, Refused::NoSuchPage);
    refused("past the end", u"16"_s, Refused::NoSuchPage);
    refused("past any page count", u"99999999999999999999"_s, Refused::NoSuchPage);
    refused("empty", u""_s, Refused::NotUnderstood);
    refused("blanks only", u"   "_s, Refused::NotUnderstood);
    refused("text", u"глава"_s, Refused::NotUnderstood);
    refused("a number and text", u"12a"_s, Refused::NotUnderstood);
    refused("a blank inside the number", u"1 2"_s, Refused::NotUnderstood);
    refused("a minus", u"-3"_s, Refused::NotUnderstood);
    refused("a plus", u"+3"_s, Refused::NotUnderstood);
    refused("a page with a fraction", u"5,5"_s, Refused::NotUnderstood);
    refused("digits of another script", u"٣"_s, Refused::NotUnderstood);

    percent("a whole percentage", u"37%"_s, 37'000'000'000);
    percent("a decimal comma", u"37,5%"_s, 37'500'000'000);
    percent("a decimal point", u"37.5%"_s, 37'500'000'000);
    percent("a blank before the sign", u"37 %"_s, 37'000'000'000);
    percent("blanks all round", u" 37,5 % "_s, 37'500'000'000);
    percent("0 %", u"0%"_s, 0);
    percent("100 %", u"100%"_s, BookPercent::Whole);
    percent("100 % with zeros after the mark", u"100,000%"_s, BookPercent::Whole);
    percent("nothing before the mark", u",5%"_s, 500'000'000);
    percent("nothing after the mark", u"37.%"_s, 37'000'000'000);
    percent("nine decimals kept", u"33.333333333%"_s, 33'333'333'333);
    percent("decimals past the ninth dropped", u"1.0000000019%"_s, 1'000'000'001);
    refused("past 100 by a hundredth", u"100,01%"_s, Refused::Over100);
    refused("past 100 in the tenth decimal", u"100.0000000001%"_s, Refused::Over100);
    refused("101 %", u"101%"_s, Refused::Over100);
    refused("a thousand percent", u"1000%"_s, Refused::Over100);
    refused("the sign alone", u"%"_s, Refused::NotUnderstood);
    refused("a mark alone", u",%"_s, Refused::NotUnderstood);
    refused("two marks", u"37,5.1%"_s, Refused::NotUnderstood);
    refused("two signs", u"37%%"_s, Refused::NotUnderstood);
    refused("a negative percentage", u"-5%"_s, Refused::NotUnderstood);
    refused("the sign first", u"%37"_s, Refused::NotUnderstood);
}

void NavigationCoreTest::readsWhatWasTyped() {
    QFETCH(QString, typed);
    QFETCH(int, page);
    QFETCH(qint64, billionths);
    QFETCH(int, refused);

    const GoToReading reading = readGoTo(typed, 15);
    QCOMPARE(int(kindOf(reading.refusal)), refused);
    QCOMPARE(reading.target.has_value(), refused == int(Refused::No));
    if (page > 0) QCOMPARE(*reading.target, GoToTarget(PageNumber{page}));
    if (billionths >= 0) QCOMPARE(*reading.target, GoToTarget(BookPercent{billionths}));
}

// The line under the field says what can be typed, with the book's range.
void NavigationCoreTest::refusalsSayWhatIsAllowed() {
    QCOMPARE(readGoTo(u"x"_s, 524289).refusal,
             u"Введите номер страницы от 1 до 524289 или процент, например 37% или 37,5%"_s);
    QCOMPARE(readGoTo(u"0"_s, 15).refusal, u"Такой страницы нет: номер страницы от 1 до 15"_s);
    QCOMPARE(readGoTo(u"150%"_s, 15).refusal, u"Процент не может быть больше 100"_s);
    // A book of one page takes 1 and any percentage.
    QCOMPARE(readGoTo(u"2"_s, 1).refusal, u"Такой страницы нет: номер страницы от 1 до 1"_s);
    QVERIFY(readGoTo(u"1"_s, 1).target);
}

void NavigationCoreTest::pageAtPercent_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("billionths");
    QTest::addColumn<int>("page");

    const auto row = [](const char* name, qint64 size, qint64 billionths, int page) {
        QTest::newRow(name) << size << billionths << page;
    };
    const qint64 hundredPages = 100 * 16384;
    row("0 % of 8 GiB", 8 * GiB, 0, 1);
    row("50 % of 8 GiB: the page of byte 4 GiB", 8 * GiB, 50'000'000'000, 262145);
    // 8 GiB is a whole number of pages, so page 524289 is the empty one
    // that ends it: 100 % is the page of its last byte.
    row("100 % of 8 GiB: the page of the last byte", 8 * GiB, BookPercent::Whole, 524288);
    row("a hair under 100 % of 8 GiB", 8 * GiB, 99'999'999'999, 524288);
    row("1 % of 100 pages: byte 16384 starts page 2", hundredPages, 1'000'000'000, 2);
    row("just under 1 % of 100 pages: byte 16383 is on page 1", hundredPages, 999'999'999, 1);
    row("100 % of 100 pages and a byte: the byte's page", hundredPages + 1, BookPercent::Whole,
        101);
    row("100 % of 100 pages: the hundredth", hundredPages, BookPercent::Whole, 100);
    row("37,5 % of 8 pages: byte 49152 starts page 4", 8 * 16384, 37'500'000'000, 4);
    row("100 % of a one-page book", 100, BookPercent::Whole, 1);
    row("100 % of an empty book", 0, BookPercent::Whole, 1);
}

void NavigationCoreTest::pageAtPercent() {
    QFETCH(qint64, size);
    QFETCH(qint64, billionths);
    QFETCH(int, page);
    QCOMPARE(::pageAtPercent(BookPercent{billionths}, size), page);
    QCOMPARE(pageOf(BookPercent{billionths}, size, page), page);
}

// A file that grew since it was opened has more pages than the book shown:
// a percentage goes no further than the book's last page. A page number is
// taken as it is.
void NavigationCoreTest::percentOfAGrownFileStaysInTheBook() {
    QCOMPARE(pageOf(BookPercent{BookPercent::Whole}, 8 * GiB, 10), 10);
    QCOMPARE(pageOf(BookPercent{0}, 8 * GiB, 10), 1);
    QCOMPARE(pageOf(PageNumber{7}, 0, 10), 7);
}

namespace {

PagePosition middleOfABook() {
    PagePosition at;
    at.hasNextPage = true;
    at.hasPreviousPage = true;
    return at;
}

PagePosition bottom(PagePosition at = middleOfABook()) {
    at.lastLineInView = true;
    return at;
}

PagePosition top(PagePosition at = middleOfABook()) {
    at.firstLineInView = true;
    return at;
}

} // namespace

void NavigationCoreTest::keysTurnAtPageEdges_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<PagePosition>("at");
    QTest::addColumn<int>("turn");

    const auto none = Qt::KeyboardModifiers();
    const int next = int(EdgeTurn::ToNext);
    const int previous = int(EdgeTurn::ToPrevious);
    const int stay = int(EdgeTurn::None);
    PagePosition caretLast = middleOfABook();
    caretLast.caretOnLastLine = true;
    PagePosition caretFirst = middleOfABook();
    caretFirst.caretOnFirstLine = true;
    PagePosition lastPage = bottom();
    lastPage.caretOnLastLine = true;
    lastPage.hasNextPage = false;
    PagePosition firstPage = top();
    firstPage.caretOnFirstLine = true;
    firstPage.hasPreviousPage = false;
    // A page shorter than the screen stands at both edges.
    PagePosition shortPage = top(bottom());

    QTest::newRow("Page Down at the bottom") << int(Qt::Key_PageDown) << none << bottom() << next;
    QTest::newRow("Page Down above it") << int(Qt::Key_PageDown) << none << top() << stay;
    QTest::newRow("Page Down with the caret on the last line, the end out of view")
        << int(Qt::Key_PageDown) << none << caretLast << stay;
    QTest::newRow("Down on the last line") << int(Qt::Key_Down) << none << caretLast << next;
    QTest::newRow("Down at the bottom, the caret above")
        << int(Qt::Key_Down) << none << bottom() << stay;
    QTest::newRow("Page Up at the top") << int(Qt::Key_PageUp) << none << top() << previous;
    QTest::newRow("Page Up below it") << int(Qt::Key_PageUp) << none << bottom() << stay;
    QTest::newRow("Up on the first line") << int(Qt::Key_Up) << none << caretFirst << previous;
    QTest::newRow("Up at the top, the caret below") << int(Qt::Key_Up) << none << top() << stay;
    QTest::newRow("the keypad's Down")
        << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::KeypadModifier) << caretLast << next;
    QTest::newRow("Page Down on a short page")
        << int(Qt::Key_PageDown) << none << shortPage << next;
    QTest::newRow("Page Up on a short page")
        << int(Qt::Key_PageUp) << none << shortPage << previous;
    QTest::newRow("Page Down on the last page")
        << int(Qt::Key_PageDown) << none << lastPage << stay;
    QTest::newRow("Down on the last page") << int(Qt::Key_Down) << none << lastPage << stay;
    QTest::newRow("Page Up on the first page") << int(Qt::Key_PageUp) << none << firstPage << stay;
    QTest::newRow("Up on the first page") << int(Qt::Key_Up) << none << firstPage << stay;
    QTest::newRow("Shift+Page Down selects")
        << int(Qt::Key_PageDown) << Qt::KeyboardModifiers(Qt::ShiftModifier) << bottom() << stay;
    QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier)
                               << caretLast << stay;
    QTest::newRow("Alt+Page Up") << int(Qt::Key_PageUp) << Qt::KeyboardModifiers(Qt::AltModifier)
                                 << top() << stay;
    QTest::newRow("Right keeps its job") << int(Qt::Key_Right) << none << lastPage << stay;
    QTest::newRow("End at the bottom") << int(Qt::Key_End) << none << bottom() << stay;
}

void NavigationCoreTest::keysTurnAtPageEdges() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(PagePosition, at);
    QFETCH(int, turn);
    QCOMPARE(int(edgeTurnForKey(key, modifiers, at)), turn);
}

void NavigationCoreTest::wheelTurnsANotchAgainstAnEdge_data() {
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<QList<PagePosition>>("positions"); // where each event finds the reader
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("turns");   // per event: n next, p previous, - none
    QTest::addColumn<QString>("handled"); // per event: y the view leaves it, - the view's

    const auto none = Qt::KeyboardModifiers();
    const PagePosition middle = middleOfABook();
    PagePosition lastPage = bottom();
    lastPage.hasNextPage = false;
    PagePosition firstPage = top();
    firstPage.hasPreviousPage = false;
    const PagePosition shortPage = top(bottom());

    QTest::newRow("a notch down at the bottom")
        << QList<int>{-120} << QList{bottom()} << none << u"n"_s << u"y"_s;
    QTest::newRow("a notch up at the top")
        << QList<int>{120} << QList{top()} << none << u"p"_s << u"y"_s;
    QTest::newRow("a notch where the view can scroll is the view's")
        << QList<int>{-120, 120} << QList{middle, middle} << none << u"--"_s << u"--"_s;
    QTest::newRow("a notch up at the bottom scrolls the view")
        << QList<int>{120} << QList{bottom()} << none << u"-"_s << u"-"_s;
    QTest::newRow("a touchpad's steps add up to a notch")
        << QList<int>{-40, -40, -40, -40} << QList{bottom(), bottom(), bottom(), bottom()} << none
        << u"--n-"_s << u"yyyy"_s;
    QTest::newRow("an event of four notches turns one page")
        << QList<int>{-480, -480} << QList{bottom(), bottom()} << none << u"nn"_s << u"yy"_s;
    QTest::newRow("steps broken by a scroll start again")
        << QList<int>{-60, -60, -60, -60} << QList{bottom(), middle, bottom(), bottom()} << none
        << u"---n"_s << u"y-yy"_s;
    QTest::newRow("steps against the other edge start again")
        << QList<int>{-60, 60, -60, -60} << QList{shortPage, shortPage, shortPage, shortPage}
        << none << u"---n"_s << u"yyyy"_s;
    QTest::newRow("the last page's bottom")
        << QList<int>{-120, -120} << QList{lastPage, lastPage} << none << u"--"_s << u"--"_s;
    QTest::newRow("the first page's top")
        << QList<int>{120, 120} << QList{firstPage, firstPage} << none << u"--"_s << u"--"_s;
    QTest::newRow("a sideways wheel")
        << QList<int>{0} << QList{shortPage} << none << u"-"_s << u"-"_s;
    QTest::newRow("Ctrl+wheel is the view's")
        << QList<int>{-120} << QList{bottom()} << Qt::KeyboardModifiers(Qt::ControlModifier)
        << u"-"_s << u"-"_s;
}

void NavigationCoreTest::wheelTurnsANotchAgainstAnEdge() {
    QFETCH(QList<int>, deltas);
    QFETCH(QList<PagePosition>, positions);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, turns);
    QFETCH(QString, handled);

    EdgeWheel wheel;
    QString turned;
    QString kept;
    for (qsizetype i = 0; i < deltas.size(); ++i) {
        const EdgeWheel::Step step = wheel.push(deltas[i], modifiers, positions[i]);
        turned += step.turn == EdgeTurn::ToNext       ? u'n'
                  : step.turn == EdgeTurn::ToPrevious ? u'p'
                                                      : u'-';
        kept += step.handled ? u'y' : u'-';
    }
    QCOMPARE(turned, turns);
    QCOMPARE(kept, handled);
}

QTEST_APPLESS_MAIN(NavigationCoreTest)
#include "tst_navigationcore.moc"
