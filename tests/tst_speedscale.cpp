// The speed keys' steps along the scroll-speed dialog's scale, and what
// status panel 2 says of them.
#include "autoscroll/speedscale.h"

#include <QtTest>

#include <limits>
#include <optional>

// Table-driven checks of three things: the interval a speed key steps to, the text shown
// afterwards, and how many timer ticks that text lasts. A shorter interval in milliseconds means
// faster scrolling, so Faster lowers the number and Slower raises it. Qt Test calls a slot once
// for each row that its `_data` twin adds; the sweep that guards direction and limits has no table
// and loops by itself. The slots share no mutable state, so their order does not matter.
Q_DECLARE_METATYPE(SpeedStep)

namespace {

// Stands in the table for an empty optional. It cannot be mistaken for an expected step, since
// those lie between 50 and 200.
constexpr quint32 AtLimit = 0xFFFFFFFF; // the step changes nothing
constexpr SpeedStep Faster = SpeedStep::Faster;
constexpr SpeedStep Slower = SpeedStep::Slower;

} // namespace

class SpeedScaleTest : public QObject {
    Q_OBJECT
private slots:
    void stepGoesToTheNextTick_data();
    void stepGoesToTheNextTick();
    void stepNeverGoesTheOtherWay();
    void texts_data();
    void texts();
    void noticeLastsAboutTwoSeconds_data();
    void noticeLastsAboutTwoSeconds();
};

void SpeedScaleTest::stepGoesToTheNextTick_data() {
    QTest::addColumn<quint32>("interval");
    QTest::addColumn<SpeedStep>("step");
    QTest::addColumn<quint32>("expected"); // AtLimit when nothing changes

    // Marks lie 5 ms apart from 50 to 200. The `u` suffix is needed: Qt Test rejects a value whose
    // type differs from the column's, and a plain 100 is an int.
    QTest::newRow("100 ms faster: one tick, 95") << 100u << Faster << 95u;
    QTest::newRow("100 ms slower: one tick, 105") << 100u << Slower << 105u;
    QTest::newRow("55 ms faster reaches the fastest end") << 55u << Faster << 50u;
    QTest::newRow("195 ms slower reaches the slowest end") << 195u << Slower << 200u;
    QTest::newRow("50 ms, the fastest end, faster") << 50u << Faster << AtLimit;
    QTest::newRow("200 ms, the slowest end, slower") << 200u << Slower << AtLimit;
    QTest::newRow("50 ms slower") << 50u << Slower << 55u;
    QTest::newRow("200 ms faster") << 200u << Faster << 195u;
    // The slider moves by single positions too: the keys go on to a mark.
    QTest::newRow("97 ms, between marks, faster") << 97u << Faster << 95u;
    // The step lands on the next mark, 100, and not on 97 + 5 = 102.
    QTest::newRow("97 ms, between marks, slower") << 97u << Slower << 100u;
    QTest::newRow("51 ms faster") << 51u << Faster << 50u;
    QTest::newRow("199 ms slower") << 199u << Slower << 200u;
    // From storage or a bookmark, off the scale.
    QTest::newRow("stored 20 ms faster") << 20u << Faster << AtLimit;
    // Below the scale the nearest mark upwards is its end, so 20 gives 50 and not 25.
    QTest::newRow("stored 20 ms slower: the fastest end") << 20u << Slower << 50u;
    QTest::newRow("stored 49 ms slower") << 49u << Slower << 50u;
    QTest::newRow("stored 300 ms slower") << 300u << Slower << AtLimit;
    QTest::newRow("stored 300 ms faster: the slowest end") << 300u << Faster << 200u;
    QTest::newRow("stored 201 ms faster") << 201u << Faster << 200u;
    QTest::newRow("stored 0 ms (no ticks) faster") << 0u << Faster << AtLimit;
    QTest::newRow("stored 0 ms slower") << 0u << Slower << 50u;
    // Adding 5 to this value would wrap round to 4, so the pair also guards against unsigned
    // overflow.
    QTest::newRow("largest interval faster")
        << std::numeric_limits<quint32>::max() << Faster << 200u;
    QTest::newRow("largest interval slower")
        << std::numeric_limits<quint32>::max() << Slower << AtLimit;
}

void SpeedScaleTest::stepGoesToTheNextTick() {
    QFETCH(quint32, interval);
    QFETCH(SpeedStep, step);
    QFETCH(quint32, expected);
    const std::optional<quint32> stepped = steppedInterval(interval, step);
    QCOMPARE(stepped.value_or(AtLimit), expected);
}

