#include "app/folxmain.h"

void TForm1::EscapeClick(QObject*) {
    if (stopBookSearch()) return;
    if (stopInflating()) return;
    if (isFullScreen()) FullScreen1Click();
}

void TForm1::enableEscapeKey() {
    // While reading aloud Esc is "Остановить чтение"'s: two actions on one
    // key would leave it to neither.
    Escape1->setEnabled((bookSearchRunning() || inflating() || isFullScreen()) && !readingAloud());
}
