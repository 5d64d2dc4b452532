#include "widgets/windowhints.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

namespace {
const char* const OwnHintSetting = "folivexOwnHintSetting";
}

WindowHints::WindowHints(QWidget* window)
    : QObject(window)
    , m_window(window) {
    // Tooltip events go to the widget under the pointer and up through its
    // parents: only the application sees all of them, also for widgets added
    // to the window later.
    qApp->installEventFilter(this);
}

void WindowHints::setOn(bool on) {
    m_on = on;
    if (!on) QToolTip::hideText();
}

void WindowHints::keepOwnSetting(QWidget* widget) {
    widget->setProperty(OwnHintSetting, true);
}

bool WindowHints::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || m_on || !watched->isWidgetType()) return false;
    const auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != m_window || widget->property(OwnHintSetting).toBool()) return false;
    return true;
}
