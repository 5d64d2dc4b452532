// Getting around a book without the window: what the Go to dialog takes and
// the page it means, and which turn a key or the wheel makes at a page edge.
#include "document/goto.h"
#include "document/pageedges.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks two parts of moving around a book: typed text becomes a page number or a percentage and
// then a page, and key or wheel events become turns at a page edge. Qt Test runs each slot ending
// in _data first, then the slot of the same name once per row. QFETCH finds a column by name, so a
// column's name and type must agree in both slots. Enum values travel through the tables as int,
// and values such as 0, -1 or EdgeTurn::None mark what a row does not expect. No state passes from
// row to row: the wheel's running sum lives in a local object.
class NavigationCoreTest : public QObject {
    Q_OBJECT

private slots:
    void readsWhatWasTyped_data();
    void readsWhatWasTyped();
    void refusalsSayWhatIsAllowed();
    void pageAtPercent_data();
    void pageAtPercent();
    void percentOfAGrownFileStaysInTheBook();

    void keysAndTheWheelPushAgainstPageEdges_data();
    void keysAndTheWheelPushAgainstPageEdges();
    void wheelTurnsANotchAgainstAnEdge_data();
    void wheelTurnsANotchAgainstAnEdge();
};

namespace {

// The cast comes before the shift so that sizes such as 8 * GiB, which is 2^33, are computed in 64
// bits; an int would overflow.
constexpr qint64 GiB = qint64(1) << 30;

// Refusals, told apart by what they say.
enum class Refused { No, NotUnderstood, NoSuchPage, Over100 };

// Sorts a refusal by its opening words, so the rows need not repeat whole messages;
// refusalsSayWhatIsAllowed compares the full texts. An empty string means the input was accepted.
// Text with an unknown opening gives -1, which no row expects, so a reworded message fails the
// comparison instead of passing as some other kind.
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

    // The three helpers fill all four columns in the order declared above, and each puts the "not
    // this" value in the columns it does not test. A row therefore expects exactly one of a page,
    // a percentage or a refusal.
    const auto page = [](const char* name, const QString& typed, int number) {
        QTest::newRow(name) << typed << number << qint64(-1) << int(Refused::No);
    };
    // One percent is 1'000'000'000 billionths, so 37,5 % is 37'500'000'000. That is past the range
    // of a 32-bit int, hence the qint64 column.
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
    // Twenty digits do not fit in 64 bits. The text is still a well-formed number, so the refusal
    // must be about the page and not about the wording.
    refused("past any page count", u"99999999999999999999"_s, Refused::NoSuchPage);
    refused("empty", u""_s, Refused::NotUnderstood);
    refused("blanks only", u"   "_s, Refused::NotUnderstood);
    refused("text", u"глава"_s, Refused::NotUnderstood);
    refused("a number and text", u"12a"_s, Refused::NotUnderstood);
    refused("a blank inside the number", u"1 2"_s, Refused::NotUnderstood);
    refused("a minus", u"-3"_s, Refused::NotUnderstood);
    refused("a plus", u"+3"_s, Refused::NotUnderstood);
    // A decimal mark makes sense only with a percent sign: without one the text is neither cut to
    // page 5 nor read as 5,5 %.
    refused("a page with a fraction", u"5,5"_s, Refused::NotUnderstood);
    // This is the Arabic-Indic digit three. QChar::isDigit accepts it, so a reader built on that
    // test alone would let it through.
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
    // The tenth decimal is cut, not rounded: 1.0000000019 gives 1'000'000'001, where rounding
    // would give 1'000'000'002.
    percent("decimals past the ninth dropped", u"1.0000000019%"_s, 1'000'000'001);
    refused("past 100 by a hundredth", u"100,01%"_s, Refused::Over100);
    // Digits past the ninth are dropped from the value but still count against the limit. Cut
    // first and compared afterwards, this input would equal BookPercent::Whole and be accepted.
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

    // The page count must stay 15, because the rows for "15" and "16" sit on either side of it.
    const GoToReading reading = readGoTo(typed, 15);
    QCOMPARE(int(kindOf(reading.refusal)), refused);
    // A target is present exactly when nothing was refused. Refused rows carry page 0 and
    // billionths -1, so the two checks below never dereference an empty target.
    QCOMPARE(reading.target.has_value(), refused == int(Refused::No));
    if (page > 0) QCOMPARE(*reading.target, GoToTarget(PageNumber{page}));
    // The test is >= 0 and not > 0 because 0 % is a valid percentage, while page 0 is not a valid
    // page.
    if (billionths >= 0) QCOMPARE(*reading.target, GoToTarget(BookPercent{billionths}));
}

// The line under the field says what can be typed, with the book's range.
void NavigationCoreTest::refusalsSayWhatIsAllowed() {
    QCOMPARE(readGoTo(u"x"_s, 524289).refusal,
             u"Введите номер страницы от 1 до 524289 или процент, например 37% или 37,5%"_s);
    QCOMPARE(readGoTo(u"0"_s, 15).refusal, u"Такой страницы нет: номер страницы от 1 до 15"_s);
    QCOMPARE(readGoTo(u"150%"_s, 15).refusal, u"Процент не может быть больше 100"_s);
    // A book of one page takes 1 and any percentage.
    QCOMPARE(readGoTo(u"2"_s, 1).refusal, u"Такой страницы нет: в книге одна страница"_s);
    QCOMPARE(readGoTo(u"x"_s, 1).refusal,
             u"Введите номер страницы 1 или процент, например 37% или 37,5%"_s);
    QVERIFY(readGoTo(u"1"_s, 1).target);
    QVERIFY(readGoTo(u"100%"_s, 1).target);
}

// Pages are 16384 bytes long. A percentage picks a byte offset, rounded down, and the page is
// offset / 16384 + 1: half of 8 GiB is byte 4294967296, and 4294967296 / 16384 + 1 = 262145. With
// sizes like these, size times billionths is beyond 64 bits (8 GiB at 50 % is about 4.3e20), so a
// plain qint64 product would overflow.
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
    // The share comes to a little under 16384 bytes and is rounded down to 16383, the last byte of
    // page 1. Rounding to the nearest would land on page 2.
    row("just under 1 % of 100 pages: byte 16383 is on page 1", hundredPages, 999'999'999, 1);
    // The size is 1638401, so the last byte has offset 1638400 and is alone on page 101.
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
    // The leading :: is needed, since inside the class the plain name means this test slot, which
    // takes no arguments.
    QCOMPARE(::pageAtPercent(BookPercent{billionths}, size), page);
    // The expected page also serves as the book's page count, so the limit pageOf applies sits
    // right at the answer and must not lower it.
    QCOMPARE(pageOf(BookPercent{billionths}, size, page), page);
}

