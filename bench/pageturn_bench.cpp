// Times a page turn, Readpage(page) then RedrawMemo() as the arrow keys run them,
// at the start, the middle and the end of each book named on the command line:
//
//   folivex_pageturn_bench [--turns N] BOOK...
//
// Each position alternates between two neighbouring pages, so every turn
// reopens the file, reads a page and repaints the view. Events left pending by
// a turn (deferred layout, say) are processed before the next one; the
// "settled" columns include that work. The "read" columns time the file reading
// of a turn alone (open, size, read one page, close): the only part that could
// depend on where the page lies in the book.
//
// A second table, rows beginning "nav", times the moves a reader makes at the
// end of each book, each the way the user makes it: Right and Left as keys
// sent to the view, Page Down at the bottom of a page and Page Up at the top
// of the next (reading on across the page edge), and Go to through its
// command, the dialog answered "100%" and then the page before. Each move
// alternates with the one back, so every move turns a page.
#include "app/folxmain.h"
#include "bench/benchdialogs.h"
#include "document/paging.h"
#include "platform/fileio.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Turns {
    std::vector<double> turn;    // Readpage + RedrawMemo
    std::vector<double> settled; // the same plus the events it left pending
    qsizetype textBytes = 0;
};

Turns turnBetween(TForm1& form, qint32 first, qint32 second, int warmup, int count) {
    Turns result;
    for (int i = 0; i < warmup + count; ++i) {
        const qint32 page = (i % 2 == 0) ? first : second;
        const auto start = Clock::now();
        form.runCommand([&] {
            form.Readpage(page);
            form.RedrawMemo();
        });
        const auto turned = Clock::now();
        QCoreApplication::processEvents();
        const auto settled = Clock::now();
        if (i >= warmup) {
            result.turn.push_back(micros(turned - start));
            result.settled.push_back(micros(settled - start));
        }
    }
    result.textBytes = form.memo1->textLength();
    return result;
}

// The file reading of Readpage alone, for the same pages: of the file, or
// of the book inside an archive.
std::vector<double> readBetween(const OpenDocument& document, qint32 first, qint32 second,
                                int count) {
    const QString& path = document.path();
    std::vector<double> result;
    qint64 checksum = 0;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        const ReadOnlyFile file = document.bytes();
        const PageSpan span = pageSpan(i % 2 == 0 ? first : second, file.size());
        checksum += file.readAt(span.offset, span.length).size();
        result.push_back(micros(Clock::now() - start));
    }
    if (checksum == 0) std::fprintf(stderr, "no bytes read from %s\n", qPrintable(path));
    return result;
}

// Times moves to and fro between two pages, as turnBetween() times a turn:
// `move(true)` goes to page `there`, `move(false)` back to `back`. Besides
// the move and its pending events ("settled"), the time until the new page
// is laid out to its end ("laid out"): a page shown from its top is laid out
// by Qt in slices from the event loop over the next few milliseconds, while
// one shown at its end needs the whole layout at once.
struct MoveTimes {
    struct Times {
        std::vector<double> move, settled, laidOut;
    };
    Times there, back;
};

template <class Move>
MoveTimes timeMoves(TForm1& form, const RecordingDialogs& shown, qint32 back, qint32 there,
                    int warmup, int count, Move&& move) {
    MoveTimes result;
    for (int i = 0; i < 2 * (warmup + count); ++i) {
        const bool forth = i % 2 == 0;
        const auto start = Clock::now();
        move(forth);
        const auto moved = Clock::now();
        QCoreApplication::processEvents();
        const auto settled = Clock::now();
        form.memo1->document()->documentLayout()->documentSize(); // finishes the layout
        const auto laidOut = Clock::now();
        if (form.document.page() != (forth ? there : back) || !shown.shown.isEmpty())
            fail("a move did not go to its page", shown);
        if (i < 2 * warmup) continue;
        MoveTimes::Times& times = forth ? result.there : result.back;
        times.move.push_back(micros(moved - start));
        times.settled.push_back(micros(settled - start));
        times.laidOut.push_back(micros(laidOut - start));
    }
    return result;
}

void printMoves(const QString& book, const char* there, const char* back, const MoveTimes& t) {
    const auto row = [&](const char* move, const MoveTimes::Times& times) {
        std::printf("nav %-16s %-8s %-18s %10.1f %8.1f %12.1f %11.1f %12.1f %11.1f\n",
                    qPrintable(QFileInfo(book).fileName()), "end", move,
                    percentile(times.move, 0.5), percentile(times.move, 0.95),
                    percentile(times.settled, 0.5), percentile(times.settled, 0.95),
                    percentile(times.laidOut, 0.5), percentile(times.laidOut, 0.95));
    };
    row(there, t.there);
    row(back, t.back);
    std::fflush(stdout);
}

