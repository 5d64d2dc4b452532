/*
 * Names the page edge a key or wheel event pushes against; the caller tests its sign, then turns
 * at once for a key or lets EdgeWheel::push() count wheel movement first.
 */
#include "document/pageedges.h"

#include <cstdlib>

namespace {

bool heldPlain(Qt::KeyboardModifiers modifiers) {
    // A keypad key is the same key.
    return !(modifiers &
             (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

std::optional<PageEdge> edgeOfKey(int key, Qt::KeyboardModifiers modifiers) {
    if (!heldPlain(modifiers)) return std::nullopt;
    switch (key) {
    case Qt::Key_PageDown:
        return PageEdge{EdgeTurn::ToNext, EdgeSign::LastLineInView};
    case Qt::Key_Down:
        return PageEdge{EdgeTurn::ToNext, EdgeSign::CaretOnLastLine};
    case Qt::Key_PageUp:
        return PageEdge{EdgeTurn::ToPrevious, EdgeSign::FirstLineInView};
    case Qt::Key_Up:
        return PageEdge{EdgeTurn::ToPrevious, EdgeSign::CaretOnFirstLine};
    default:
        return std::nullopt;
    }
}

std::optional<PageEdge> edgeOfWheel(int angleDelta, Qt::KeyboardModifiers modifiers) {
    // Without the zero test, a sideways wheel would count as one turned up.
    if (!heldPlain(modifiers) || angleDelta == 0) return std::nullopt;
    return angleDelta < 0 ? PageEdge{EdgeTurn::ToNext, EdgeSign::LastLineInView}
                          : PageEdge{EdgeTurn::ToPrevious, EdgeSign::FirstLineInView};
}

EdgeWheel::Step EdgeWheel::push(int angleDelta, EdgeTurn against) {
    if (against == EdgeTurn::None) {
        m_pushed = 0;
        return {};
    }
    // What was pushed counts only while it goes against the same edge.
    if (against != m_toward) m_pushed = 0;
    m_toward = against;
    // Widened before abs(), since the lowest int has no positive counterpart in int.
    m_pushed += std::abs(qint64(angleDelta));
    if (m_pushed < Notch) return {EdgeTurn::None, true};
    // The excess is dropped, not carried over: steps of 80 and 80 reach 160, turn one page, and
    // the next count starts from 0, not 40.
    m_pushed = 0;
    return {against, true};
}
