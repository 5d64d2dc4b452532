#include "app/folxmain.h"

#include "platform/checkedint.h"

#include <QToolButton>

void TForm1::Memo1KeyDown(QObject*, int key, Qt::KeyboardModifiers shift) {
    if (!state.BookMode) return;

    // Only Shift, Alt and Ctrl count: a keypad arrow is the same key.
    const auto modifiers = shift & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    const bool exactlyCtrl = modifiers == Qt::ControlModifier;
    qint32& page = state.CurrentPage;
    const qint32 before = page;

    switch (key) {
    case Qt::Key_Space:
        AutoScroll->click();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        RedrawMemo();
        return;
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
            if (checkedAdd(page, 10) < state.PageCount)
                page = checkedAdd(page, 10);
            else if (page < state.PageCount)
                page = state.PageCount;
        } else if (page < state.PageCount) {
            page = checkedAdd(page, 1);
        }
        break;
    default:
        return;
    }

    if (page != before) {
        try {
            Readpage();
        } catch (...) {
            // The page that could not be read was not turned to: the number
            // stays that of the page shown, so the next turn does not skip
            // a page and a bookmark stores what the reader sees.
            page = before;
            throw;
        }
        RedrawMemo();
    }
}
