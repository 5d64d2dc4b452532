// Times the auto-scroll tick on the real window, with a book made up here
// (Russian text in code page 866, CR LF line ends):
//
//   folivex_tick_bench [--samples N]
//       CPU time of the GUI thread per one-pixel tick, per realigning tick and
//       per automatic page turn, each alone ("tick") and with the painting it
//       leaves for the event loop ("+paint"). The one-pixel tick is timed on
//       texts of 4 KiB, one 16 KiB page, 60 KB and (after the page turns)
//       65535 empty lines, at their start, middle and end, to show it does
//       not grow with the text.
//   folivex_tick_bench --run SECONDS [--interval MS]
//       Runs the event loop for SECONDS with auto-scroll off, then for SECONDS
//       with auto-scroll on the real timer (multi-page on), and prints the
//       process's CPU time (getrusage: user + system) against the wall time.
//   folivex_tick_bench --jitter SECONDS [--interval MS]
//       Auto-scroll on the real timer beside a bare Qt timer that scrolls a
//       read-only QTextEdit of the same size, text and font by a pixel a
//       tick at the same interval (folivex_bare_scroll, a process of its
//       own), in turns of 3 s, SECONDS of each in all; auto-scroll reads
//       on from where its last turn stopped. Prints for both how far each
//       tick came from its interval after the one before (median and p99,
//       ms; the time a tick's timer event is delivered) and the process's
//       CPU time as a share of one core.
//
// For instruction counts run the first form under callgrind, collecting only
// inside the three functions that do one timed tick each:
//
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*oneMove*' \
//       --toggle-collect='*oneRealign*' --toggle-collect='*oneTurn*' \
//       folivex_tick_bench --samples 300
//   callgrind_annotate --inclusive=yes callgrind.out.<pid> | grep -E 'oneMove|oneRealign|oneTurn'
//
// and divide each function's instructions by the number of its ticks, which
// the benchmark prints.
#include "app/folxmain.h"
#include "autoscroll/intervaltimer.h"
#include "bench/benchdialogs.h"
#include "bench/benchtiming.h"
#include "platform/codepages.h"
#include "tests/support/opening.h"
#include "widgets/memoview.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {

double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Lines of a novel's length, some short, some wrapping in the window.
QByteArray russianText(qsizetype size) {
    return encode(russianProse(size, false), CodePage::Dos866);
}

struct Samples {
    std::vector<double> tick;  // AStimerTimer alone
    std::vector<double> total; // and the events it left pending
};

// One tick as the timer runs it, then the event loop's turn before the next
// tick: the picture is painted and put on the screen.
void timedTick(TForm1& form, Samples& samples) {
    const double start = threadMicros();
    form.AStimerTimer();
    const double ticked = threadMicros();
    QCoreApplication::processEvents();
    const double settled = threadMicros();
    samples.tick.push_back(ticked - start);
    samples.total.push_back(settled - start);
}

// A name for callgrind for each kind of tick, and a count of its calls, warm-up
// included; noipa keeps the compiler from folding the three into one.
int moveCalls = 0;
int realignCalls = 0;
int turnCalls = 0;
__attribute__((noipa)) void oneMove(TForm1& form, Samples& samples) {
    ++moveCalls;
    timedTick(form, samples);
}
__attribute__((noipa)) void oneRealign(TForm1& form, Samples& samples) {
    ++realignCalls;
    timedTick(form, samples);
}
__attribute__((noipa)) void oneTurn(TForm1& form, Samples& samples) {
    ++turnCalls;
    timedTick(form, samples);
}

void scrollToLine(TForm1& form, qint32 line) {
    form.memo1->verticalScrollBar()->setValue(line * form.memo1->linePitch());
    form.RedrawMemo();
    QCoreApplication::processEvents();
}

bool atEnd(TForm1& form) {
    return form.memo1->scrollPos() + form.state.LinesPerScreen - 1 >= form.memo1->scrollMax();
}

// Ticks of a view that keeps scrolling from `line`, split by what they did.
void scrollTicks(TForm1& form, qint32 line, int count, Samples& moves, Samples& realigns) {
    scrollToLine(form, line);
    for (int i = 0; i < count; ++i) {
        if (atEnd(form) || form.memo1->scrollPos() > line + 40) scrollToLine(form, line);
        if (form.state.ScrollPixel + 1 >= form.state.LineHeight)
            oneRealign(form, realigns);
        else
            oneMove(form, moves);
    }
}

