// Times the find and appearance commands on the real window, with texts made
// up here (Russian words, CR LF line ends, some lines long enough to wrap):
//
//   folivex_editing_bench [--samples N]
//
// - find: one Find Next on a 65,535-byte notepad text whose only hit is in
//   its last line, from an empty find memory (the dialog closed before each
//   search), word wrap on as at start: FindDialog1Find switches it off and
//   on again around the scan;
// - wrap off / wrap on: Wordwrap1Click on the same text, the caret at its
//   end, alternately switching word wrap off and on;
// - font: Font1Click on a 16,384-byte DOS book page, the dialog answered at
//   once, alternately with Courier New 13 px and 16 px (the line pitch
//   changes with every change).
//
// Each is timed alone ("call") and with what it leaves for later: the events
// pending after it and the rest of the document's layout, which Qt otherwise
// finishes in slices from the event loop ("settled"). Both on the wall clock
// and as CPU time of the GUI thread.
#include "app/folxmain.h"
#include "bench/benchdialogs.h"
#include "bench/benchtiming.h"
#include "platform/codepages.h"
#include "tests/support/opening.h"
#include "widgets/finddialog.h"
#include "widgets/memoview.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Answers the font dialog at once with the font the benchmark sets.
class AnsweringDialogs : public RecordingDialogs {
public:
    QFont nextFont;
    bool execute(FontDialog& dialog) override {
        dialog.font = nextFont;
        return true;
    }
};

QByteArray russianText(qsizetype size, CodePage codePage) {
    return encode(russianProse(size, true), codePage);
}

// Times the command, then the events it left pending and the rest of the
// document's layout.
void timed(TForm1& form, CommandSamples& samples, const std::function<void()>& command) {
    timeCommand(
        samples, [&] { form.runCommand(command); }, [&] { finishPending(form.memo1, false); });
}

void printRow(const char* what, qsizetype bytes, const CommandSamples& s) {
    std::printf("%-9s %6lld %5zu", what, static_cast<long long>(bytes), s.callWall.size());
    printTimes(s, 2);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folivex"));

    int samples = 200;
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--samples"))
        samples = arguments[1].toInt();
    if (samples < 10 || (arguments.size() != 0 && arguments.size() != 2)) {
        std::fprintf(stderr, "usage: folivex_editing_bench [--samples N]\n");
        return 2;
    }
    const int warmup = 10;

    auto owned = std::make_unique<AnsweringDialogs>();
    AnsweringDialogs& dialogs = *owned;
    TForm1 form(QStringList(), QCoreApplication::applicationDirPath(), std::move(owned));
    showAndWaitForFirstPaint(form, dialogs);
    std::printf("view %dx%d, platform %s; times in ms\n", form.memo1->viewport()->width(),
                form.memo1->viewport()->height(), qPrintable(QGuiApplication::platformName()));
    printTimesHeadings(QString::asprintf("%-9s %6s %5s", "command", "text B", "runs"),
                       QString::asprintf("%-9s %6s %5s", "", "", ""));

    // The start without a file is notepad mode: the text goes straight in.
    const QString target = QStringLiteral("искомое");
    QByteArray text = russianText(65535 - 9, CodePage::Win1251);
    text.truncate(text.lastIndexOf("\r\n") + 2);
    text += encode(QStringLiteral("x ") + target, CodePage::Win1251);
    text += QByteArray(65535 - text.size(), '.');
    if (text.size() != 65535) fail("the text is not 65535 bytes", dialogs);
    form.memo1->setText(decodeText(text, TextEncoding::Win1251));
    const qsizetype hitOffset = text.lastIndexOf(encode(target, CodePage::Win1251));
    settle();

    form.FindClick();
    form.FindDialog1->setFindText(target);
    CommandSamples warm; // the untimed runs before each kind
    CommandSamples find;
    for (int i = 0; i < warmup + samples; ++i) {
        form.FindDialog1Close();
        timed(form, i < warmup ? warm : find, [&] { form.FindDialog1Find(); });
        if (form.memo1->selStart() != hitOffset || !form.memo1->wordWrap())
            fail("Find Next did not select the hit in the last line", dialogs);
    }
    printRow("find", text.size(), find);
    form.FindDialog1->hide();

    CommandSamples wrapOff, wrapOn;
    for (int i = 0; i < 2 * (warmup + samples); ++i) {
        form.memo1->setSelStart(text.size());
        const bool turningOff = form.Wordwrap1->isChecked();
        CommandSamples& into = i < 2 * warmup ? warm : turningOff ? wrapOff : wrapOn;
        timed(form, into, [&] { form.Wordwrap1Click(); });
        if (form.memo1->selStart() != text.size()) fail("the caret moved", dialogs);
    }
    printRow("wrap off", text.size(), wrapOff);
    printRow("wrap on", text.size(), wrapOn);

    // A DOS book of two pages; the first is timed.
    QTemporaryDir folder;
    const QString bookPath = folder.filePath(QStringLiteral("book.txt"));
    QFile book(bookPath);
    const QByteArray bookBytes = russianText(2 * ReaderState::PageSize, CodePage::Dos866);
    if (!book.open(QIODevice::WriteOnly) || book.write(bookBytes) != bookBytes.size())
        fail("the book could not be written", dialogs);
    book.close();
    form.runCommand([&] { form.Readfile(requestIn(bookPath, true, TextEncoding::Dos866)); });
    if (form.memo1->textLength() != ReaderState::PageSize) fail("the book did not open", dialogs);
    settle();

    CommandSamples font;
    for (int i = 0; i < warmup + samples; ++i) {
        QFont next(QStringLiteral("Courier New"));
        next.setPixelSize(i % 2 == 0 ? 16 : 13);
        dialogs.nextFont = next;
        CommandSamples& into = i < warmup ? warm : font;
        timed(form, into, [&] { form.Font1Click(); });
        if (form.state.LineHeight != form.memo1->linePitch())
            fail("the font did not change", dialogs);
    }
    printRow("font", form.memo1->textLength(), font);

    if (!dialogs.shown.isEmpty()) fail("a command showed a box", dialogs);
    return 0;
}