// A "faster" key never makes the speed slower, nor a "slower" key faster, and
// a step always changes something or says it is at the limit.
void SpeedScaleTest::stepNeverGoesTheOtherWay() {
    // The range takes in intervals below, on and above the scale. The interval is the failure
    // message, as the loop has no row name to show.
    for (quint32 interval = 0; interval <= 400; ++interval) {
        if (const std::optional<quint32> faster = steppedInterval(interval, Faster))
            QVERIFY2(*faster < interval && *faster >= 50, qPrintable(QString::number(interval)));
        else
            QVERIFY2(interval <= 50, qPrintable(QString::number(interval)));
        // An empty result is accepted only from 200 up, so a step that gives up early, say at 199,
        // fails.
        if (const std::optional<quint32> slower = steppedInterval(interval, Slower))
            QVERIFY2(*slower > interval && *slower <= 200, qPrintable(QString::number(interval)));
        else
            QVERIFY2(interval >= 200, qPrintable(QString::number(interval)));
    }
    // From either end, 30 steps cross the whole scale, one tick mark each.
    quint32 interval = 200;
    // (200 - 50) / 5 = 30. `value()` throws if the limit comes too soon, and smaller steps would
    // leave the interval above 50.
    for (int step = 0; step < 30; ++step)
        interval = steppedInterval(interval, Faster).value();
    QCOMPARE(interval, 50u);
    QVERIFY(!steppedInterval(interval, Faster));
}

void SpeedScaleTest::texts_data() {
    QTest::addColumn<quint32>("interval");
    // Picks the function under test; when false, the row's step goes unused.
    QTest::addColumn<bool>("atLimit");
    QTest::addColumn<SpeedStep>("step");
    QTest::addColumn<QString>("text");

    // (200 - 100) / 150 = 66.7%, rounded to 67; likewise 105 ms gives 63.3%, shown as 63.
    QTest::newRow("100 ms, two thirds of the scale")
        << 100u << false << Faster << "скорость прокрутки 67% (интервал 100 мс)";
    QTest::newRow("95 ms") << 95u << false << Faster << "скорость прокрутки 70% (интервал 95 мс)";
    QTest::newRow("105 ms") << 105u << false << Slower
                            << "скорость прокрутки 63% (интервал 105 мс)";
    QTest::newRow("50 ms, reached")
        << 50u << false << Faster << "скорость прокрутки 100% (интервал 50 мс)";
    QTest::newRow("200 ms, reached")
        << 200u << false << Slower << "скорость прокрутки 0% (интервал 200 мс)";
    QTest::newRow("50 ms, faster still")
        << 50u << true << Faster << "скорость прокрутки уже наибольшая: 100% (интервал 50 мс)";
    QTest::newRow("200 ms, slower still")
        << 200u << true << Slower << "скорость прокрутки уже наименьшая: 0% (интервал 200 мс)";
    // No percentage is expected off the scale, where the same sum would give 120% for 20 ms and
    // -67% for 300 ms.
    QTest::newRow("20 ms off the scale, faster still")
        << 20u << true << Faster << "скорость прокрутки уже наибольшая (интервал 20 мс)";
    QTest::newRow("300 ms off the scale, slower still")
        << 300u << true << Slower << "скорость прокрутки уже наименьшая (интервал 300 мс)";
}

void SpeedScaleTest::texts() {
    QFETCH(quint32, interval);
    QFETCH(bool, atLimit);
    QFETCH(SpeedStep, step);
    // QTEST fetches the expected value from the named column itself, hence no QFETCH for it.
    QTEST(atLimit ? speedAtLimitText(interval, step) : speedChangedText(interval), "text");
}

void SpeedScaleTest::noticeLastsAboutTwoSeconds_data() {
    QTest::addColumn<quint32>("interval");
    QTest::addColumn<qint32>("ticks");
    QTest::newRow("100 ms") << 100u << 20;
    QTest::newRow("50 ms") << 50u << 40;
    // 2000 / 95 = 21.05, so 21 ticks.
    QTest::newRow("95 ms, rounded down") << 95u << 21;
    // Zero cannot be a divisor, and 2000 / 5000 is 0 in whole numbers; both rows expect the
    // minimum of one tick.
    QTest::newRow("0 ms, no ticks to count") << 0u << 1;
    QTest::newRow("a tick longer than two seconds") << 5000u << 1;
}

void SpeedScaleTest::noticeLastsAboutTwoSeconds() {
    QFETCH(quint32, interval);
    QTEST(speedNoticeTicks(interval), "ticks");
}

// Runs without an application object, so tests added here cannot rely on an event loop or widgets.
QTEST_APPLESS_MAIN(SpeedScaleTest)
#include "tst_speedscale.moc"
