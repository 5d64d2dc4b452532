// Times the bookmark commands on the real window at the end of a book named
// on the command line (the 8 GiB sparse book of fixtures.py):
//
//   folivex_bookmark_bench [--samples N] [--dir FOLDER] BOOK
//
// At the book's last page, and at the last page that holds text when the last
// one is empty (a size that is an exact multiple of the page size), with the
// caret near the end of the page's text:
//
// - F7: the registry bookmark stored there by F6, restored through the
//   action that F7, its tool bar button and its pop-up item trigger;
// - .zkl: "Открыть закладку ..." on the bookmark file that "Сохранить
//   закладку ..." wrote there, the Open dialog answered with its name;
// - F6 and "Сохранить закладку ..." themselves, for comparison.
//
// Before each restore the window shows page 1 again, untimed, so every
// restore reopens the book, reads the stored page and lays it out anew. The
// store and the bookmark file live in FOLDER (default: the system's
// temporary folder). Each command is timed alone ("call") and with what it
// leaves for later ("settled": the events pending after it, the rest of the
// layout and the paint of the view), on the wall clock and as CPU time of
// the GUI thread.
#include "app/folxmain.h"
#include "bench/benchdialogs.h"
#include "bench/benchtiming.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

void timed(TForm1& form, CommandSamples& samples, QAction* action) {
    timeCommand(
        samples, [&] { action->trigger(); }, [&] { finishPending(form.memo1, true); });
}

void printRow(const char* what, qint32 page, qsizetype position, const CommandSamples& s) {
    std::printf("%-8s %7d %5lld %5zu", what, page, static_cast<long long>(position),
                s.callWall.size());
    printTimes(s, 3);
}

// Shows `page` as the arrow keys do, with the caret at `position`.
void showPage(TForm1& form, qint32 page, qsizetype position) {
    form.runCommand([&] {
        form.Readpage(page);
        form.RedrawMemo();
    });
    form.memo1->setSelStart(position);
    finishPending(form.memo1, true);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folivex"));

    int samples = 200;
    QString folder = QDir::tempPath();
    QString book;
    const QStringList arguments = application.arguments().mid(1);
    bool usage = false;
    for (qsizetype i = 0; !usage && i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--samples") && i + 1 < arguments.size())
            samples = arguments[++i].toInt();
        else if (arguments[i] == QLatin1String("--dir") && i + 1 < arguments.size())
            folder = arguments[++i];
        else if (book.isEmpty())
            book = arguments[i];
        else
            usage = true;
    }
    if (usage || book.isEmpty() || samples < 10) {
        std::fprintf(stderr, "usage: folivex_bookmark_bench [--samples N] [--dir FOLDER] BOOK\n");
        return 2;
    }
    const int warmup = 10;

    QTemporaryDir files(folder + QStringLiteral("/folivex-bench-XXXXXX"));
    auto owned = std::make_unique<RecordingDialogs>();
    RecordingDialogs& dialogs = *owned;
    if (!files.isValid()) fail("no folder for the store and the bookmark file", dialogs);
    TForm1 form(QStringList(), QCoreApplication::applicationDirPath(), std::move(owned));
    form.setStorePath(files.filePath(QStringLiteral("config/folivex/registry.reg")));
    showAndWaitForFirstPaint(form, dialogs);

    // The book opens as the Open dialog opens it with its read-only box ticked.
    dialogs.openAnswer = QFileInfo(book).absoluteFilePath();
    form.OpenTXTDialog.readOnlyChecked = true;
    form.Load1->trigger();
    if (!dialogs.shown.isEmpty() || !form.document.isBook()) fail("the book did not open", dialogs);
    const qint32 pages = form.document.pageCount();
    const qint64 size = QFileInfo(book).size();

    MemoView* view = form.memo1;
    std::printf(
        "%s: %lld bytes, %d pages; view %dx%d, platform %s, store and bookmark file in %s\n",
        qPrintable(QFileInfo(book).fileName()), static_cast<long long>(size), pages,
        view->viewport()->width(), view->viewport()->height(),
        qPrintable(QGuiApplication::platformName()), qPrintable(files.path()));
    printTimesHeadings(QString::asprintf("%-8s %7s %5s %5s", "command", "page", "caret", "runs"),
                       QString::asprintf("%-8s %7s %5s %5s", "", "", "", ""));

    std::vector<qint32> ends{pages};
    if (size % ReaderState::PageSize == 0 && pages > 1) ends.push_back(pages - 1);
    const QString bookmarkFile = files.filePath(QStringLiteral("book.zkl"));
    for (const qint32 page : ends) {
        showPage(form, page, 0);
        // Near the end of the page's text: the restore scrolls it into view.
        const qsizetype position = std::max<qsizetype>(view->textLength() - 100, 0);
        view->setSelStart(position);

        CommandSamples warm, store, save, goTo, load;
        for (int i = 0; i < warmup + samples; ++i)
            timed(form, i < warmup ? warm : store, form.AddBookmark1);
        if (!form.StatusBar1->panelText(2).startsWith(QStringLiteral("записана реестровая")))
            fail("F6 did not store the bookmark", dialogs);
        dialogs.saveAnswer = bookmarkFile;
        for (int i = 0; i < warmup + samples; ++i)
            timed(form, i < warmup ? warm : save, form.bmSave);
        if (!form.StatusBar1->panelText(2).startsWith(QStringLiteral("записана файловая")))
            fail("the bookmark file was not written", dialogs);

        const auto restore = [&](CommandSamples& into, QAction* action, const QString& message,
                                 qsizetype caret) {
            for (int i = 0; i < warmup + samples; ++i) {
                showPage(form, 1, 0);
                timed(form, i < warmup ? warm : into, action);
                if (form.document.page() != page || view->selStart() != caret ||
                    !form.StatusBar1->panelText(2).startsWith(message))
                    fail("the restore did not come back to the stored place", dialogs);
            }
        };
        restore(goTo, form.GoToBookmark1, QStringLiteral("прочтена реестровая"), position);
        dialogs.openAnswer = bookmarkFile;
        // A bookmark file's restore leaves the caret after the stored character.
        restore(load, form.bmLoad, QStringLiteral("прочтена файловая"),
                std::min(position + 1, view->textLength()));

        printRow("F7", page, position, goTo);
        printRow(".zkl", page, position, load);
        printRow("F6", page, position, store);
        printRow("save", page, position, save);
    }
    std::printf("store: %lld bytes; bookmark file: %lld bytes\n",
                static_cast<long long>(QFileInfo(form.storePath()).size()),
                static_cast<long long>(QFileInfo(bookmarkFile).size()));

    if (!dialogs.shown.isEmpty()) fail("a command showed a box", dialogs);
    return 0;
}
