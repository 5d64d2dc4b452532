// FB2 books beside text books, in one run: the streaming index of a large
// cp1251 FB2 (chapters, emphasis, notes, images) beside `xmllint --stream
// --noout` on the same file, the memory the index keeps, and page turns and
// Contents jumps in the window beside page turns of a cp1251 text book of
// the same text.
//
//   folivex_fb2_bench [--megabytes N] [--turns N]
//
// The books are written into a temporary folder first. xmllint is run when
// it is on the PATH.
#include "app/folxmain.h"
#include "bench/benchdialogs.h"
#include "bench/percentile.h"
#include "fb2/fb2index.h"
#include "fb2/fb2page.h"
#include "platform/textcodec.h"
#include "widgets/fb2pageview.h"
#include "widgets/memoview.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

long maxResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Books {
    QString fb2;
    QString text;
    qint64 fb2Bytes = 0;
};

// A book of `megabytes` MB: chapters of paragraphs with emphasis and note
// references, a notes body and a few images of 200 KB of base64 each.
Books writeBooks(const QTemporaryDir& dir, int megabytes) {
    const qint64 target = qint64(megabytes) * 1000 * 1000;
    QString body;
    QString text;
    QString notes;
    QByteArray image(150 * 1000, '\0');
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char((i * 7919) % 251);
    const QString base64 = QString::fromLatin1(image.toBase64(QByteArray::Base64Encoding));
    const int images = 8;
    const qint64 textTarget = target - images * base64.size();
    int chapter = 0;
    int note = 0;
    QByteArray fb2;
    QByteArray plain;
    const auto flush = [&] {
        fb2 += encodeText(body, TextEncoding::Win1251);
        plain += encodeText(text, TextEncoding::Win1251);
        body.clear();
        text.clear();
    };
    fb2 += "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
           "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
           "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info>";
    fb2 += encodeText(u"<author><first-name>Лев</first-name><last-name>Толстой</last-name>"
                      "</author><book-title>Большая книга</book-title>",
                      TextEncoding::Win1251);
    fb2 += "<coverpage><image l:href=\"#img0\"/></coverpage></title-info></description><body>";
    while (fb2.size() + plain.size() / 1 < textTarget * 2 && fb2.size() < textTarget) {
        ++chapter;
        body += QStringLiteral("<section><title><p>Глава %1</p></title>\n").arg(chapter);
        text += QStringLiteral("Глава %1\r\n\r\n").arg(chapter);
        for (int p = 0; p < 200; ++p) {
            const QString sentence =
                QStringLiteral("Он открыл книгу и прочёл: «Жили-были старик со старухой у самого "
                               "синего моря; жили они в ветхой землянке ровно тридцать лет и три "
                               "года». Глава %1, абзац %2.")
                    .arg(chapter)
                    .arg(p);
            QString marked = sentence;
            if (p % 10 == 0) {
                ++note;
                marked += QStringLiteral("<a l:href=\"#n%1\" type=\"note\">%1</a>").arg(note);
                notes += QStringLiteral("<section id=\"n%1\"><title><p>%1</p></title><p>Сноска "
                                        "номер %1.</p></section>\n")
                             .arg(note);
            }
            marked.replace(QStringLiteral("книгу"), QStringLiteral("<emphasis>книгу</emphasis>"));
            body += QStringLiteral("<p>") + marked + QStringLiteral("</p>\n");
            text += sentence + QStringLiteral("\r\n");
        }
        if (chapter % 50 == 0)
            body += QStringLiteral("<image l:href=\"#img%1\"/>").arg(chapter / 50 % images);
        body += QStringLiteral("</section>\n");
        flush();
    }
    fb2 += "</body><body name=\"notes\">";
    fb2 += encodeText(notes, TextEncoding::Win1251);
    fb2 += "</body>\n";
    for (int i = 0; i < images; ++i)
        fb2 += "<binary id=\"img" + QByteArray::number(i) + "\" content-type=\"image/jpeg\">" +
               base64.toLatin1() + "</binary>\n";
    fb2 += "</FictionBook>\n";

    Books books;
    books.fb2 = dir.filePath(QStringLiteral("big.fb2"));
    books.text = dir.filePath(QStringLiteral("big.txt"));
    books.fb2Bytes = fb2.size();
    for (const auto& [path, bytes] : {std::pair{books.fb2, fb2}, std::pair{books.text, plain}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
    }
    return books;
}

std::vector<double> turns(TForm1& form, qint32 first, qint32 second, int count) {
    std::vector<double> times;
    for (int i = 0; i < count + 10; ++i) {
        const auto start = Clock::now();
        form.runCommand([&] {
            form.Readpage(i % 2 == 0 ? first : second);
            form.RedrawMemo();
        });
        QCoreApplication::processEvents();
        if (i >= 10) times.push_back(micros(Clock::now() - start));
    }
    return times;
}

void printRow(const char* what, const std::vector<double>& times) {
    std::printf("%-34s %10.1f %10.1f\n", what, percentile(times, 0.5), percentile(times, 0.99));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    int megabytes = 50;
    int count = 200;
    const QStringList arguments = application.arguments().mid(1);
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--megabytes")) megabytes = arguments[i + 1].toInt();
        if (arguments[i] == QLatin1String("--turns")) count = arguments[i + 1].toInt();
    }
    QTemporaryDir dir;
    const Books books = writeBooks(dir, megabytes);
    std::printf("FB2 book: %.1f MB, text book: %.1f MB\n", books.fb2Bytes / 1e6,
                QFile(books.text).size() / 1e6);

    // The index, three times, the best kept: a streaming pass over the file.
    const long rssBefore = maxResidentKiB();
    double best = 1e30;
    qint32 pages = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const Fb2Index index = indexFb2File(books.fb2);
        best = std::min(best, timer.nsecsElapsed() / 1e9);
        pages = index.pageCount();
    }
    const long rssIndex = maxResidentKiB();
    std::printf("index: %.3f s, %.0f MB/s, %d pages, peak memory +%.1f MB\n", best,
                books.fb2Bytes / 1e6 / best, pages, (rssIndex - rssBefore) / 1024.0);
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        double lint = 1e30;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            QProcess::execute(xmllint,
                              {QStringLiteral("--stream"), QStringLiteral("--noout"), books.fb2});
            lint = std::min(lint, timer.nsecsElapsed() / 1e9);
        }
        std::printf("xmllint --stream --noout: %.3f s; our index at %.2f x its throughput\n", lint,
                    lint / best);
    }

    auto dialogs = std::make_unique<RecordingDialogs>();
    RecordingDialogs& shown = *dialogs;
    TForm1 form(QStringList(), QCoreApplication::applicationDirPath(), std::move(dialogs));
    form.setStorePath(dir.filePath(QStringLiteral("config/folivex/registry.reg")));
    showAndWaitForFirstPaint(form, shown);

    std::printf("%-34s %10s %10s\n", "", "median µs", "p99 µs");
    form.runCommand([&] { form.Readfile(form.requestFor(books.text, true)); });
    const qint32 textMiddle = form.document.pageCount() / 2;
    printRow("text book page turn (cp1251)", turns(form, textMiddle, textMiddle + 1, count));

    const auto openStart = Clock::now();
    form.runCommand([&] { form.Readfile(form.requestFor(books.fb2, true)); });
    std::printf("FB2 open to first page: %.0f ms\n", micros(Clock::now() - openStart) / 1000);
    // The first pages are there at once, the rest once the background has
    // indexed it: the turns are taken in the middle of the book, as for the
    // text book, and apart on the title page, with its cover image.
    const qint32 firstPages = form.document.pageCount();
    {
        // The window answers while the rest is indexed: the time between two
        // ticks of a 10 ms timer, the window's own events in between, until
        // a while after the index is complete (its end is taken in on the
        // window's thread too).
        std::vector<double> gaps;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            gaps.push_back(double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        sinceTick.start();
        ticker.start();
        while (!form.document.fb2()->complete)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QElapsedTimer after;
        after.start();
        while (after.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ticker.stop();
        std::printf("while indexing: %zu ticks of 10 ms, gap median %.1f ms, p99 %.1f ms, "
                    "longest %.1f ms\n",
                    gaps.size(), percentile(gaps, 0.5), percentile(gaps, 0.99),
                    gaps.empty() ? 0.0 : *std::max_element(gaps.begin(), gaps.end()));
    }
    std::printf("FB2 pages: %d at the first page, %d once indexed\n", firstPages,
                form.document.pageCount());
    const qint32 middle = form.document.pageCount() / 2;
    printRow("FB2 page turn", turns(form, middle, middle + 1, count));
    printRow("FB2 page turn, title page (cover)", turns(form, 1, 2, count));
    {
        // The page model alone, without the view.
        std::vector<double> builds;
        for (int i = 0; i < count; ++i) {
            const auto start = Clock::now();
            const Fb2Page page = form.document.readFb2Page(middle + i % 2);
            builds.push_back(micros(Clock::now() - start));
        }
        printRow("  of which the page model", builds);
        // The view's part: the page's plain text alone, and with its look.
        const Fb2Page page = form.document.readFb2Page(middle);
        const QString plain = page.plainText();
        std::vector<double> plainTimes;
        std::vector<double> styledTimes;
        for (int i = 0; i < count; ++i) {
            auto start = Clock::now();
            form.memo1->setText(plain);
            form.memo1->document()->documentLayout()->documentSize();
            plainTimes.push_back(micros(Clock::now() - start));
            start = Clock::now();
            showFb2Page(*form.memo1, page, [](const QString&) { return QByteArray(); });
            form.memo1->document()->documentLayout()->documentSize();
            styledTimes.push_back(micros(Clock::now() - start));
        }
        printRow("  the page's plain text, laid out", plainTimes);
        printRow("  the page with its look, laid out", styledTimes);
    }
    // A Contents or Go to jump: between two pages of chapters far apart
    // (the notes body, at the end, holds pages of many short sections).
    const qint32 far = std::max<qint32>(3, form.document.pageCount() * 9 / 10);
    printRow("FB2 jump (Contents, Go to)", turns(form, 2, far, count));
    printRow("FB2 page turn in the notes body",
             turns(form, form.document.pageCount() - 2, form.document.pageCount() - 1, count));
    std::printf("peak memory of the run: %.1f MB\n", maxResidentKiB() / 1024.0);
    return shown.shown.isEmpty() ? 0 : 1;
}
