// Lets multi-page auto-scroll run by itself through a book for a long time,
// at the fastest speed the scroll-speed dialog allows, on the real event loop
// and a real X server, and watches what a user would notice after hours:
//
//   folivex_soak_bench [--seconds N] BOOK
//
// Every turn is the engine's own (its right-arrow key at the end of a page);
// nothing else presses a key. The run fails when an error box comes up, when
// a turn does not go to the next page, when no page was turned at all, or
// when the memory in use (RSS) grows by 1 MiB or more, or the number of open
// descriptors grows at all, from the end of the first minute to the end.
// Each minute prints the page, the turns, the ticks, the RSS and the
// descriptors.
#include "app/folxmain.h"
#include "autoscroll/intervaltimer.h"
#include "autoscroll/options.h"
#include "bench/benchdialogs.h"
#include "widgets/memoview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

qint64 openDescriptors() {
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::NoDotAndDotDot | QDir::System)
        .size();
}

// Sees each right-arrow key the view receives, before the page keys act on
// it, with the page shown at that moment.
class TurnWatcher : public QObject {
public:
    explicit TurnWatcher(TForm1& form)
        : m_form(form) {
        form.memo1->installEventFilter(this);
    }
    std::vector<qint32> pagesTurnedFrom;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Right)
            pagesTurnedFrom.push_back(m_form.document.page());
        return false;
    }

private:
    TForm1& m_form;
};

struct Sample {
    int minute;
    qint32 page;
    size_t turns;
    qint64 ticks;
    qint64 rss;
    qint64 fds;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int seconds = 600;
    if (args.size() == 3 && args[0] == QLatin1String("--seconds")) {
        seconds = args[1].toInt();
        args = args.mid(2);
    }
    if (args.size() != 1 || seconds < 120) {
        std::fprintf(stderr, "usage: folivex_soak_bench [--seconds N, at least 120] BOOK\n");
        return 2;
    }

    auto owned = std::make_unique<RecordingDialogs>();
    RecordingDialogs& dialogs = *owned;
    TForm1 form({args[0]}, QDir::currentPath(), std::move(owned));
    showAndWaitForFirstPaint(form, dialogs);
    if (!form.document.isBook()) fail("the book did not open as a book", dialogs);

    // The dialog's slider at its fast end sets the shortest interval it offers.
    form.scrollSpeedDialog().TrackBar1->setValue(TForm3::TrackMax);
    if (!form.multipageScroll->isChecked()) form.multipageScroll->trigger();
    TurnWatcher turns(form);
    qint64 ticks = 0;
    QObject::connect(form.AStimer, &IntervalTimer::timeout, [&ticks] { ++ticks; });
    form.AutoScroll->click();
    if (!form.AStimer->isEnabled()) fail("auto-scroll did not start", dialogs);
    std::printf("book %s, %d pages, tick interval %u ms, %d s\n", qPrintable(args[0]),
                form.document.pageCount(), form.AStimer->interval(), seconds);
    std::printf("minute  page  turns     ticks   RSS KiB  fds\n");

    std::vector<Sample> samples;
    QElapsedTimer clock;
    clock.start();
    QTimer minute;
    minute.setTimerType(Qt::PreciseTimer);
    QObject::connect(&minute, &QTimer::timeout, [&] {
        const Sample sample{
            int(samples.size() + 1), form.document.page(), turns.pagesTurnedFrom.size(), ticks,
            residentBytes(),         openDescriptors()};
        samples.push_back(sample);
        std::printf("%6d %5d %6zu %9lld %9lld %4lld\n", sample.minute, sample.page, sample.turns,
                    sample.ticks, sample.rss / 1024, sample.fds);
        std::fflush(stdout);
        if (clock.elapsed() >= qint64(seconds) * 1000) app.quit();
    });
    minute.start(60 * 1000);
    app.exec();
    form.AutoScroll->click();

    bool ok = true;
    const auto failed = [&ok](const char* what) {
        std::printf("FAILED: %s\n", what);
        ok = false;
    };
    if (!dialogs.shown.isEmpty()) {
        failed("a box came up");
        for (const QString& line : dialogs.shown)
            std::printf("  %s\n", qPrintable(line));
    }
    if (turns.pagesTurnedFrom.empty()) failed("no page was turned");
    for (size_t i = 0; i < turns.pagesTurnedFrom.size(); ++i) {
        if (turns.pagesTurnedFrom[i] != qint32(i + 1)) {
            failed("a turn did not start from the page after the one before");
            break;
        }
    }
    if (form.document.page() != qint32(turns.pagesTurnedFrom.size() + 1))
        failed("the page shown is not the one after the last turn");
    const Sample& first = samples.front();
    const Sample& last = samples.back();
    const qint64 growth = last.rss - first.rss;
    std::printf("from minute %d to minute %d: RSS %+lld KiB, descriptors %+lld, %zu turns; pages "
                "1 to %d shown\n",
                first.minute, last.minute, growth / 1024, last.fds - first.fds,
                last.turns - first.turns, form.document.page());
    if (growth >= 1024 * 1024) failed("RSS grew by 1 MiB or more");
    if (last.fds != first.fds) failed("the number of open descriptors changed");
    std::printf("%s\n", ok ? "PASSED" : "FAILED");
    return ok ? 0 : 1;
}
