#include "app/folxmain.h"

#include "autoscroll/engine.h"
#include "platform/checkedint.h"
#include "widgets/memoview.h"

#include <QToolButton>

void TForm1::Memo1KeyDown(QObject*, int& key, Qt::KeyboardModifiers shift) {
    if (!document.isBook()) return;
    // A key that turns pages needs the FB2 book's page count.
    if (key == Qt::Key_Right || key == Qt::Key_Down || key == Qt::Key_PageDown) ensureFb2Index();

    // Only Shift, Alt and Ctrl count: a keypad arrow is the same key.
    const auto modifiers = shift & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    const bool exactlyCtrl = modifiers == Qt::ControlModifier;
    qint32 page = document.page();

    switch (key) {
    case Qt::Key_Space:
        AutoScroll->click();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const std::optional<PageEdge> edge = edgeOfKey(key, shift);
        if (!edge || !atPageEdge(*edge)) {
            if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) RedrawMemo();
            return;
        }
        // The key's job was the turn: the view must not apply it to the
        // new page as well (a Page Down would scroll it a screen down).
        key = 0;
        turnAcross(edge->turn);
        return;
    }
    case Qt::Key_Left:
        if (exactlyCtrl) {
            if (page > 10)
                page = checkedSub(page, 10);
            else if (page > 1)
                page = 1;
        } else if (page > 1) {
            page = checkedSub(page, 1);
        }
        break;
    case Qt::Key_Right:
        if (exactlyCtrl) {
            if (checkedAdd(page, 10) < document.pageCount())
                page = checkedAdd(page, 10);
            else if (page < document.pageCount())
                page = document.pageCount();
        } else if (page < document.pageCount()) {
            page = checkedAdd(page, 1);
        }
        break;
    default:
        return;
    }

    if (page != document.page()) turnToPage(page, ShownFrom::Top);
}

void TForm1::Memo1MouseWheel(QObject*, Qt::KeyboardModifiers shift, int wheelDelta, bool& handled) {
    if (!document.isBook()) return;
    if (wheelDelta < 0) ensureFb2Index();
    const std::optional<PageEdge> edge = edgeOfWheel(wheelDelta, shift);
    const EdgeWheel::Step step =
        m_edgeWheel.push(wheelDelta, edge && atPageEdge(*edge) ? edge->turn : EdgeTurn::None);
    handled = step.handled;
    if (step.turn != EdgeTurn::None) turnAcross(step.turn);
}

void TForm1::turnToPage(qint32 page, ShownFrom from) {
    // A page that cannot be read is not turned to: the number stays that of
    // the page shown, so the next turn does not skip a page and a bookmark
    // stores what the reader sees.
    Readpage(page);
    // A new text is shown from its top with the caret at its start.
    if (from == ShownFrom::End) memo1->showEnd();
    RedrawMemo();
}

void TForm1::turnAcross(EdgeTurn turn) {
    ensureFb2Index();
    if (turn == EdgeTurn::ToNext)
        turnToPage(checkedAdd(document.page(), 1), ShownFrom::Top);
    else if (turn == EdgeTurn::ToPrevious)
        turnToPage(checkedSub(document.page(), 1), ShownFrom::End);
}

bool TForm1::atPageEdge(const PageEdge& edge) const {
    const bool pageBeyond = edge.turn == EdgeTurn::ToNext ? document.page() < document.pageCount()
                                                          : document.page() > 1;
    if (!pageBeyond) return false;
    switch (edge.sign) {
    case EdgeSign::LastLineInView: {
        const ScrollLines lines{memo1->scrollMin(), memo1->scrollMax(), memo1->scrollPos()};
        return tickPosition(lines, state.LinesPerScreen).atEnd;
    }
    case EdgeSign::FirstLineInView:
        return memo1->scrollPos() == memo1->scrollMin();
    case EdgeSign::CaretOnLastLine:
        return memo1->caretLine() >= memo1->scrollMax();
    case EdgeSign::CaretOnFirstLine:
        return memo1->caretLine() == memo1->scrollMin();
    }
    return false;
}
