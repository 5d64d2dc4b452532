#include "app/folxmain.h"

#include "autoscroll/engine.h"
#include "autoscroll/intervaltimer.h"
#include "autoscroll/readout.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QCoreApplication>

void TForm1::AutoScrollClick(QObject*) {
    const bool starting = !AStimer->isEnabled();
    // Auto-scroll and reading aloud never run at once.
    if (starting && readingAloud()) stopReading();
    StatusBar1->setPanelText(
        2, starting ? QCoreApplication::translate("Autoscroll", "Скроллинг включен") : QString());
    setFormColor(memo1->colorValue());
    memo1->setDoubleBuffered(starting);
    AStimer->setEnabled(starting);
    Scroll->setChecked(AStimer->isEnabled());
    // The speed keys work while auto-scroll runs; stopped, + and - are
    // typed into the notepad.
    Faster1->setEnabled(AStimer->isEnabled());
    Slower1->setEnabled(AStimer->isEnabled());
    m_speedNoticeTicks = 0;
}

void TForm1::multipageScrollClick(QObject*) {
    multipageScroll->setChecked(!multipageScroll->isChecked());
}

void TForm1::AStimerTimer(QObject*) {
    const ScrollLines lines{memo1->scrollMin(), memo1->scrollMax(), memo1->scrollPos()};
    const TickPosition position = tickPosition(lines, state.LinesPerScreen);
    armPauses(state, position);

    if (RemainTimeShow->isChecked() && m_speedNoticeTicks > 0) {
        // A speed key's text stays a moment before the readout comes back.
        --m_speedNoticeTicks;
    } else if (RemainTimeShow->isChecked()) {
        const ReadoutInputs inputs{AStimer->interval(), lines.ScrollMin,      lines.ScrollMax,
                                   lines.ScrollPos,     state.LinesPerScreen, state.LineHeight,
                                   state.ScrollPixel,   state.EndPause,       state.StartPause,
                                   document.page(),     document.pageCount()};
        StatusBar1->setPanelText(2, remainingTimeReadout(inputs));
    }

    switch (advanceTick(state, position, multipageScroll->isChecked(),
                        document.page() < document.pageCount())) {
    case TickAction::None:
        break;
    case TickAction::MovePixel:
        memo1->scrollPictureUp();
        break;
    case TickAction::MovePixelAndRealign:
        memo1->scrollPictureUp();
        realign();
        break;
    case TickAction::TurnPage:
        // The page keys turn the page and redraw before this returns.
        sendKeyToView(Qt::Key_Right);
        break;
    }
}

// After LineHeight one-pixel moves the picture stands where one line down
// puts the text: the view is set there without any in-between picture
// reaching the screen.
void TForm1::realign() {
    state.ScrollPixel = 0;
    // The picture copied up pixel by pixel is the one the next line drawn
    // afresh would give: there is nothing to draw.
    if (memo1->takeMovesAsLineDown()) return;
    memo1->beginUpdate();
    memo1->repaintAligned();
    memo1->lineDown();
    memo1->endUpdate();
    state.ScrollPixel = 0;
}

void TForm1::DetectFontHeight() {
    // The pitch the view really lays its lines at: any other "height" of the
    // font makes the realign jump.
    state.LineHeight = memo1->linePitch();
    state.LinesPerScreen = memo1->viewport()->height() / state.LineHeight;
}

void TForm1::FormResize(QObject*) {
    if (state.LineHeight == -1) DetectFontHeight();
    state.LinesPerScreen = memo1->viewport()->height() / state.LineHeight;
    RedrawMemo();
}
