// Times what keeping the place in books adds, on the real window, with a
// store that holds 500 places (the most it keeps) and 500 encoding choices:
//
//   folivex_places_bench [--samples N] [--dir FOLDER]
//
// - close: FormClose as the window's close runs it, a book shown at page 300
//   with the caret moved: the place is written (a read of the store, then
//   one commit of the 500 values). Beside it the same close of an untitled
//   text, which keeps no place: the difference is what places add to
//   closing.
// - open: "Открыть ..." of that book from another one, which goes back to
//   its page (and keeps the other's place first), beside
//   the same open with "Запоминать место в книгах" off (page 1): what
//   finding the place and going to its page add to an open; and the store's
//   part of it alone, the place looked up.
// - recent: filling "Последние файлы" as it opens.
//
// The book (8 MiB of Russian text in code page 1251) and the store live in
// FOLDER (default: the system's temporary folder), which must be on the disk
// the real store would be on for the commit's flush to mean anything. Each
// command is timed alone ("call") and with what it leaves for later
// ("settled"), on the wall clock and as CPU time of the GUI thread.
#include "app/folxmain.h"
#include "bench/benchdialogs.h"
#include "bench/benchtiming.h"
#include "platform/codepages.h"
#include "platform/savefile.h"
#include "settings/readingplaces.h"
#include "store/registry.h"
#include "store/storekeys.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void printRow(const char* what, const CommandSamples& samples) {
    std::printf("%-26s %5zu", what, samples.callWall.size());
    printTimes(samples, 3);
}

// A store as a long-time reader's: every place taken, by paths of a usual
// length, and as many encoding choices.
void fillStore(const QString& store, const QString& folder) {
    TRegistry reg(store);
    for (const QString& key : {StoreKeys::ReadingPlaces, StoreKeys::EncodingChoices}) {
        if (!reg.OpenKey(key, true)) std::exit(1);
        for (int i = 1; i <= MaxReadingPlaces; ++i) {
            const QString path =
                QStringLiteral("%1/Библиотека/Автор %2/Книга номер %2.txt").arg(folder).arg(i);
            reg.WriteString(QString::number(i),
                            key == StoreKeys::ReadingPlaces
                                ? readingPlaceValue({path, true, i, i * 37, i * 31})
                                : QStringLiteral("cp1251|") + path);
        }
        reg.CloseKey();
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folivex"));

    int samples = 100;
    QString folder = QDir::tempPath();
    const QStringList arguments = application.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--samples") && i + 1 < arguments.size()) {
            samples = arguments[++i].toInt();
        } else if (arguments[i] == QLatin1String("--dir") && i + 1 < arguments.size()) {
            folder = arguments[++i];
        } else {
            std::fprintf(stderr, "usage: folivex_places_bench [--samples N] [--dir FOLDER]\n");
            return 2;
        }
    }
    const int warmup = 10;

    QTemporaryDir files(folder + QStringLiteral("/folivex-bench-XXXXXX"));
    auto owned = std::make_unique<RecordingDialogs>();
    RecordingDialogs& dialogs = *owned;
    if (!files.isValid()) fail("no folder for the store and the book", dialogs);
    const QString book = files.filePath(QStringLiteral("book.txt"));
    saveFileAtomically(book, encode(russianProse(8 << 20, false), CodePage::Win1251));
    const QString other = files.filePath(QStringLiteral("other.txt"));
    saveFileAtomically(other, encode(russianProse(1 << 20, false), CodePage::Win1251));
    const QString store = files.filePath(QStringLiteral("config/folivex/registry.reg"));
    fillStore(store, files.path());

    TForm1 form(QStringList(), QCoreApplication::applicationDirPath(), std::move(owned));
    form.setStorePath(store);
    showAndWaitForFirstPaint(form, dialogs);
    dialogs.openAnswer = book;
    form.OpenTXTDialog.readOnlyChecked = true;
    form.Load1->trigger();
    if (!dialogs.shown.isEmpty() || !form.document.isBook()) fail("the book did not open", dialogs);
    form.runCommand([&] { form.Readpage(300); });
    MemoView* view = form.memo1;
    std::printf("book: %lld bytes, %d pages, at page 300; store: %lld bytes (%d places, as "
                "many encodings); platform %s, in %s\n",
                static_cast<long long>(QFileInfo(book).size()), form.document.pageCount(),
                static_cast<long long>(QFileInfo(store).size()), MaxReadingPlaces,
                qPrintable(QGuiApplication::platformName()), qPrintable(files.path()));
    printTimesHeadings(QString::asprintf("%-26s %5s", "command", "runs"),
                       QString::asprintf("%-26s %5s", "", ""));

    const auto close = [&](CommandSamples& into, int i) {
        view->setSelStart(i * 7 % 8000);
        TForm1::CloseAction action = TForm1::CloseAction::Free;
        timeCommand(
            into, [&] { form.runCommand([&] { form.FormClose(&form, action); }); },
            [&] { finishPending(view, false); });
        if (action != TForm1::CloseAction::Free) fail("the close was refused", dialogs);
    };
    CommandSamples warm, closeBook, closeUntitled, openAtPlace, openPlacesOff, recent;
    for (int i = 0; i < warmup + samples; ++i)
        close(i < warmup ? warm : closeBook, i);
    {
        TRegistry reg(store);
        const std::optional<ReadingPlace> kept = storedReadingPlace(reg, book);
        if (!kept || kept->page != 300) fail("closing did not keep the place", dialogs);
    }

    // Each open leaves another book, whose place is kept first.
    const auto open = [&](CommandSamples& into, qint32 page) {
        dialogs.openAnswer = other;
        form.Load1->trigger();
        finishPending(view, true);
        dialogs.openAnswer = book;
        timeCommand(
            into, [&] { form.Load1->trigger(); }, [&] { finishPending(view, true); });
        if (form.document.page() != page || !dialogs.shown.isEmpty())
            fail("the book did not open at its place", dialogs);
    };
    for (int i = 0; i < warmup + samples; ++i)
        open(i < warmup ? warm : openAtPlace, 300);
    for (int i = 0; i < warmup + samples; ++i)
        timeCommand(
            i < warmup ? warm : recent, [&] { form.RecentFiles1Click(); }, [] {});
    if (form.RecentFiles1->actions().size() != MaxRecentFiles)
        fail("the recent files are not ten", dialogs);
    // The store's part of an open: its file read, the places' key parsed,
    // the path looked up.
    CommandSamples lookUp;
    for (int i = 0; i < warmup + samples; ++i) {
        timeCommand(
            i < warmup ? warm : lookUp,
            [&] {
                TRegistry reg(store);
                if (!storedReadingPlace(reg, book)) fail("no place for the book", dialogs);
            },
            [] {});
    }
    form.RememberPlace1->trigger();
    for (int i = 0; i < warmup + samples; ++i)
        open(i < warmup ? warm : openPlacesOff, 1);

    form.NewClick();
    for (int i = 0; i < warmup + samples; ++i)
        close(i < warmup ? warm : closeUntitled, i);

    printRow("close, book at page 300", closeBook);
    printRow("close, untitled text", closeUntitled);
    printRow("open at its place", openAtPlace);
    printRow("open, places off", openPlacesOff);
    printRow("  the place looked up", lookUp);
    printRow("recent files' menu", recent);
    std::printf("store after: %lld bytes\n", static_cast<long long>(QFileInfo(store).size()));
    if (!dialogs.shown.isEmpty()) fail("a command showed a box", dialogs);
    return 0;
}
