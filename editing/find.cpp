#include "app/folxmain.h"

#include "editing/findscan.h"
#include "platform/finddialog.h"
#include "platform/memoview.h"
#include "platform/statuspanels.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextDocument>

void TForm1::FindClick(QObject*) {
    FindDialog1->execute(FindOptions{/*down*/ true, /*matchCase*/ true, /*wholeWord*/ false});
    setFormColor(memo1->colorValue());
}

void TForm1::FindDialog1Find(QObject*) {
    const QString typed = FindDialog1->findText();
    const int top = memo1->verticalScrollBar()->value();
    FindStep step;
    {
        // The search runs on the text's own lines: word wrap is off while
        // it runs and on again before anything is selected or reported,
        // whatever happens in between.
        const bool wrapMark = Wordwrap1->isChecked();
        if (wrapMark) memo1->setWordWrap(false);
        const auto rewrap = qScopeGuard([&] {
            if (wrapMark) memo1->setWordWrap(true);
        });

        const FindOptions choices = FindDialog1->options();
        if (!choices.down || !choices.matchCase || choices.wholeWord)
            dialogs().showInformation(UnsupportedFindMessage);

        const QByteArray searched = searchBytes(typed, memo1->charset());
        step = findNext(state, memo1->text(), searched, typed);
        StatusBar1->setPanelText(2, step.statusLine);
    }

    if (!step.hit) {
        // Wrapped again, the text is laid out as before, but the view lost
        // its place while the unwrapped text was shorter: it goes back there
        // once the layout reaches it.
        if (memo1->verticalScrollBar()->value() != top) {
            memo1->document()->documentLayout()->documentSize();
            memo1->verticalScrollBar()->setValue(top);
        }
        dialogs().showInformation(notFoundMessage(typed));
        return;
    }
    // As long as the typed text: one byte per UTF-16 unit, as searched.
    memo1->setSelStart(step.hit->offset);
    memo1->setSelLength(typed.size());
    activateWindow();
    memo1->setFocus();
}

void TForm1::FindDialog1Close(QObject*) {
    state.LastSearchPos = 0;
    state.LastSearchLine = 0;
    StatusBar1->setPanelText(2, QString());
}
