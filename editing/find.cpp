#include "app/folxmain.h"

#include "editing/findscan.h"
#include "widgets/finddialog.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>

void TForm1::FindClick(QObject*) {
    FindDialog1->execute(FindOptions{/*down*/ true, /*matchCase*/ true, /*wholeWord*/ false});
    setFormColor(memo1->colorValue());
}

void TForm1::FindDialog1Find(QObject*) {
    // The scan reads the text's own lines straight from the view's text, so
    // word wrap never has to be switched off for it: an edit control must
    // unwrap to list its lines, this view would only lay the whole text out
    // twice (about 40 ms for 64 KB) and lose its place for nothing.
    const FindOptions choices = FindDialog1->options();
    const bool supported = choices.down;
    const QString typed = FindDialog1->findText();
    const TextEncoding encoding = state.Format.encoding;
    const FindStep step = findNext(state, memo1->text(), searchText(typed, encoding), typed,
                                   encoding, MatchRules{choices.matchCase, choices.wholeWord});
    StatusBar1->setPanelText(2, step.statusLine);

    if (step.hit) {
        // As long as the typed text, as searched.
        // The focus stays in the find dialog, so that Enter finds the next
        // hit instead of typing over this one; the view shows the selection
        // all the same.
        memo1->setSelStart(step.hit->offset);
        memo1->setSelLength(typed.size());
    }
    if (const std::optional<QString> box = findBoxText(supported, step.hit.has_value(), typed))
        dialogs().showInformation(*box);
}

void TForm1::FindDialog1Close(QObject*) {
    forgetLastHit(state);
    StatusBar1->setPanelText(2, QString());
}