void printRow(const char* what, const char* where, qsizetype bytes, const Samples& s) {
    std::printf("%-10s %-7s %7lld %6zu %9.1f %8.1f %11.1f %10.1f\n", what, where,
                static_cast<long long>(bytes), s.tick.size(), percentile(s.tick, 0.5),
                percentile(s.tick, 0.95), percentile(s.total, 0.5), percentile(s.total, 0.95));
    std::fflush(stdout);
}

void openBook(TForm1& form, const QString& path) {
    form.runCommand([&] {
        form.Readfile(requestIn(path, true, TextEncoding::Dos866));
        form.DetectFontHeight();
        form.RedrawMemo();
    });
}

void timeTicks(TForm1& form, const RecordingDialogs& shown, int samples) {
    std::printf("CPU time of the GUI thread, µs (tick: AStimerTimer alone; "
                "+paint: with the events it leaves pending)\n");
    std::printf("%-10s %-7s %7s %6s %9s %8s %11s %10s\n", "kind", "where", "text B", "ticks",
                "tick med", "tick p95", "+paint med", "+paint p95");
    form.AStimer->setInterval(0); // enabled, but the benchmark runs the ticks
    form.AutoScrollClick();

    settle();
    Samples warmMoves, warmRealigns;
    scrollTicks(form, 0, 200, warmMoves, warmRealigns);

    const QByteArray texts[] = {russianText(4096), russianText(16384), russianText(60000)};
    for (const QByteArray& text : texts) {
        const qsizetype bytes = text.size();
        form.memo1->setText(decodeText(text, TextEncoding::Dos866));
        form.memo1->setSelStart(form.memo1->textLength());
        settle();
        const qint32 last = std::max(0, form.memo1->scrollMax() - form.state.LinesPerScreen);
        const struct {
            const char* name;
            qint32 line;
        } positions[] = {{"start", 0}, {"middle", last / 2}, {"end", std::max(0, last - 41)}};
        if (last < 41) fail("the text is too short to scroll through", shown);
        Samples allRealigns;
        for (const auto& position : positions) {
            Samples moves;
            scrollTicks(form, position.line, samples, moves, allRealigns);
            printRow("move", position.name, bytes, moves);
        }
        printRow("realign", "all", bytes, allRealigns);
    }

    // Automatic page turns: the view stands at the end of a page and the end
    // wait is over, so the tick sends the right arrow.
    form.multipageScrollClick();
    Samples turns, warmTurns;
    for (int i = 0; i < samples / 4 + 10; ++i) {
        if (form.document.page() >= form.document.pageCount()) {
            form.runCommand([&] { form.Readpage(1); });
        }
        scrollToLine(form, form.memo1->scrollMax());
        form.state.EndPause = 0;
        form.state.StartPause = 0;
        const qint32 page = form.document.page();
        Samples& into = i < 10 ? warmTurns : turns;
        oneTurn(form, into);
        if (form.document.page() != page + 1) fail("the page was not turned", shown);
    }
    printRow("page turn", "-", ReaderState::PageSize, turns);

    // After the turns, so that the heap this text leaves does not weigh on
    // them: the most lines a notepad load gives, 65535 lone LFs, 65536 empty
    // lines.
    {
        const QByteArray text(65535, '\n');
        form.memo1->setText(decodeText(text, TextEncoding::Dos866));
        form.memo1->setSelStart(form.memo1->textLength());
        settle();
        const qint32 last = std::max(0, form.memo1->scrollMax() - form.state.LinesPerScreen);
        Samples allRealigns;
        const struct {
            const char* name;
            qint32 line;
        } positions[] = {{"start", 0}, {"middle", last / 2}, {"end", std::max(0, last - 41)}};
        for (const auto& position : positions) {
            Samples moves;
            scrollTicks(form, position.line, samples, moves, allRealigns);
            printRow("move", position.name, text.size(), moves);
        }
        printRow("realign", "all", text.size(), allRealigns);
    }
    std::printf("calls, warm-up included: oneMove %d, oneRealign %d, oneTurn %d\n", moveCalls,
                realignCalls, turnCalls);
}

