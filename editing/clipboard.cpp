#include "app/folxmain.h"

#include "editing/clipboardtext.h"
#include "editing/documentfile.h"
#include "widgets/memoview.h"

#include <QClipboard>
#include <QGuiApplication>

// The clipboard gets Unicode text with LF line ends, and a paste gives the
// view what the text's encoding can hold (editing/clipboardtext.h).

void TForm1::EditCut(QObject*) {
    const QString selected = memo1->selText();
    // A read-only view keeps its text: the cut is then a copy.
    memo1->removeSelection();
    QGuiApplication::clipboard()->setText(clipboardTextOf(selected));
}

void TForm1::EditCopy(QObject*) {
    QGuiApplication::clipboard()->setText(clipboardTextOf(memo1->selText()));
}

void TForm1::EditPaste(QObject*) {
    if (memo1->isReadOnly()) return;
    const QString pasted = pastedTextOf(QGuiApplication::clipboard()->text());
    // A character the encoding lacks is not turned into '?' unasked: as Save
    // does, the question names it and offers UTF-8 for the text.
    const TextEncoding encoding = document.format().encoding;
    const qsizetype at = firstUnencodable(pasted, encoding);
    if (at >= 0) {
        const QString before = memo1->text().first(memo1->selStart());
        if (!dialogs().askYesNo(unencodableQuestion(before + pasted, before.size() + at, encoding)))
            return;
        document.setFormat(document.format().writtenAs({TextEncoding::Utf8, false}));
    }
    memo1->replaceSelection(pasted);
}

void TForm1::EditUndo(QObject*) {
    memo1->undoLastChange();
}

void TForm1::pm_SelectAllClick(QObject*) {
    memo1->selectAll();
}
