/*
 * Wraps a QTimer so that both setters store their value and then go through restart, which alone
 * starts or stops it.
 */
#include "autoscroll/intervaltimer.h"

#include <algorithm>
#include <limits>

IntervalTimer::IntervalTimer(QObject* parent)
    : QObject(parent) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &IntervalTimer::timeout);
}

void IntervalTimer::setEnabled(bool enabled) {
    m_enabled = enabled;
    restart();
}

void IntervalTimer::setInterval(quint32 milliseconds) {
    m_interval = milliseconds;
    restart();
}

void IntervalTimer::restart() {
    // Zero has to stop the timer here: QTimer would otherwise fire on every pass of the event
    // loop.
    if (!m_enabled || m_interval == 0) {
        m_timer.stop();
        return;
    }
    // QTimer takes an int; anything longer than 24 days waits 24 days.
    m_timer.start(int(std::min<quint32>(m_interval, std::numeric_limits<int>::max())));
}