// A file that grew since it was opened has more pages than the book shown:
// a percentage goes no further than the book's last page. A page number is
// taken as it is.
void NavigationCoreTest::percentOfAGrownFileStaysInTheBook() {
    // By size alone 100 % of 8 GiB is page 524288; the book's 10 pages cap it.
    QCOMPARE(pageOf(BookPercent{BookPercent::Whole}, 8 * GiB, 10), 10);
    QCOMPARE(pageOf(BookPercent{0}, 8 * GiB, 10), 1);
    // The size of 0 shows that a page number does not depend on the file's size.
    QCOMPARE(pageOf(PageNumber{7}, 0, 10), 7);
}

void NavigationCoreTest::keysAndTheWheelPushAgainstPageEdges_data() {
    QTest::addColumn<bool>("wheel");
    QTest::addColumn<int>("keyOrDelta");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("turn"); // EdgeTurn; None: no edge at all
    QTest::addColumn<int>("sign"); // EdgeSign

    const auto none = Qt::KeyboardModifiers();
    // With the last two arguments left out, a row expects no edge at all, and its sign column is
    // then ignored.
    const auto key = [](const char* name, int key, Qt::KeyboardModifiers modifiers,
                        EdgeTurn turn = EdgeTurn::None, EdgeSign sign = {}) {
        QTest::newRow(name) << false << key << modifiers << int(turn) << int(sign);
    };
    const auto wheel = [](const char* name, int delta, Qt::KeyboardModifiers modifiers,
                          EdgeTurn turn = EdgeTurn::None, EdgeSign sign = {}) {
        QTest::newRow(name) << true << delta << modifiers << int(turn) << int(sign);
    };
    key("Page Down: the last line in view", Qt::Key_PageDown, none, EdgeTurn::ToNext,
        EdgeSign::LastLineInView);
    key("Down: the caret on the last line", Qt::Key_Down, none, EdgeTurn::ToNext,
        EdgeSign::CaretOnLastLine);
    key("Page Up: the first line in view", Qt::Key_PageUp, none, EdgeTurn::ToPrevious,
        EdgeSign::FirstLineInView);
    key("Up: the caret on the first line", Qt::Key_Up, none, EdgeTurn::ToPrevious,
        EdgeSign::CaretOnFirstLine);
    // Qt reports keypad arrows with KeypadModifier set, so a check for "no modifiers" that did not
    // mask it would lose these keys.
    key("the keypad's Down", Qt::Key_Down, Qt::KeypadModifier, EdgeTurn::ToNext,
        EdgeSign::CaretOnLastLine);
    key("Shift+Page Down selects", Qt::Key_PageDown, Qt::ShiftModifier);
    key("Shift+Up selects", Qt::Key_Up, Qt::ShiftModifier);
    key("Ctrl+Down", Qt::Key_Down, Qt::ControlModifier);
    key("Alt+Page Up", Qt::Key_PageUp, Qt::AltModifier);
    key("Meta+Page Down", Qt::Key_PageDown, Qt::MetaModifier);
    key("Right keeps its job", Qt::Key_Right, none);
    key("End", Qt::Key_End, none);
    key("Ctrl+End", Qt::Key_End, Qt::ControlModifier);
    wheel("the wheel down: the last line in view", -120, none, EdgeTurn::ToNext,
          EdgeSign::LastLineInView);
    wheel("a touchpad's step down", -8, none, EdgeTurn::ToNext, EdgeSign::LastLineInView);
    wheel("the wheel up: the first line in view", 120, none, EdgeTurn::ToPrevious,
          EdgeSign::FirstLineInView);
    // A sideways movement has a vertical delta of 0, which points to neither edge.
    wheel("a sideways wheel", 0, none);
    wheel("Ctrl+wheel is the view's", -120, Qt::ControlModifier);
    wheel("Shift+wheel is the view's", 120, Qt::ShiftModifier);
}

