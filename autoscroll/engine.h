#pragma once

#include "state/readerstate.h"

// One tick of auto-scroll, without the view: the glue in autoscroll.cpp reads
// the view's line-based scroll range and position, runs these steps, and
// carries out the action they return on the view.

// The view's vertical scroll range and position, in lines as the view lays
// them out (every wrapped piece of a line counts).
struct ScrollLines {
    qint32 ScrollMin = 0;
    qint32 ScrollMax = 0;
    qint32 ScrollPos = 0;
};

struct TickPosition {
    bool atEnd; // the last line is in view
    bool atTop;
};

// Where the view stands: at the end when ScrollPos + LinesPerScreen - 1 has
// reached ScrollMax - ScrollMin, at the top when ScrollPos is ScrollMin.
TickPosition tickPosition(const ScrollLines& lines, qint32 linesPerScreen);

// Re-arms the pauses before anything else of the tick: away from the end the
// end-of-page wait is a full screenful of ticks; away from the top no
// start-of-page wait is left.
void armPauses(ReaderState& state, TickPosition position);

enum class TickAction {
    None,
    MovePixel,           // move the picture up one pixel
    MovePixelAndRealign, // the same, then realign on whole lines
    TurnPage,            // send the view a right-arrow key-down
};

// The rest of the tick: counts down a wait, or moves, or turns the page
// when the book has a page after the one shown (`pageAfter`). Counters
// change here; the view is left to the caller.
TickAction advanceTick(ReaderState& state, TickPosition position, bool multiPage, bool pageAfter);
