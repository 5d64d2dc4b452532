/*
 * Decides each auto-scroll tick from counters alone: armPauses first corrects the waits for the
 * position, then advanceTick spends a wait or picks the move.
 */
#include "autoscroll/engine.h"

#include "platform/checkedint.h"

TickPosition tickPosition(const ScrollLines& lines, qint32 linesPerScreen) {
    const qint32 range = checkedSub(lines.ScrollMax, lines.ScrollMin);
    const qint32 lastVisible = checkedSub(checkedAdd(lines.ScrollPos, linesPerScreen), 1);
    return {!(lastVisible < range), lines.ScrollPos == lines.ScrollMin};
}

void armPauses(ReaderState& state, TickPosition position) {
    if (!position.atEnd) state.EndPause = checkedMul(state.LinesPerScreen, state.LineHeight);
    if (!position.atTop) state.StartPause = 0;
}

TickAction advanceTick(ReaderState& state, TickPosition position, bool multiPage, bool pageAfter) {
    if (state.StartPause > 0) {
        state.StartPause = checkedSub(state.StartPause, 1);
        return TickAction::None;
    }
    if (!position.atEnd) {
        // Only the caller's realign zeroes ScrollPixel; without it every later move would realign
        // too.
        state.ScrollPixel = checkedAdd(state.ScrollPixel, 1);
        return state.ScrollPixel >= state.LineHeight ? TickAction::MovePixelAndRealign
                                                     : TickAction::MovePixel;
    }
    if (!multiPage) return TickAction::None;
    if (state.EndPause > 0) {
        state.EndPause = checkedSub(state.EndPause, 1);
        return TickAction::None;
    }
    if (pageAfter) {
        // Set before the turn, so the new page waits at its top: 20 lines of 16 pixels give 160
        // ticks.
        state.StartPause = checkedMul(state.LinesPerScreen, state.LineHeight) / 2;
        return TickAction::TurnPage;
    }
    return TickAction::None;
}
