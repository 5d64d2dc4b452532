#include "app/folxmain.h"

#include <QAction>
#include <QEvent>

void TForm1::FullScreen1Click(QObject*) {
    // Full screen lies over the window's own state, which Qt keeps beside it:
    // leaving it brings a maximised window back maximised. The view's resize
    // carries the line metrics, and so a running auto-scroll, along.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
    showFullScreenState();
}

void TForm1::showFullScreenState() {
    FullScreen1->setChecked(isFullScreen());
    // Esc takes the window out of full screen; otherwise the key is left to
    // whatever has the focus.
    Escape1->setEnabled(isFullScreen());
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The window system may end full screen by itself (a key of its own, a
    // window manager that refuses it): the mark follows what the window is.
    if (event->type() == QEvent::WindowStateChange && FullScreen1) showFullScreenState();
}
