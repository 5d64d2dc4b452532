#pragma once

#include <Qt>
#include <QtGlobal>

// Reading on across page edges in a book: Page Down, Down and the wheel at
// the bottom of a page go on to the top of the next one; Page Up, Up and the
// wheel at its top go back to the bottom of the previous one. At the first
// and the last page of the book nothing happens at that edge, and a key held
// with Shift, Ctrl, Alt or Meta keeps the view's own job.

enum class EdgeTurn { None, ToNext, ToPrevious };

// Where the reader stands on the page shown, lines counted as the view lays
// them out (every wrapped piece is one).
struct PagePosition {
    // The view's last line is in view (auto-scroll's "at the end").
    bool lastLineInView = false;
    // The view shows its first line.
    bool firstLineInView = false;
    bool caretOnFirstLine = false;
    bool caretOnLastLine = false;
    bool hasNextPage = false;
    bool hasPreviousPage = false;
};

// The turn a key-down makes where the reader stands: Page Down when the last
// line is in view, Down when the caret is on the last line, Page Up when the
// first line is in view, Up when the caret is on the first line.
EdgeTurn edgeTurnForKey(int key, Qt::KeyboardModifiers modifiers, const PagePosition& at);

// The wheel against a page edge. A wheel turned where the view can still
// scroll is the view's; turned against the edge, one notch (120 units of
// angle delta) turns one page. Smaller steps (a touchpad's) add up to a
// notch, and one event turns one page however large it is, so neither a
// touchpad nor a flick runs through pages.
class EdgeWheel {
public:
    static constexpr int Notch = 120;

    struct Step {
        EdgeTurn turn = EdgeTurn::None;
        bool handled = false; // pushed against an edge: the view does nothing with it
    };

    // `angleDelta` as the wheel event gives it: positive scrolls up.
    Step push(int angleDelta, Qt::KeyboardModifiers modifiers, const PagePosition& at);

private:
    // Angle delta pushed against the edge m_toward since the last turn, or
    // since the view last scrolled.
    qint64 m_pushed = 0;
    EdgeTurn m_toward = EdgeTurn::None;
};
