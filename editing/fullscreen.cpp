#include "app/folxmain.h"

#include <QAction>
#include <QEvent>

void TForm1::FullScreen1Click(QObject*) {
    // The view's resize carries the line metrics, and so a running
    // auto-scroll, along; the view keeps its top line.
    if (isFullScreen()) {
        setWindowState(m_underFullScreen);
    } else {
        // Kept here rather than read back later: a window manager may drop
        // the maximised state while the window is full screen (openbox does)
        // and report steps between the two states on the way.
        m_underFullScreen = windowState() & (Qt::WindowMinimized | Qt::WindowMaximized);
        setWindowState(windowState() | Qt::WindowFullScreen);
    }
    showFullScreenState();
}

Qt::WindowStates TForm1::restingWindowState() const {
    return isFullScreen() ? m_underFullScreen : windowState();
}

void TForm1::showFullScreenState() {
    FullScreen1->setChecked(isFullScreen());
    // Esc takes the window out of full screen.
    enableEscapeKey();
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The window system may end full screen by itself (a key of its own):
    // the mark follows what the window is.
    if (event->type() == QEvent::WindowStateChange && FullScreen1) showFullScreenState();
    // Another language installed: the captions and panels follow at once.
    if (event->type() == QEvent::LanguageChange && Russian) retranslate();
}
