// The reading look's cost on the real window, side by side in one run, with
// a book of Russian prose made up here (UTF-8, 16 KiB pages):
//
//   folivex_look_bench [--samples N]
//       page turn   Readpage between two pages with the view painted, with the
//                   plain look, and with spacing 1.5, an indent, margins and a
//                   column of 60 characters left-aligned and justified: median
//                   and p99 of the wall time, and justified against left.
//       re-lay      a change as the dialog makes it (applyLook with spacing
//                   1.0 and 1.1 in turn, or left and justified in turn) on a
//                   16 KiB page, painted: median, p99 and maximum.
//       tick        the one-pixel auto-scroll tick (AStimerTimer and the
//                   paint it leaves) with either look: median and p99 of the
//                   GUI thread's CPU time, and the jitter p99 / median.
//
//       hyphens     the hyphenation places of a 16 KiB page (HyphenPlaces::in)
//                   whose words were never seen, and the same page again,
//                   its words known: median wall time.
//
// The justified look is hyphenated (display hyphens at the hyphenation
// points of the words); the benchmark checks that its pages show some.
#include "app/folxmain.h"
#include "autoscroll/intervaltimer.h"
#include "bench/benchdialogs.h"
#include "bench/benchtiming.h"
#include "document/hyphenation.h"
#include "tests/support/opening.h"
#include "widgets/memoview.h"

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>
#include <vector>

namespace {

ReadingLook justifiedLook() {
    ReadingLook look;
    look.lineSpacing = 15;
    look.marginSides = 10;
    look.marginTopBottom = 5;
    look.columnChars = 60;
    look.firstLineIndent = 7;
    look.alignment = LookAlignment::Justified;
    return look;
}

struct Row {
    std::vector<double> samples;
    double median() const { return percentile(samples, 0.5); }
    double p99() const { return percentile(samples, 0.99); }
    double max() const { return percentile(samples, 1.0); }
};

Row pageTurns(TForm1& form, int samples) {
    Row row;
    for (int i = 0; i < samples + 10; ++i) {
        const qint32 page = i % 2 == 0 ? 2 : 1;
        const double start = wallMicros();
        form.runCommand([&] { form.Readpage(page); });
        finishPending(form.memo1, true);
        if (i >= 10) row.samples.push_back(wallMicros() - start);
    }
    return row;
}

Row relays(TForm1& form, int samples, ReadingLook a, ReadingLook b) {
    Row row;
    for (int i = 0; i < samples + 5; ++i) {
        const double start = wallMicros();
        form.applyLook(i % 2 == 0 ? b : a);
        finishPending(form.memo1, true);
        if (i >= 5) row.samples.push_back(wallMicros() - start);
    }
    form.applyLook(a);
    return row;
}

Row ticks(TForm1& form, int samples) {
    Row row;
    form.memo1->verticalScrollBar()->setValue(0);
    form.RedrawMemo();
    settle();
    for (int i = 0; i < samples + 50; ++i) {
        if (form.memo1->scrollPos() + form.state.LinesPerScreen >= form.memo1->scrollMax()) {
            form.memo1->verticalScrollBar()->setValue(0);
            form.RedrawMemo();
        }
        const double start = threadMicros();
        form.AStimerTimer();
        QCoreApplication::processEvents();
        if (i >= 50) row.samples.push_back(threadMicros() - start);
    }
    return row;
}

void print(const char* what, const char* look, const Row& row) {
    std::printf("%-10s %-10s %6zu %10.1f %10.1f %10.1f %8.2f\n", what, look, row.samples.size(),
                row.median(), row.p99(), row.max(), row.p99() / row.median());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folivex"));
    int samples = 200;
    const QStringList arguments = application.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--samples") && i + 1 < arguments.size())
            samples = arguments[++i].toInt();
    }

    QTemporaryDir files;
    const QString book = files.filePath(QStringLiteral("book.txt"));
    QFile out(book);
    if (!out.open(QIODevice::WriteOnly)) return 1;
    out.write(russianProse(6 * 16384, true).toUtf8());
    out.close();

