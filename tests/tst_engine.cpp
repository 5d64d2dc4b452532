// One auto-scroll tick decided from the view's position and the counters.
#include "autoscroll/engine.h"
#include "platform/errors.h"

#include <QTest>

// Checks what one auto-scroll tick decides, with plain numbers and no window. Each row of the main
// table fills a fresh ReaderState, and tickStates then runs tickPosition, armPauses and
// advanceTick in that order. Both later calls work on the same counters, so the "after" columns
// show their joint effect. Two more tests cover tickPosition alone and the screenful product at
// its limits. The metatype declarations let TickAction and ScrollLines travel as table columns.
Q_DECLARE_METATYPE(TickAction)
Q_DECLARE_METATYPE(ScrollLines)

class EngineTest : public QObject {
    Q_OBJECT

private slots:
    void tickStates_data();
    void tickStates();
    void positionAtTopAndEnd_data();
    void positionAtTopAndEnd();
    void screenfulArithmetic();
};

void EngineTest::tickStates_data() {
    QTest::addColumn<qint32>("scrollMax"); // the page's lines are 0..scrollMax
    QTest::addColumn<qint32>("scrollPos"); // first line of a view of 22
    QTest::addColumn<bool>("multiPage");
    QTest::addColumn<qint32>("page"); // of 10
    QTest::addColumn<qint32>("pixelBefore");
    QTest::addColumn<qint32>("endBefore");
    QTest::addColumn<qint32>("startBefore");
    QTest::addColumn<TickAction>("action");
    QTest::addColumn<qint32>("pixelAfter");
    QTest::addColumn<qint32>("endAfter");
    QTest::addColumn<qint32>("startAfter");

    // LineHeight 16, LinesPerScreen 22: a screenful is 352 ticks, half of it 176.
    QTest::newRow("first page: scrolling begins on the first tick")
        << 400 << 0 << true << 1 << 0 << 0 << 0 << TickAction::MovePixel << 1 << 352 << 0;
    // At the top only the start wait moves, 176 to 175, while the end wait is set to a full 352
    // because the end is not in view.
    QTest::newRow("start-of-page wait at the top")
        << 400 << 0 << true << 2 << 0 << 0 << 176 << TickAction::None << 0 << 352 << 175;
    // One line down is no longer the top, so the remaining 100 ticks are dropped, not counted off,
    // and the same tick already moves.
    QTest::newRow("leaving the top drops the start wait at once")
        << 400 << 1 << true << 2 << 0 << 0 << 100 << TickAction::MovePixel << 1 << 352 << 0;
    QTest::newRow("scrolling re-arms the end wait")
        << 400 << 100 << false << 2 << 3 << 7 << 0 << TickAction::MovePixel << 4 << 352 << 0;
    // The counter is left at 16, a full LineHeight, and not set back to 0 here.
    QTest::newRow("16th move of a line realigns")
        << 400 << 100 << true << 2 << 15 << 352 << 0 << TickAction::MovePixelAndRealign << 16 << 352
        << 0;
    QTest::newRow("end-of-page wait counts down")
        << 400 << 379 << true << 2 << 0 << 352 << 0 << TickAction::None << 0 << 351 << 0;
    QTest::newRow("end wait over: page turn with half a screenful to wait")
        << 400 << 379 << true << 2 << 0 << 0 << 0 << TickAction::TurnPage << 0 << 0 << 176;
    QTest::newRow("last page: nothing after the wait")
        << 400 << 379 << true << 10 << 0 << 0 << 0 << TickAction::None << 0 << 0 << 0;
    QTest::newRow("last page: the wait still counts down")
        << 400 << 379 << true << 10 << 0 << 5 << 0 << TickAction::None << 0 << 4 << 0;
    QTest::newRow("multi-page off: nothing at the end")
        << 400 << 379 << false << 2 << 0 << 352 << 0 << TickAction::None << 0 << 352 << 0;
    QTest::newRow("page shorter than the view is at the end at once")
        << 10 << 0 << true << 2 << 0 << 0 << 176 << TickAction::None << 0 << 0 << 175;
}

void EngineTest::tickStates() {
    QFETCH(qint32, scrollMax);
    QFETCH(qint32, scrollPos);
    QFETCH(bool, multiPage);
    QFETCH(qint32, page);
    QFETCH(qint32, pixelBefore);
    QFETCH(qint32, endBefore);
    QFETCH(qint32, startBefore);
    QFETCH(TickAction, action);
    QFETCH(qint32, pixelAfter);
    QFETCH(qint32, endAfter);
    QFETCH(qint32, startAfter);

    ReaderState state;
    state.LineHeight = 16;
    state.LinesPerScreen = 22;
    state.ScrollPixel = pixelBefore;
    state.EndPause = endBefore;
    state.StartPause = startBefore;
    const ScrollLines lines{0, scrollMax, scrollPos};

    const TickPosition position = tickPosition(lines, state.LinesPerScreen);
    // Arming precedes the decision, so a wait left over from an earlier tick cannot influence this
    // one.
    armPauses(state, position);
    QCOMPARE(advanceTick(state, position, multiPage, page < 10), action);
    QCOMPARE(state.ScrollPixel, pixelAfter);
    QCOMPARE(state.EndPause, endAfter);
    QCOMPARE(state.StartPause, startAfter);
}

void EngineTest::positionAtTopAndEnd_data() {
    QTest::addColumn<ScrollLines>("lines");
    QTest::addColumn<qint32>("linesPerScreen");
    QTest::addColumn<bool>("atEnd");
    QTest::addColumn<bool>("atTop");
    QTest::newRow("top of a long page") << ScrollLines{0, 400, 0} << 22 << false << true;
    // The view covers 378 to 399, one line short of 400.
    QTest::newRow("last line just out of view") << ScrollLines{0, 400, 378} << 22 << false << false;
    QTest::newRow("last line exactly in view") << ScrollLines{0, 400, 379} << 22 << true << false;
    QTest::newRow("empty page") << ScrollLines{0, 0, 0} << 22 << true << true;
    QTest::newRow("range not starting at 0") << ScrollLines{5, 30, 5} << 10 << false << true;
}

void EngineTest::positionAtTopAndEnd() {
    QFETCH(ScrollLines, lines);
    QFETCH(qint32, linesPerScreen);
    QFETCH(bool, atEnd);
    QFETCH(bool, atTop);
    const TickPosition position = tickPosition(lines, linesPerScreen);
    QCOMPARE(position.atEnd, atEnd);
    QCOMPARE(position.atTop, atTop);
}

void EngineTest::screenfulArithmetic() {
    ReaderState state;
    state.LineHeight = 65536;
    state.LinesPerScreen = 65536;
    // 65536 * 65536 is 2^32, too large for the 32-bit counters: it must throw, not wrap to a wait
    // of 0.
    QVERIFY_THROWS_EXCEPTION(OverflowError, armPauses(state, {false, true}));

    // A start wait of an odd screenful rounds toward zero: 33 ticks wait 16.
    state.LineHeight = 3;
    state.LinesPerScreen = 11;
    QCOMPARE(advanceTick(state, {true, false}, true, true), TickAction::TurnPage);
    QCOMPARE(state.StartPause, 16);
}

QTEST_GUILESS_MAIN(EngineTest)
#include "tst_engine.moc"