// Shows page `page`, as a turn does, before a series of moves.
void showPage(TForm1& form, qint32 page) {
    form.runCommand([&] {
        form.Readpage(page);
        form.RedrawMemo();
    });
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folivex"));

    int turns = 500;
    QStringList books;
    const QStringList arguments = application.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--turns") && i + 1 < arguments.size())
            turns = arguments[++i].toInt();
        else
            books << arguments[i];
    }
    if (books.isEmpty() || turns < 2) {
        std::fprintf(stderr, "usage: folivex_pageturn_bench [--turns N] BOOK...\n");
        return 2;
    }

    auto dialogs = std::make_unique<RecordingDialogs>();
    RecordingDialogs& shown = *dialogs;
    // No argument: the first paint leaves an untitled text, as a plain start does.
    TForm1 form1(QStringList(), QCoreApplication::applicationDirPath(), std::move(dialogs));
    showAndWaitForFirstPaint(form1, shown);

    // p99 came last, after the columns older builds print, so that
    // bench/compare.py reads both.
    std::printf("%-14s %11s %-8s %7s %6s %10s %8s %8s %12s %11s %9s %8s %8s\n", "book", "bytes",
                "position", "page", "view B", "median µs", "p95 µs", "max µs", "settled med",
                "settled p95", "read med", "read p95", "p99 µs");
    for (const QString& book : books) {
        form1.runCommand([&] { openAsBook(form1, book); });
        if (!shown.shown.isEmpty() || !form1.document.isBook())
            fail("the book did not open", shown);

        const qint64 size = form1.document.bytes().size();
        const qint32 pages = form1.document.pageCount();
        // An exact multiple of the page size ends with an empty page; the end
        // pair is the last two pages that hold bytes.
        const qint32 lastWithBytes = size % ReaderState::PageSize == 0 ? pages - 1 : pages;
        const struct {
            const char* name;
            qint32 first;
        } positions[] = {{"start", 1}, {"middle", pages / 2}, {"end", lastWithBytes - 1}};

        for (const auto& position : positions) {
            const Turns t = turnBetween(form1, position.first, position.first + 1, 20, turns);
            if (!shown.shown.isEmpty()) fail("a page turn failed", shown);
            const std::vector<double> reads =
                readBetween(form1.document, position.first, position.first + 1, turns);
            std::printf(
                "%-14s %11lld %-8s %7d %6lld %10.1f %8.1f %8.1f %12.1f %11.1f %9.1f %8.1f %8.1f\n",
                qPrintable(QFileInfo(book).fileName()), static_cast<long long>(size), position.name,
                position.first, static_cast<long long>(t.textBytes), percentile(t.turn, 0.5),
                percentile(t.turn, 0.95), *std::max_element(t.turn.begin(), t.turn.end()),
                percentile(t.settled, 0.5), percentile(t.settled, 0.95), percentile(reads, 0.5),
                percentile(reads, 0.95), percentile(t.turn, 0.99));
            std::fflush(stdout);
        }
    }

    std::printf("\n%-20s %-8s %-18s %10s %8s %12s %11s %12s %11s\n", "nav book", "position", "move",
                "median µs", "p95 µs", "settled med", "settled p95", "laid out med",
                "laid out p95");
    for (const QString& book : books) {
        form1.runCommand([&] { openAsBook(form1, book); });
        if (!shown.shown.isEmpty() || !form1.document.isBook())
            fail("the book did not open", shown);
        const qint64 size = form1.document.bytes().size();
        const qint32 last = size % ReaderState::PageSize == 0 ? form1.document.pageCount() - 1
                                                              : form1.document.pageCount();
        MemoView& view = *form1.memo1;

        showPage(form1, last - 1);
        printMoves(book, "Right", "Left",
                   timeMoves(form1, shown, last - 1, last, 20, turns, [&](bool forth) {
                       view.sendKeyDown(forth ? Qt::Key_Right : Qt::Key_Left);
                   }));

        // Page Down at the bottom of a page shows the next from its top; Page
        // Up there shows this one again at its end, at the bottom.
        showPage(form1, last - 1);
        view.showEnd();
        printMoves(book, "PageDown-at-bottom", "PageUp-at-top",
                   timeMoves(form1, shown, last - 1, last, 20, turns, [&](bool forth) {
                       view.sendKeyDown(forth ? Qt::Key_PageDown : Qt::Key_PageUp);
                   }));

        showPage(form1, last - 1);
        const QString pageBefore = QString::number(last - 1);
        printMoves(book, "GoTo-100%", "GoTo-page",
                   timeMoves(form1, shown, last - 1, last, 20, turns, [&](bool forth) {
                       shown.goToAnswer = forth ? QStringLiteral("100%") : pageBefore;
                       form1.GoTo1->trigger();
                   }));
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS: %.1f MiB over %d timed turns per position\n", usage.ru_maxrss / 1024.0,
                turns);
    return 0;
}
