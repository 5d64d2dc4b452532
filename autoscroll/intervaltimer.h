#pragma once

#include <QObject>
#include <QTimer>

// A periodic timer with an enabled flag and an unsigned interval in
// milliseconds. Unlike QTimer, an interval of 0 produces no ticks at all, and
// the interval can be set while it is disabled without starting it.
class IntervalTimer : public QObject {
    Q_OBJECT
public:
    explicit IntervalTimer(QObject* parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    quint32 interval() const { return m_interval; }
    // Whether ticks are coming: enabled with an interval above 0.
    bool isTicking() const { return m_timer.isActive(); }
    // A running timer continues at once with the new period.
    void setInterval(quint32 milliseconds);

signals:
    void timeout();

private:
    void restart();

    QTimer m_timer{this}; // a child, so that a benchmark can find the ticks
    bool m_enabled = false;
    quint32 m_interval = 100;
};
