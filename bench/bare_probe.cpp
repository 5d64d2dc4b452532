// What any Qt Widgets program pays before its first paint: a QApplication and
// a QMainWindow of the reader's size with a menu bar, a text edit and a
// status bar, shown and painted, nothing of ours. It reports as
// startup_probe does:
//
//   first_page_ns=<CLOCK_MONOTONIC> maxrss_kib=<ru_maxrss> mode=bare pages=0 text_bytes=0
//
// bench/compare.py starts it beside the reader's probe, so that the
// difference is what our own code adds to a start.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

// Notes its first paint, as the reader's window handles its command line in
// its first paint.
class Window : public QMainWindow {
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        painted = true;
        QMainWindow::paintEvent(event);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folivex"));

    Window window;
    window.resize(638, 460);
    window.menuBar()->addMenu(QStringLiteral("&Файл"));
    auto* view = new QTextEdit(&window);
    window.setCentralWidget(view);
    window.statusBar()->showMessage(QStringLiteral("БЛОКНОТ"));
    window.show();

    // As the reader's probe: once the window has painted, paint the view
    // and take the time.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window.painted) return;
        poll.stop();
        view->viewport()->repaint();
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("first_page_ns=%lld maxrss_kib=%ld mode=bare pages=0 text_bytes=0\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                    usage.ru_maxrss);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    poll.start();
    return application.exec();
}