void NavigationCoreTest::keysAndTheWheelPushAgainstPageEdges() {
    QFETCH(bool, wheel);
    QFETCH(int, keyOrDelta);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, turn);
    QFETCH(int, sign);
    const std::optional<PageEdge> edge =
        wheel ? edgeOfWheel(keyOrDelta, modifiers) : edgeOfKey(keyOrDelta, modifiers);
    // When no turn is expected the whole optional must be empty. The extra parentheses around
    // PageEdge keep the comma inside its braces from splitting the macro's arguments.
    if (EdgeTurn(turn) == EdgeTurn::None)
        QVERIFY(!edge);
    else
        QCOMPARE(edge, (PageEdge{EdgeTurn(turn), EdgeSign(sign)}));
}

// A notch is 120 units of delta. The deltas list and the three strings describe the same events
// position by position, so they must have equal lengths.
void NavigationCoreTest::wheelTurnsANotchAgainstAnEdge_data() {
    QTest::addColumn<QList<int>>("deltas");
    // Per event, what the reader is against: n the bottom, with a next page;
    // p the top, with a previous page; - no edge (the view can scroll, or
    // no page lies beyond).
    QTest::addColumn<QString>("against");
    QTest::addColumn<QString>("turns");   // per event: n next, p previous, - none
    QTest::addColumn<QString>("handled"); // per event: y the view leaves it, - the view's

    QTest::newRow("a notch down at the bottom") << QList<int>{-120} << u"n"_s << u"n"_s << u"y"_s;
    QTest::newRow("a notch up at the top") << QList<int>{120} << u"p"_s << u"p"_s << u"y"_s;
    QTest::newRow("notches where the view can scroll are the view's")
        << QList<int>{-120, 120} << u"--"_s << u"--"_s << u"--"_s;
    // The sum goes -40, -80, -120 and turns on the third event; the fourth starts again from -40.
    // Events that do not yet turn are still kept from the view.
    QTest::newRow("a touchpad's steps add up to a notch")
        << QList<int>{-40, -40, -40, -40} << u"nnnn"_s << u"--n-"_s << u"yyyy"_s;
    QTest::newRow("an event of four notches turns one page")
        << QList<int>{-480, -480} << u"nn"_s << u"nn"_s << u"yy"_s;
    // The second event belongs to the view and clears the -60 gathered so far. Without that the
    // third event would reach -120 and turn one event early.
    QTest::newRow("steps broken by a scroll start again")
        << QList<int>{-60, -60, -60, -60} << u"n-nn"_s << u"---n"_s << u"y-yy"_s;
    // Opposite pushes do not add up by size: the first two make 120 units of movement but no turn.
    // The third event leaves the sum at -60 and the fourth brings it to -120.
    QTest::newRow("steps against the other edge start again")
        << QList<int>{-60, 60, -60, -60} << u"npnn"_s << u"---n"_s << u"yyyy"_s;
}

void NavigationCoreTest::wheelTurnsANotchAgainstAnEdge() {
    QFETCH(QList<int>, deltas);
    QFETCH(QString, against);
    QFETCH(QString, turns);
    QFETCH(QString, handled);

    const auto turnOf = [](QChar c) {
        return c == u'n' ? EdgeTurn::ToNext : c == u'p' ? EdgeTurn::ToPrevious : EdgeTurn::None;
    };
    // One object takes all of a row's events in order, because the sum it gathers between calls is
    // what is being tested.
    EdgeWheel wheel;
    QString turned;
    QString kept;
    for (qsizetype i = 0; i < deltas.size(); ++i) {
        // Any letter other than n or p in the row means no edge, and the push must still be made
        // then, since it is what resets the sum.
        const EdgeWheel::Step step = wheel.push(deltas[i], turnOf(against[i]));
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