    auto owned = std::make_unique<RecordingDialogs>();
    RecordingDialogs& shown = *owned;
    TForm1 form(QStringList(), QCoreApplication::applicationDirPath(), std::move(owned));
    form.setStorePath(files.filePath(QStringLiteral("config/folivex/registry.reg")));
    form.resize(1000, 750);
    showAndWaitForFirstPaint(form, shown);
    form.runCommand([&] { form.Readfile(requestIn(book, true, TextEncoding::Utf8)); });
    if (!shown.shown.isEmpty() || !form.document.isBook()) fail("the book did not open", shown);
    settle();

    std::printf("wall µs for page turns and re-lays, CPU µs of the GUI thread for ticks\n");
    std::printf("%-10s %-10s %6s %10s %10s %10s %8s\n", "what", "look", "n", "median", "p99", "max",
                "p99/med");
    const ReadingLook plain;
    const ReadingLook justified = justifiedLook();
    ReadingLook left = justified;
    left.alignment = LookAlignment::Left;
    // Side by side: the three looks' turns in alternating blocks, so a busy
    // moment of the machine falls on each.
    const ReadingLook* const looks[] = {&plain, &left, &justified};
    Row turns[3];
    for (int block = 0; block < 4; ++block) {
        for (int look = 0; look < 3; ++look) {
            form.applyLook(*looks[look]);
            const Row some = pageTurns(form, samples / 4);
            turns[look].samples.insert(turns[look].samples.end(), some.samples.begin(),
                                       some.samples.end());
        }
    }
    form.applyLook(justified);
    if (!form.memo1->document()->toRawText().contains(QChar(0x00AD)))
        fail("the justified page shows no hyphens", shown);
    print("page turn", "plain", turns[0]);
    print("page turn", "left", turns[1]);
    print("page turn", "justified", turns[2]);
    std::printf("page turn justified / left (same margins, column, spacing): median %.2f, p99 "
                "%.2f\n",
                turns[2].median() / turns[1].median(), turns[2].p99() / turns[1].p99());

    form.runCommand([&] { form.Readpage(2); });
    ReadingLook spaced = justified;
    spaced.lineSpacing = 16;
    print("re-lay", "spacing", relays(form, samples, justified, spaced));
    print("re-lay", "alignment", relays(form, samples, justified, left));

    form.AStimer->setInterval(0); // enabled, but the benchmark runs the ticks
    form.AutoScrollClick();
    form.applyLook(plain);
    const Row plainTicks = ticks(form, samples * 5);
    form.applyLook(justified);
    const Row justifiedTicks = ticks(form, samples * 5);
    print("tick", "plain", plainTicks);
    print("tick", "justified", justifiedTicks);
    std::printf("tick jitter (p99/median) justified / plain: %.2f\n",
                (justifiedTicks.p99() / justifiedTicks.median()) /
                    (plainTicks.p99() / plainTicks.median()));

    // Words made of Russian syllables, none of them seen before.
    const Hyphenator hyphenator(hyphenDictionaryPath(HyphenLanguage::Russian));
    if (hyphenator.isValid()) {
        static const char16_t* const syllables[] = {u"ка",  u"ро", u"ви",  u"ст", u"ле",  u"но",
                                                    u"пра", u"ду", u"мы",  u"зе", u"тор", u"ль",
                                                    u"ше",  u"гу", u"бре", u"ой", u"ча",  u"ми"};
        QRandomGenerator random(20270104);
        Row unseen;
        Row known;
        for (int i = 0; i < 20; ++i) {
            QString page;
            while (page.size() < 16384 / 2) {
                const int count = 1 + random.bounded(5);
                for (int s = 0; s < count; ++s)
                    page += QString::fromUtf16(syllables[random.bounded(18)]);
                page += u' ';
            }
            HyphenPlaces places(hyphenator);
            double start = wallMicros();
            const size_t found = places.in(page).size();
            unseen.samples.push_back(wallMicros() - start);
            start = wallMicros();
            if (places.in(page).size() != found) fail("the places changed", shown);
            known.samples.push_back(wallMicros() - start);
        }
        print("hyphens", "unseen", unseen);
        print("hyphens", "known", known);
    }
    if (!shown.shown.isEmpty()) fail("something went wrong", shown);
    return 0;
}
