#include "app/folxmain.h"
#include "widgets/memoview.h"

#include <QAction>

void TForm1::windowClosingReset() {
    // While auto-scroll runs the view is mid-line on purpose; the next realign
    // brings it back to whole lines.
    if (Scroll->isChecked()) return;
    memo1->repaintAligned();
    state.ScrollPixel = 0;
}
