/*
 * Checks the figures and the text that tell how long automatic scrolling still needs for a page
 * and for the whole book. Two builders fill a ReadoutInputs, one with a page that is still
 * scrolling and one with a page already at its end, and the data rows change single fields of
 * them. The tests take the page seconds first, hand that rounded figure to the book calculation,
 * and then compare the finished line with the expected text. Padding, halves, figures below zero
 * and overflow have rows of their own.
 */
#include "autoscroll/readout.h"
#include "platform/errors.h"

#include <QtTest>

#include <limits>

namespace {

// A 400-line page of 16-pixel lines in a 22-line view at 100 ms, the end
// pause re-armed because the view is not at the end.
ReadoutInputs scrollingPage(qint32 scrollPos, qint32 scrollPixel, qint32 page) {
    ReadoutInputs in;
    in.interval = 100;
    in.LineHeight = 16;
    in.LinesPerScreen = 22;
    in.ScrollMin = 0;
    in.ScrollMax = 400;
    in.ScrollPos = scrollPos;
    in.ScrollPixel = scrollPixel;
    // At the top of the page 400 - 22 + 1 = 379 lines of 16 pixels are still to scroll, 6064
    // ticks; this pause brings them to 6416.
    in.EndPause = 352;
    in.StartPause = 0;
    in.CurrentPage = page;
    in.PageCount = 10;
    return in;
}

// The last line of a 21-line page is in view, so only the pauses count.
ReadoutInputs atEndOfPage(quint32 interval, qint32 endPause, qint32 startPause) {
    ReadoutInputs in;
    in.interval = interval;
    in.LineHeight = 16;
    in.LinesPerScreen = 22;
    // 21 - 22 + 1 = 0 lines remain to scroll. A row that changes this field or LinesPerScreen must
    // keep that sum at 0, or scrolling time mixes with the pauses.
    in.ScrollMax = 21;
    in.EndPause = endPause;
    in.StartPause = startPause;
    return in;
}

} // namespace

// Lets QTest keep a ReadoutInputs in a data column. The macro specialises a Qt template, so it
// stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ReadoutInputs)

class TestReadout : public QObject {
    Q_OBJECT
private slots:
    void workedExamples_data();
    void workedExamples();
    void largestBooksAreShown_data();
    void largestBooksAreShown();
    void pageText_data();
    void pageText();
    void bookText_data();
    void bookText();
    void halvesGoToEven_data();
    void halvesGoToEven();
    void pageTimeNeverBelowZero_data();
    void pageTimeNeverBelowZero();
    void lastPageBookTimeIsPageTime();
    void oversizedValuesRaise_data();
    void oversizedValuesRaise();
};

// A page to come takes 400 * 16 ticks of 100 ms, 640 seconds, and is added to the rounded time of
// the current page. On page 1 of 10 that is 707 + 9 * 640 = 6467, on page 3 it is 442 + 7 * 640 =
// 4922. The seconds are cast to qint64 because a value's type must match its column's.
void TestReadout::workedExamples_data() {
    QTest::addColumn<qint32>("scrollPos");
    QTest::addColumn<qint32>("scrollPixel");
    QTest::addColumn<qint32>("page");
    QTest::addColumn<qint32>("pageSeconds");
    QTest::addColumn<qint64>("bookSeconds");
    QTest::addColumn<QString>("readout");

    // 706.61 and 441.74 seconds before rounding.
    QTest::newRow("top of the first page")
        << 0 << 0 << 1 << 707 << qint64(6467)
        << QStringLiteral("[стр = 11'47\" книга ~ 1:47]   (352|0)  ");
    QTest::newRow("inside the third page")
        << 150 << 5 << 3 << 442 << qint64(4922)
        << QStringLiteral("[стр = 7'22\" книга ~ 1:22]   (352|0)  ");
}

void TestReadout::workedExamples() {
    QFETCH(qint32, scrollPos);
    QFETCH(qint32, scrollPixel);
    QFETCH(qint32, page);
    const ReadoutInputs in = scrollingPage(scrollPos, scrollPixel, page);

    // The book figure starts from this rounded number, not from the exact 706.61, so an error here
    // shows in both comparisons.
    const qint32 pageSeconds = remainingPageSeconds(in);
    QTEST(pageSeconds, "pageSeconds");
    QTEST(remainingBookSeconds(in, pageSeconds), "bookSeconds");
    QTEST(remainingTimeReadout(in), "readout");
}