// The process's CPU time and the wall time of `seconds` of the event loop.
std::pair<double, double> runEventLoop(double seconds) {
    const double cpuBefore = processSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    return {processSeconds() - cpuBefore, double(wall.nsecsElapsed()) / 1e9};
}

void runOnTimer(TForm1& form, double seconds, quint32 interval) {
    form.memo1->setSelStart(form.memo1->textLength());
    const auto [idleCpu, idleWall] = runEventLoop(seconds);
    std::printf("idle, auto-scroll off, for %.1f s: %.3f s CPU (user + system) = %.2f%% of one "
                "core\n",
                idleWall, idleCpu, 100 * idleCpu / idleWall);

    form.multipageScrollClick();
    form.AStimer->setInterval(interval);
    form.AutoScrollClick();
    // The program ticks through the command table's connection; one made
    // here stands in for it where that is missing.
    QElapsedTimer probe;
    probe.start();
    while (probe.elapsed() < 5 * qint64(interval))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    if (form.state.ScrollPixel == 0 && form.memo1->verticalScrollBar()->value() == 0) {
        QObject::connect(form.AStimer, &IntervalTimer::timeout, &form,
                         [&form] { form.runCommand([&form] { form.AStimerTimer(); }); });
        std::printf("(the timer was not connected to AStimerTimer; connected here)\n");
    }
    scrollToLine(form, 0);

    const qint32 firstPage = form.document.page();
    const auto [cpu, elapsed] = runEventLoop(seconds);
    std::printf("auto-scroll at %u ms for %.1f s: %.3f s CPU (user + system) = %.2f%% of one "
                "core; page %d to %d, now at line %d\n",
                interval, elapsed, cpu, 100 * cpu / elapsed, firstPage, form.document.page(),
                form.memo1->scrollPos());
}

// The times at which the timer events of one QTimer are delivered.
class TickTimes : public QObject {
public:
    explicit TickTimes(QTimer* timer)
        : m_timer(timer) {
        qApp->installEventFilter(this);
    }
    std::vector<double> times; // µs
    bool recording = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (recording && watched == m_timer && event->type() == QEvent::Timer)
            times.push_back(wallMicros());
        return false;
    }

private:
    QTimer* m_timer;
};

struct TimerRun {
    std::vector<double> deviations; // ms
    double cpu = 0;
    double wall = 0;
};

// One turn of the bare Qt timer: folivex_bare_scroll beside this program,
// on the same text, font and window size.
void bareTurn(const TForm1& form, const QString& textFile, double seconds, quint32 interval,
              TimerRun& into) {
    QProcess bare;
    bare.start(QCoreApplication::applicationDirPath() + QStringLiteral("/folivex_bare_scroll"),
               {QString::number(seconds), QString::number(interval), textFile,
                form.memo1->font().toString(), QString::number(form.width()),
                QString::number(form.height())});
    if (!bare.waitForFinished(int(seconds * 1000) + 60000) || bare.exitCode() != 0) {
        std::fprintf(stderr, "folivex_bare_scroll failed: %s\n",
                     bare.readAllStandardError().constData());
        std::exit(1);
    }
    for (const QByteArray& line : bare.readAllStandardOutput().split('\n')) {
        if (line.startsWith("deviations=")) {
            for (const QByteArray& value : line.mid(11).split(','))
                if (!value.isEmpty()) into.deviations.push_back(value.toDouble());
        } else if (line.startsWith("cpu_seconds=")) {
            const QList<QByteArray> fields = line.split(' ');
            into.cpu += fields[0].mid(12).toDouble();
            into.wall += fields[1].mid(13).toDouble();
        }
    }
}

// One turn of auto-scroll on its own timer.
void ourTurn(TForm1& form, TickTimes& ticks, double seconds, quint32 interval, TimerRun& into) {
    ticks.times.clear();
    ticks.recording = true;
    form.AutoScrollClick();
    const auto [cpu, wall] = runEventLoop(seconds);
    form.AutoScrollClick();
    ticks.recording = false;
    for (std::size_t i = 1; i < ticks.times.size(); ++i)
        into.deviations.push_back(
            std::abs((ticks.times[i] - ticks.times[i - 1]) / 1000 - interval));
    into.cpu += cpu;
    into.wall += wall;
}

