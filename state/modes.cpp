#include "app/folxmain.h"

#include "platform/codepages.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QToolButton>

void TForm1::bookmode() {
    Save1->setEnabled(false);
    save->setEnabled(false);
    SaveButton->setEnabled(false);
    AddBookmark1->setEnabled(true);
    wrBookmarkButton->setEnabled(true);
    bmSave->setEnabled(true);
    OEMButton->setEnabled(true);
    memo1->setReadOnly(true);
    DOS1->setEnabled(true);
    StatusBar1->setPanelText(0, bookStatusText(state.CurrentPage, state.PageCount));
    state.BookMode = true;
}

void TForm1::notepadmode() {
    Save1->setEnabled(true);
    save->setEnabled(true);
    SaveButton->setEnabled(true);
    AddBookmark1->setEnabled(false);
    wrBookmarkButton->setEnabled(false);
    bmSave->setEnabled(false);
    OEMButton->setEnabled(false);
    DOS1->setEnabled(false);
    memo1->setReadOnly(false);
    StatusBar1->setPanelText(0, NotepadStatusText);
    state.BookMode = false;
    state.EncodingKind = EncodingKinds::Win;
}

void TForm1::DOS1Click(QObject*) {
    if (DOS1->isChecked()) return;
    DOS1->setChecked(true);
    WIN1->setChecked(false);
    memo1->setCharset(OemCharset);
    StatusBar1->setPanelText(1, QStringLiteral("DOS"));
    RedrawMemo();
}

void TForm1::WIN1Click(QObject*) {
    WIN1->setChecked(true);
    DOS1->setChecked(false);
    memo1->setCharset(RussianCharset);
    if (state.EncodingKind == EncodingKinds::Dos || state.EncodingKind == EncodingKinds::Win)
        StatusBar1->setPanelText(1, QStringLiteral("WIN"));
    else if (state.EncodingKind == EncodingKinds::WinWithoutCr)
        StatusBar1->setPanelText(1, QStringLiteral("WIN_CR"));
    RedrawMemo();
}

void TForm1::RedrawMemo() {
    state.ScrollPixel = 0;
    memo1->repaintAligned();
}
