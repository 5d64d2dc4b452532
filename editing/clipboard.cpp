#include "app/folxmain.h"

#include "editing/clipboardtext.h"
#include "widgets/memoview.h"

#include <QClipboard>
#include <QGuiApplication>

// The clipboard gets Unicode text, converted from the view's bytes, and a
// paste gives the view code page 1251 bytes (editing/clipboardtext.h). The
// view's own cut, copy and paste would hand over the characters it shows,
// DOS frame characters and all, and take any character in.

void TForm1::EditCut(QObject*) {
    const QByteArray selected = memo1->selText();
    // A read-only view keeps its text: the cut is then a copy.
    memo1->removeSelection();
    QGuiApplication::clipboard()->setText(clipboardTextOf(selected, memo1->charset()));
}

void TForm1::EditCopy(QObject*) {
    QGuiApplication::clipboard()->setText(clipboardTextOf(memo1->selText(), memo1->charset()));
}

void TForm1::EditPaste(QObject*) {
    if (memo1->isReadOnly()) return;
    memo1->replaceSelection(pastedBytesOf(QGuiApplication::clipboard()->text()));
}

void TForm1::EditUndo(QObject*) {
    memo1->undoLastChange();
}

void TForm1::pm_SelectAllClick(QObject*) {
    memo1->selectAll();
}