void runJitter(TForm1& form, const QString& folder, double seconds, quint32 interval) {
    auto* ours = form.AStimer->findChild<QTimer*>();
    if (!ours) {
        std::fprintf(stderr, "the auto-scroll timer was not found\n");
        std::exit(1);
    }
    const QString textFile = folder + QStringLiteral("/page.txt");
    QFile text(textFile);
    if (!text.open(QIODevice::WriteOnly) || text.write(form.memo1->text().toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(textFile));
        std::exit(1);
    }
    text.close();
    TickTimes ticks(ours);
    form.multipageScrollClick();
    form.AStimer->setInterval(interval);
    scrollToLine(form, 0);

    // Turns of 3 s, in the order ours, bare, bare, ours, ours, bare ...
    const int turns = std::max(2, int(seconds / 3));
    const double each = seconds / turns;
    TimerRun bare, own;
    for (int turn = 0; turn < 2 * turns; ++turn) {
        if ((turn % 2 == 0) == (turn / 2 % 2 == 0))
            ourTurn(form, ticks, each, interval, own);
        else
            bareTurn(form, textFile, each, interval, bare);
    }
    std::printf("ticks at %u ms, %d turns of %.1f s each; deviation from the interval in ms\n",
                interval, turns, each);
    std::printf("%-12s %6s %9s %9s %9s %8s\n", "timer", "ticks", "dev med", "dev p99", "dev max",
                "CPU %");
    for (const auto& [name, run] : {std::pair{"bare Qt", &bare}, std::pair{"auto-scroll", &own}}) {
        std::printf("%-12s %6zu %9.3f %9.3f %9.3f %8.3f\n", name, run->deviations.size(),
                    percentile(run->deviations, 0.5), percentile(run->deviations, 0.99),
                    *std::max_element(run->deviations.begin(), run->deviations.end()),
                    100 * run->cpu / run->wall);
    }
    std::printf("auto-scroll/bare: p99 %.3f, CPU %.3f; page %d of %d\n",
                percentile(own.deviations, 0.99) / percentile(bare.deviations, 0.99),
                (own.cpu / own.wall) / (bare.cpu / bare.wall), form.document.page(),
                form.document.pageCount());
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folivex"));

    int samples = 2000;
    double runSeconds = 0;
    double jitterSeconds = 0;
    quint32 interval = 50;
    const QStringList arguments = application.arguments().mid(1);
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--samples"))
            samples = arguments[i + 1].toInt();
        else if (arguments[i] == QLatin1String("--run"))
            runSeconds = arguments[i + 1].toDouble();
        else if (arguments[i] == QLatin1String("--jitter"))
            jitterSeconds = arguments[i + 1].toDouble();
        else if (arguments[i] == QLatin1String("--interval"))
            interval = arguments[i + 1].toUInt();
    }
    if (samples < 10 || arguments.size() % 2 != 0) {
        std::fprintf(stderr, "usage: folivex_tick_bench [--samples N] | --run SECONDS "
                             "[--interval MS] | --jitter SECONDS [--interval MS]\n");
        return 2;
    }

    QTemporaryDir folder;
    const QString bookPath = folder.filePath(QStringLiteral("book.txt"));
    QFile book(bookPath);
    const QByteArray bytes = russianText(12 * ReaderState::PageSize + 5000);
    if (!book.open(QIODevice::WriteOnly) || book.write(bytes) != bytes.size()) return 1;
    book.close();

    auto dialogs = std::make_unique<RecordingDialogs>();
    const RecordingDialogs& shown = *dialogs;
    TForm1 form1(QStringList(), QCoreApplication::applicationDirPath(), std::move(dialogs));
    showAndWaitForFirstPaint(form1, shown);
    openBook(form1, bookPath);
    if (!shown.shown.isEmpty() || form1.document.pageCount() != 13)
        fail("the book did not open", shown);
    std::printf("view %dx%d, line pitch %d px, %d lines per screen, platform %s\n",
                form1.memo1->viewport()->width(), form1.memo1->viewport()->height(),
                form1.state.LineHeight, form1.state.LinesPerScreen,
                qPrintable(QGuiApplication::platformName()));

    if (jitterSeconds > 0)
        runJitter(form1, folder.path(), jitterSeconds, interval);
    else if (runSeconds > 0)
        runOnTimer(form1, runSeconds, interval);
    else
        timeTicks(form1, shown, samples);
    if (!shown.shown.isEmpty()) fail("a command failed", shown);
    return 0;
}
