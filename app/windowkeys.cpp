#include "app/folxmain.h"

void TForm1::EscapeClick(QObject*) {
    if (stopBookSearch()) return;
    if (stopInflating()) return;
    if (isFullScreen()) FullScreen1Click();
}

void TForm1::enableEscapeKey() {
    Escape1->setEnabled(bookSearchRunning() || inflating() || isFullScreen());
}
