#pragma once

#include <Qt>
#include <QtGlobal>

#include <optional>

// Reading on across page edges in a book: Page Down, Down and the wheel at
// the bottom of a page go on to the top of the next one; Page Up, Up and the
// wheel at its top go back to the bottom of the previous one. At the first
// and the last page of the book nothing happens at that edge, and a key or
// wheel held with Shift, Ctrl, Alt or Meta keeps the view's own job.

enum class EdgeTurn { None, ToNext, ToPrevious };

// What tells that the reader has reached a page edge, lines counted as the
// view lays them out (every wrapped piece is one). Each is asked only when a
// key or the wheel needs it: the last line, above all, is known only once
// the whole page is laid out.
enum class EdgeSign {
    LastLineInView,  // auto-scroll's "at the end"
    FirstLineInView, // the view shows its first line
    CaretOnLastLine,
    CaretOnFirstLine,
};

struct PageEdge {
    EdgeTurn turn; // ToNext or ToPrevious
    EdgeSign sign; // the reader is at the edge when this holds
    bool operator==(const PageEdge&) const = default;
};

// The edge a key-down turns the page at: Page Down with the last line in
// view, Down with the caret on the last line, Page Up with the first line in
// view, Up with the caret on the first line. None for any other key.
std::optional<PageEdge> edgeOfKey(int key, Qt::KeyboardModifiers modifiers);

// The edge a wheel event pushes against: the last line's for a wheel turned
// down, the first line's for one turned up. None sideways.
std::optional<PageEdge> edgeOfWheel(int angleDelta, Qt::KeyboardModifiers modifiers);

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

    // `angleDelta` as the wheel event gives it; `against` the edge it
    // pushes against when the reader is there and a page lies beyond it,
    // else EdgeTurn::None.
    Step push(int angleDelta, EdgeTurn against);

private:
    // Angle delta pushed against the edge m_toward since the last turn, or
    // since the view last scrolled.
    qint64 m_pushed = 0;
    EdgeTurn m_toward = EdgeTurn::None;
};
