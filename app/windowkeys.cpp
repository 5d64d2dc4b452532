#include "app/folxmain.h"

void TForm1::EscapeClick(QObject*) {
    if (isFullScreen()) FullScreen1Click();
}
