#include "platform/quitsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's ends; -1 while no QuitSignals exists.
int g_readEnd = -1;
volatile sig_atomic_t g_writeEnd = -1;

extern "C" void noteSignal(int signalNumber) {
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a number to wake the loop with.
    if (g_writeEnd >= 0) [[maybe_unused]]
        const ssize_t written = ::write(g_writeEnd, &number, 1);
    errno = savedErrno;
}

} // namespace

QList<int> QuitSignals::endingSignals() {
    return {SIGTERM, SIGHUP, SIGINT};
}

QuitSignals::QuitSignals(QList<int> signalNumbers, QObject* parent)
    : QObject(parent)
    , m_signals(std::move(signalNumbers)) {
    Q_ASSERT(g_readEnd < 0);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Without the pipe the signals keep their default action: the
        // program ends as it did before, which loses only the place.
        m_signals.clear();
        return;
    }
    g_readEnd = ends[0];
    g_writeEnd = ends[1];
    m_notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readPipe);
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    // A signal ignored from the start stays ignored: "nohup folivex" is
    // asked to outlive its terminal, and a shell's background job to let
    // Ctrl+C pass.
    m_signals.removeIf([](int number) {
        struct sigaction inherited {};
        return ::sigaction(number, nullptr, &inherited) != 0 || inherited.sa_handler == SIG_IGN;
    });
    for (const int number : std::as_const(m_signals))
        ::sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals() {
    for (const int number : std::as_const(m_signals))
        std::signal(number, SIG_DFL);
    if (g_readEnd < 0) return;
    const int writeEnd = g_writeEnd;
    g_writeEnd = -1;
    delete m_notifier;
    ::close(writeEnd);
    ::close(g_readEnd);
    g_readEnd = -1;
}

void QuitSignals::readPipe() {
    unsigned char numbers[16];
    ssize_t count;
    while ((count = ::read(g_readEnd, numbers, sizeof numbers)) > 0)
        for (ssize_t i = 0; i < count; ++i)
            emit received(numbers[i]);
}
