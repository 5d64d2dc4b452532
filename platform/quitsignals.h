#pragma once

#include <QObject>

#include <QList>

class QSocketNotifier;

// Turns the signals that ask a program to end (SIGTERM at logout or
// shutdown, SIGHUP when the terminal goes, SIGINT from Ctrl+C) into a Qt
// signal delivered in the event loop, where the program can end cleanly.
// The handler only writes the signal's number to a pipe, which is
// async-signal-safe; a QSocketNotifier reads it in the event loop. Each
// handler is installed with SA_RESETHAND: a second signal of the kind, sent
// while the program is still busy ending, ends it the default way.
// One object at a time; its destruction puts the default handlers back.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(QList<int> signalNumbers, QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The signals the program ends on.
    static QList<int> endingSignals();

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QList<int> m_signals;
    QSocketNotifier* m_notifier = nullptr;
};
