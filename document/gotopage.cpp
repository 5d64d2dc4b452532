#include "app/folxmain.h"

#include "platform/fileio.h"

#include <variant>

void TForm1::GoTo1Click(QObject*) {
    // The item is disabled in the notepad: a page number means nothing there.
    if (!document.isBook()) return;
    ensureFb2Index();
    GoToDialog1.pageCount = document.pageCount();
    GoToDialog1.text = QString::number(document.page());
    if (!m_dialogs->execute(GoToDialog1)) return;

    // A percentage is of the file as it is now; its size is all that is
    // taken, and then only the page gone to is read.
    const qint64 size =
        std::holds_alternative<BookPercent>(GoToDialog1.target)
            ? (document.member() ? document.member()->size() : document.bytes().size())
            : 0;
    const qint32 page = pageOf(GoToDialog1.target, size, document.pageCount());
    if (page == document.page()) {
        RedrawMemo();
        return;
    }
    turnToPage(page, ShownFrom::Top);
}
