#include "app/folxmain.h"

#include "platform/codepages.h"
#include "settings/fontlook.h"
#include "widgets/memoview.h"
#include "widgets/qtcolors.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>

namespace {

// The view takes a font chosen in the font dialog. One too large for the
// view's layout is taken a size smaller, as large as it can be, and the
// message panel says which size that is.
void takeChosenFont(MemoView* view, StatusPanels* status, const QFont& chosen) {
    if (!view->setFont(chosen)) {
        status->setPanelText(2, QCoreApplication::translate(
                                    "Editing", "шрифт уменьшен до %1 пт: больше не помещается")
                                    .arg(storedFontSize(view->font(), view->logicalDpiY())));
    }
}

} // namespace

void TForm1::Font1Click(QObject*) {
    FontDialog1.font = memo1->font();
    // The character set the font dialog shows is the text's: a font never
    // brings its own, the encoding items choose how the bytes read.
    FontDialog1.charset =
        document.format().encoding == TextEncoding::Dos866 ? OemCharset : RussianCharset;
    // After Cancel the dialog object still holds the font it was given, or
    // the one last applied: either is taken.
    dialogs().execute(FontDialog1);
    takeChosenFont(memo1, StatusBar1, FontDialog1.font);
    // The view repaints by itself when its font changes.
    DetectFontHeight();
}

void TForm1::FontDialog1Apply(QObject*) {
    takeChosenFont(memo1, StatusBar1, FontDialog1.font);
    DetectFontHeight();
    RedrawMemo();
}

void TForm1::Color1Click(QObject*) {
    ColorDialog1.color = toQColor(memo1->colorValue(), QApplication::palette(memo1));
    // Cancel keeps the stored value as it was, palette-relative flag and all.
    if (dialogs().execute(ColorDialog1)) {
        memo1->setColorValue(toStoredColor(ColorDialog1.color));
        takeOwnColours();
    }
    RedrawMemo();
}

void TForm1::FontColor1Click(QObject*) {
    ColorDialog1.color = toQColor(memo1->fontColorValue(), QApplication::palette(memo1));
    if (dialogs().execute(ColorDialog1)) {
        memo1->setFontColorValue(toStoredColor(ColorDialog1.color));
        takeOwnColours();
    }
    RedrawMemo();
}

void TForm1::Wordwrap1Click(QObject*) {
    const qsizetype caret = memo1->selStart();
    // The view shows the horizontal scroll bar exactly while it does not wrap.
    const bool wrap = !Wordwrap1->isChecked();
    Wordwrap1->setChecked(wrap);
    memo1->setWordWrap(wrap);
    memo1->repaintAligned();
    state.ScrollPixel = 0;
    // Selecting one byte scrolls the caret into view; setting the start again
    // leaves the caret there with nothing selected.
    memo1->setSelStart(caret);
    memo1->setSelLength(1);
    memo1->setSelStart(caret);
}

void TForm1::StatusShowClick(QObject*) {
    const bool show = !StatusShow->isChecked();
    StatusBar1->setVisible(show);
    StatusShow->setChecked(show);
}

void TForm1::ToolShowClick(QObject*) {
    const bool show = !ToolShow->isChecked();
    CoolBar1->setVisible(show);
    ToolShow->setChecked(show);
}

void TForm1::hints1Click(QObject*) {
    const bool on = !hints1->isChecked();
    hints1->setChecked(on);
    setShowHint(on);
}
