// Times Find Next through a whole book: from page 1 to the page of the only
// hit, near the book's end, with the window's own pace (steps between its
// events) and, beside it, the search of the core alone.
//
//   folivex_booksearch_bench [--runs N] [--ignore-case] WORD BOOK...
//
// WORD is searched as typed into the find dialog (match case on, or off
// with --ignore-case; down);
// each BOOK opens as a book in the encoding detection gives it. A run that
// does not end on a hit at the book's last pages fails the benchmark. Each
// row: the book, its bytes, the runs, then "|" the window's median, min and
// max in milliseconds, from the press to the hit shown selected on its page
// "|" the median of a page turn to that page alone (Readpage and
// RedrawMemo), which the window's time includes "|" the core's median in
// milliseconds, the search alone "|" the window's median throughput in GB/s
// (the book's bytes over its median).
#include "app/folxmain.h"
#include "bench/benchdialogs.h"
#include "editing/booksearch.h"
#include "widgets/finddialog.h"

#include <QApplication>
#include <QFileInfo>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// One press of Find Next on page 1, to the end of the search it starts.
double findFromPageOne(TForm1& form, const RecordingDialogs& shown) {
    form.runCommand([&] { form.Readpage(1); });
    form.FindDialog1Close();
    const auto start = Clock::now();
    form.runCommand([&] { form.FindDialog1Find(); });
    while (form.bookSearchRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double taken = millis(Clock::now() - start);
    if (!shown.shown.isEmpty()) fail("the search did not find the word", shown);
    return taken;
}

// A page turn to the page shown, as the arrow keys make one.
double turnToShownPage(TForm1& form) {
    const auto start = Clock::now();
    form.runCommand([&] {
        form.Readpage(form.document.page());
        form.RedrawMemo();
    });
    return millis(Clock::now() - start);
}

// The core's search alone over the same pages.
double coreSearch(const TForm1& form, const QString& path, const QString& word, MatchRules rules,
                  qint32& page) {
    const auto start = Clock::now();
    BookSearch search(
        ReadOnlyFile(path),
        BookSearchRequest{form.document.format().read(), form.document.format().crLfPages,
                          searchText(word, form.document.format().read().encoding).text, rules,
                          true, 2});
    while (search.advance(1 << 20)) {
    }
    const double taken = millis(Clock::now() - start);
    page = search.hit() ? search.hit()->page : 0;
    return taken;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folivex"));

    int runs = 5;
    bool matchCase = true;
    QStringList rest;
    const QStringList arguments = application.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--runs") && i + 1 < arguments.size())
            runs = arguments[++i].toInt();
        else if (arguments[i] == QLatin1String("--ignore-case"))
            matchCase = false;
        else
            rest << arguments[i];
    }
    if (rest.size() < 2 || runs < 1) {
        std::fprintf(stderr,
                     "usage: folivex_booksearch_bench [--runs N] [--ignore-case] WORD BOOK...\n");
        return 2;
    }
    const QString word = rest.takeFirst();

    auto dialogs = std::make_unique<RecordingDialogs>();
    const RecordingDialogs& shown = *dialogs;
    TForm1 form1(QStringList(), QCoreApplication::applicationDirPath(), std::move(dialogs));
    showAndWaitForFirstPaint(form1, shown);
    form1.FindDialog1->setFindText(word);
    form1.FindDialog1->setOptions(FindOptions{true, matchCase, false});

    std::printf("%-18s %11s %4s | %9s %9s %9s | %9s | %9s | %8s\n", "book", "bytes", "runs",
                "median ms", "min ms", "max ms", "turn ms", "core ms", "GB/s");
    for (const QString& book : rest) {
        form1.runCommand([&] { openAsBook(form1, book); });
        if (!shown.shown.isEmpty() || !form1.document.isBook())
            fail("the book did not open", shown);
        const qint64 size = QFileInfo(book).size();
        // The hit lies on one of the last two pages (an exact multiple of the
        // page size ends with an empty one).
        const qint32 lastPages = form1.document.pageCount() - 1;

        std::vector<double> window;
        std::vector<double> turns;
        std::vector<double> core;
        for (int run = 0; run < runs; ++run) {
            window.push_back(findFromPageOne(form1, shown));
            if (form1.document.page() < lastPages) fail("the hit is not on the last page", shown);
            turns.push_back(turnToShownPage(form1));
            qint32 page = 0;
            core.push_back(coreSearch(form1, book, word, MatchRules{matchCase, false}, page));
            if (page < lastPages) fail("the core found no hit on the last page", shown);
        }
        const double median = percentile(window, 0.5);
        std::printf("%-18s %11lld %4d | %9.2f %9.2f %9.2f | %9.2f | %9.2f | %8.2f\n",
                    qPrintable(QFileInfo(book).fileName()), static_cast<long long>(size), runs,
                    median, *std::min_element(window.begin(), window.end()),
                    *std::max_element(window.begin(), window.end()), percentile(turns, 0.5),
                    percentile(core, 0.5), double(size) / median / 1e6);
        std::fflush(stdout);
    }
    return 0;
}