void TestReadout::largestBooksAreShown_data() {
    QTest::addColumn<ReadoutInputs>("in");
    QTest::addColumn<qint64>("bookSeconds");
    QTest::addColumn<QString>("readout");

    // The page figure is the first worked example's; only the book grows.
    ReadoutInputs gigabytes80 = scrollingPage(0, 0, 1);
    // 5242880 pages to come at 640 seconds are 3355443200, plus 707 for the current page: more
    // than a signed 32-bit number holds.
    gigabytes80.PageCount = 5242881; // 80 GiB in 16384-byte pages, plus the empty last one
    QTest::newRow("80 GiB book") << gigabytes80 << Q_INT64_C(3355443907)
                                 << QStringLiteral("[стр = 11'47\" книга ~ 932067:45]   (352|0)  ");

    // 2^31 - 1 pages, the most a book opens with, at the dialog's slowest speed.
    ReadoutInputs largest = scrollingPage(0, 0, 1);
    largest.interval = 200;
    // At 200 ms a page takes 1280 seconds, so 2147483646 * 1280 + 1413 = 2748779068293.
    largest.PageCount = std::numeric_limits<qint32>::max();
    QTest::newRow("2^31 - 1 pages at 200 ms")
        << largest << Q_INT64_C(2748779068293)
        << QStringLiteral("[стр = 23'33\" книга ~ 763549741:11]   (352|0)  ");
}

void TestReadout::largestBooksAreShown() {
    QFETCH(ReadoutInputs, in);
    QTEST(remainingBookSeconds(in, remainingPageSeconds(in)), "bookSeconds");
    QTEST(remainingTimeReadout(in), "readout");
}

void TestReadout::pageText_data() {
    QTest::addColumn<qint32>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing left") << 0 << QStringLiteral("0'00\"");
    QTest::newRow("seconds padded to two digits") << 65 << QStringLiteral("1'05\"");
    QTest::newRow("ten minutes") << 600 << QStringLiteral("10'00\"");
    QTest::newRow("no hour part") << 3725 << QStringLiteral("62'05\"");
    QTest::newRow("below zero: nothing left") << -61 << QStringLiteral("0'00\"");
}

void TestReadout::pageText() {
    QFETCH(qint32, seconds);
    QTEST(pageTimeText(seconds), "text");
}

void TestReadout::bookText_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("seconds dropped, not rounded") << qint64(59) << QStringLiteral("0:00");
    QTest::newRow("just under an hour") << qint64(3599) << QStringLiteral("0:59");
    QTest::newRow("one hour") << qint64(3600) << QStringLiteral("1:00");
    QTest::newRow("hours without bound") << qint64(25 * 3600) << QStringLiteral("25:00");
    QTest::newRow("minutes padded") << qint64(3600 + 5 * 60 + 30) << QStringLiteral("1:05");
    QTest::newRow("more seconds than 32 bits hold")
        << Q_INT64_C(2748779068293) << QStringLiteral("763549741:11");
    QTest::newRow("below zero: nothing left") << qint64(-61) << QStringLiteral("0:00");
}

void TestReadout::bookText() {
    QFETCH(qint64, seconds);
    QTEST(bookTimeText(seconds), "text");
}

void TestReadout::halvesGoToEven_data() {
    QTest::addColumn<ReadoutInputs>("in");
    QTest::addColumn<qint32>("pageSeconds");
    QTest::addColumn<qint64>("bookSeconds");

    // At 454 ms a page tick is exactly half a second, at 500 ms a book tick.
    QTest::newRow("page 706.5 s down to 706") << atEndOfPage(454, 1413, 0) << 706 << qint64(706);
    // The pauses are added before rounding: 1415 ticks of half a second are 707.5, and the even
    // neighbour is 708.
    QTest::newRow("page 707.5 s up to 708") << atEndOfPage(454, 1400, 15) << 708 << qint64(708);

    // With no pauses the page time is 0, which leaves the book's own rounding: one page to come of
    // 21 one-pixel lines at half a second gives 10.5.
    ReadoutInputs book = atEndOfPage(500, 0, 0);
    book.LineHeight = 1;
    book.PageCount = 2;
    QTest::newRow("book 10.5 s down to 10") << book << 0 << qint64(10);
    book.ScrollMax = 23;
    // Raised together with ScrollMax so that the page still ends in view, 23 - 24 + 1 = 0, while
    // the page to come grows to 11.5 seconds.
    book.LinesPerScreen = 24;
    QTest::newRow("book 11.5 s up to 12") << book << 0 << qint64(12);
}

