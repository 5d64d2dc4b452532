#include "document/pageedges.h"

#include <cstdlib>

namespace {

bool heldPlain(Qt::KeyboardModifiers modifiers) {
    // A keypad key is the same key.
    return !(modifiers &
             (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

EdgeTurn forward(const PagePosition& at, bool atBottom) {
    return atBottom && at.hasNextPage ? EdgeTurn::ToNext : EdgeTurn::None;
}

EdgeTurn back(const PagePosition& at, bool atTop) {
    return atTop && at.hasPreviousPage ? EdgeTurn::ToPrevious : EdgeTurn::None;
}

} // namespace

EdgeTurn edgeTurnForKey(int key, Qt::KeyboardModifiers modifiers, const PagePosition& at) {
    if (!heldPlain(modifiers)) return EdgeTurn::None;
    switch (key) {
    case Qt::Key_PageDown:
        return forward(at, at.lastLineInView);
    case Qt::Key_Down:
        return forward(at, at.caretOnLastLine);
    case Qt::Key_PageUp:
        return back(at, at.firstLineInView);
    case Qt::Key_Up:
        return back(at, at.caretOnFirstLine);
    default:
        return EdgeTurn::None;
    }
}

EdgeWheel::Step EdgeWheel::push(int angleDelta, Qt::KeyboardModifiers modifiers,
                                const PagePosition& at) {
    const EdgeTurn toward = !heldPlain(modifiers) ? EdgeTurn::None
                            : angleDelta < 0      ? forward(at, at.lastLineInView)
                            : angleDelta > 0      ? back(at, at.firstLineInView)
                                                  : EdgeTurn::None;
    if (toward == EdgeTurn::None) {
        m_pushed = 0;
        return {};
    }
    // What was pushed counts only while it goes against the same edge.
    if (toward != m_toward) m_pushed = 0;
    m_toward = toward;
    m_pushed += std::abs(qint64(angleDelta));
    if (m_pushed < Notch) return {EdgeTurn::None, true};
    m_pushed = 0;
    return {toward, true};
}
