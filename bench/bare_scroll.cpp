// A bare Qt timer beside the reader's auto-scroll: a QMainWindow with a
// plain QTextEdit of the given size, text and font, scrolled up a pixel a
// tick by a precise QTimer, nothing of ours. folivex_tick_bench --jitter
// runs it in turns with its own auto-scroll, so that both are measured alike
// in the same run:
//
//   folivex_bare_scroll SECONDS INTERVAL TEXT_FILE FONT WIDTH HEIGHT
//
// After the window's first paint and the text's layout it ticks for SECONDS and prints the
// deviation of each tick from INTERVAL after the one before (ms, the time
// its timer event is delivered) and the process's CPU time over the ticks:
//
//   deviations=0.12,0.30,...
//   cpu_seconds=0.012 wall_seconds=3.001
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double wallMicros() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

class Window : public QMainWindow {
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        painted = true;
        QMainWindow::paintEvent(event);
    }
};

// The times at which the timer events of one QTimer are delivered.
class TickTimes : public QObject {
public:
    explicit TickTimes(QTimer* timer)
        : m_timer(timer) {
        qApp->installEventFilter(this);
    }
    std::vector<double> times;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_timer && event->type() == QEvent::Timer) times.push_back(wallMicros());
        return false;
    }

private:
    QTimer* m_timer;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 7) {
        std::fprintf(stderr, "usage: folivex_bare_scroll SECONDS INTERVAL TEXT_FILE FONT WIDTH "
                             "HEIGHT\n");
        return 2;
    }
    const double seconds = arguments[1].toDouble();
    const int interval = arguments[2].toInt();
    QFile file(arguments[3]);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    QFont font;
    font.fromString(arguments[4]);

    Window window;
    auto* view = new QTextEdit(&window);
    view->setFont(font);
    view->setReadOnly(true); // as the reader shows a book
    view->setPlainText(QString::fromUtf8(file.readAll()));
    window.setCentralWidget(view);
    window.resize(arguments[5].toInt(), arguments[6].toInt());
    window.show();
    while (!window.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    // QTextEdit lays out a long text from the event loop a slice at a time:
    // that is done before the ticks, as it is in the reader's view.
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(interval);
    QObject::connect(&timer, &QTimer::timeout, view, [view] {
        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(bar->value() < bar->maximum() ? bar->value() + 1 : 0);
    });
    TickTimes ticks(&timer);
    const double cpuBefore = processSeconds();
    QElapsedTimer wall;
    wall.start();
    timer.start();
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &application,
                       &QCoreApplication::quit);
    QApplication::exec();
    const double cpu = processSeconds() - cpuBefore;
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;

    std::printf("deviations=");
    for (std::size_t i = 1; i < ticks.times.size(); ++i)
        std::printf("%s%.4f", i > 1 ? "," : "",
                    std::abs((ticks.times[i] - ticks.times[i - 1]) / 1000 - interval));
    std::printf("\ncpu_seconds=%.6f wall_seconds=%.6f\n", cpu, elapsed);
    return 0;
}