void TestReadout::halvesGoToEven() {
    QFETCH(ReadoutInputs, in);
    const qint32 pageSeconds = remainingPageSeconds(in);
    QTEST(pageSeconds, "pageSeconds");
    QTEST(remainingBookSeconds(in, pageSeconds), "bookSeconds");
}

void TestReadout::pageTimeNeverBelowZero_data() {
    QTest::addColumn<ReadoutInputs>("in");

    ReadoutInputs shortPage = atEndOfPage(100, 0, 0);
    // 5 - 22 + 1 = -16 lines remain, a negative time unless it is held at 0.
    shortPage.ScrollMax = 5; // a page shorter than the view
    QTest::newRow("page shorter than the view") << shortPage;

    ReadoutInputs pausesUsedUp = atEndOfPage(100, 0, 0);
    // No whole line is left and 7 pixels are already scrolled, so the sum is -7 ticks.
    pausesUsedUp.ScrollPixel = 7;
    QTest::newRow("pauses used up, line part scrolled") << pausesUsedUp;

    // A bookmark's page beyond the end of a book that has since become
    // shorter: the first page is shown and the page number stays past the
    // count, so the pages to come are fewer than none.
    ReadoutInputs pastTheEnd = atEndOfPage(100, 0, 0);
    // 2 - 5 = -3 pages to come would take about 100 seconds off the book time.
    pastTheEnd.CurrentPage = 5;
    pastTheEnd.PageCount = 2;
    QTest::newRow("page number past the page count") << pastTheEnd;
}

// Neither figure goes below zero, nor shows as a negative number
// ("0:0-1").
void TestReadout::pageTimeNeverBelowZero() {
    QFETCH(ReadoutInputs, in);
    QCOMPARE(remainingPageSeconds(in), 0);
    QCOMPARE(remainingBookSeconds(in, 0), 0);
    QCOMPARE(remainingTimeReadout(in), QStringLiteral("[стр = 0'00\" книга ~ 0:00]   (0|0)  "));
}

void TestReadout::lastPageBookTimeIsPageTime() {
    // Page 10 of 10 has no pages to come, so the 442 seconds of the page stand alone.
    ReadoutInputs in = scrollingPage(150, 5, 10);
    QCOMPARE(remainingBookSeconds(in, remainingPageSeconds(in)), qint64(442));
}

void TestReadout::oversizedValuesRaise_data() {
    QTest::addColumn<ReadoutInputs>("in");
    QTest::addColumn<QString>("message");
    constexpr qint32 Max = std::numeric_limits<qint32>::max();
    constexpr qint32 Min = std::numeric_limits<qint32>::min();

    ReadoutInputs range = scrollingPage(0, 0, 1);
    // 400 - (-2^31) does not fit in 32 bits.
    range.ScrollMin = Min;
    QTest::newRow("scroll range overflows") << range << QStringLiteral("Integer overflow");

    ReadoutInputs pauses = scrollingPage(0, 0, 1);
    pauses.EndPause = Max;
    pauses.StartPause = 1;
    QTest::newRow("pause sum overflows") << pauses << QStringLiteral("Integer overflow");

    ReadoutInputs pages = scrollingPage(0, 0, 1);
    pages.CurrentPage = Min;
    QTest::newRow("pages to come overflow") << pages << QStringLiteral("Integer overflow");

    ReadoutInputs slow = scrollingPage(0, 0, 1);
    // 6416 ticks of about 4.3 million seconds come to some 3 * 10^10 seconds. The sums before it
    // still fit, so the failure is one of range and not of overflow.
    slow.interval = std::numeric_limits<quint32>::max();
    QTest::newRow("page seconds out of range") << slow << QStringLiteral("Range check error");

    // The page figure is 0; the book's, over 10^20 seconds, is beyond 64 bits.
    ReadoutInputs longBook = atEndOfPage(std::numeric_limits<quint32>::max(), 0, 0);
    // 21 lines * 1000 pixels * (2^31 - 2) pages * about 4.3 million seconds is roughly 1.9 *
    // 10^20, while 64 signed bits end near 9.2 * 10^18.
    longBook.LineHeight = 1000;
    longBook.PageCount = Max;
    QTest::newRow("book seconds beyond 64 bits") << longBook << QStringLiteral("Range check error");
}

void TestReadout::oversizedValuesRaise() {
    QFETCH(ReadoutInputs, in);
    QFETCH(QString, message);
    try {
        remainingTimeReadout(in);
        QFAIL("no error raised");
    } catch (const FolivexError& error) {
        QCOMPARE(error.message(), message);
    }
}

QTEST_APPLESS_MAIN(TestReadout)
#include "tst_readout.moc"
