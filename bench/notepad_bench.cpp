// Times the notepad's file and clipboard commands on the real window, with
// texts made up here (Russian words in code page 1251, CR LF line ends):
//
//   folivex_notepad_bench [--samples N] [--dir FOLDER]
//
// - save: Ctrl+S's saveClick on a 65,535-byte text under a name, into FOLDER
//   (default: the system's temporary folder); its parts timed alone: the
//   view's bytes (MemoView::text) and the atomic write with its flush;
// - paste 60 KB: EditPaste of 60,000 characters of text into an empty
//   notepad, and over the whole 65,535-byte text selected;
// - type at end: one character typed at the end of a 65,534-byte text (a key
//   press and release delivered to the view), taken back by Backspace between
//   samples; on text of short lines, on the same words as one paragraph of
//   65,534 bytes, and on one word of that length, the worst case for the
//   layout; beside each, the same text typed into the same way in a plain
//   Qt editor (folivex_bare_editor, a bare QPlainTextEdit of the view's size
//   and font), its CPU time a key against ours.
//
// Each is timed alone ("call") and with what it leaves for later ("settled":
// the events pending after it, the paint of the view and the rest of the
// layout), on the wall clock and as CPU time of the GUI thread.
#include "app/folxmain.h"
#include "bench/benchdialogs.h"
#include "bench/benchtiming.h"
#include "platform/codepages.h"
#include "platform/savefile.h"
#include "widgets/memoview.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Prose of `size` characters with every seventh line long enough to wrap.
QString russianText(qsizetype size) {
    QString text = russianProse(size, true);
    // A CR cut from its LF would come back from the clipboard as CR LF.
    if (text.endsWith(u'\r')) text.back() = u'.';
    return text;
}

// Times the command, then the events it left pending, the paint of the view
// and the rest of the document's layout.
void timed(TForm1& form, CommandSamples& samples, const std::function<void()>& command) {
    timeCommand(
        samples, [&] { form.runCommand(command); }, [&] { finishPending(form.memo1, true); });
}

void printRow(const char* what, qsizetype bytes, const CommandSamples& s) {
    std::printf("%-16s %6lld %5zu", what, static_cast<long long>(bytes), s.callWall.size());
    printTimes(s, 3);
}

void sendKey(QWidget* view, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(view, &release);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folivex"));

    int samples = 200;
    QString folder = QDir::tempPath();
    const QStringList arguments = application.arguments().mid(1);
    bool usage = arguments.size() % 2 != 0;
    for (qsizetype i = 0; !usage && i < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--samples"))
            samples = arguments[i + 1].toInt();
        else if (arguments[i] == QLatin1String("--dir"))
            folder = arguments[i + 1];
        else
            usage = true;
    }
    if (usage || samples < 10) {
        std::fprintf(stderr, "usage: folivex_notepad_bench [--samples N] [--dir FOLDER]\n");
        return 2;
    }
    const int warmup = 10;

    auto owned = std::make_unique<RecordingDialogs>();
    RecordingDialogs& dialogs = *owned;
    TForm1 form(QStringList(), QCoreApplication::applicationDirPath(), std::move(owned));
    showAndWaitForFirstPaint(form, dialogs);
    MemoView* view = form.memo1;
    std::printf("view %dx%d, platform %s, files in %s; times in ms\n", view->viewport()->width(),
                view->viewport()->height(), qPrintable(QGuiApplication::platformName()),
                qPrintable(folder));
    printTimesHeadings(QString::asprintf("%-16s %6s %5s", "command", "text B", "runs"),
                       QString::asprintf("%-16s %6s %5s", "", "", ""));

    const QString fullText = russianText(65535);
    const QByteArray full = encode(fullText, CodePage::Win1251);
    if (full.size() != 65535) fail("the text is not 65535 bytes", dialogs);
    CommandSamples warm;

    // Save under a name: no dialog, the view's text written whole as Windows
    // text.
    QTemporaryDir files(folder + QStringLiteral("/folivex-bench-XXXXXX"));
    if (!files.isValid()) fail("no folder for the saved files", dialogs);
    Document saving = form.document.current();
    saving.path = files.filePath(QStringLiteral("saved.txt"));
    form.document.take(saving);
    view->setText(fullText);
    settle();
    CommandSamples save, bytes, write;
    for (int i = 0; i < warmup + samples; ++i) {
        view->setModified(true);
        timed(form, i < warmup ? warm : save, [&] { form.saveClick(); });
        timed(form, i < warmup ? warm : bytes, [&] {
            (void)fileBytesOf(encodeChecked(view->text(), form.document.format().encoding).bytes,
                              form.document.format().written());
        });
        timed(form, i < warmup ? warm : write,
              [&] { saveFileAtomically(files.filePath(QStringLiteral("alone.txt")), full); });
    }
    QFile saved(form.document.path());
    if (!saved.open(QIODevice::ReadOnly) || saved.readAll() != full)
        fail("the saved file is not the text", dialogs);
    printRow("save", full.size(), save);
    printRow("  text as bytes", full.size(), bytes);
    printRow("  atomic write", full.size(), write);

    // Paste 60 KB: into an empty notepad, and over the whole text.
    const QString pasted = russianText(60000);
    CommandSamples intoEmpty, overAll;
    for (int i = 0; i < warmup + samples; ++i) {
        QGuiApplication::clipboard()->setText(
            QString(pasted).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        view->setText(QString());
        timed(form, i < warmup ? warm : intoEmpty, [&] { form.EditPaste(); });
        if (view->text() != pasted) fail("the paste into the empty notepad went wrong", dialogs);
        view->setText(fullText);
        view->selectAll();
        timed(form, i < warmup ? warm : overAll, [&] { form.EditPaste(); });
        if (view->text() != pasted) fail("the paste over the text went wrong", dialogs);
    }
    printRow("paste 60K empty", pasted.size(), intoEmpty);
    printRow("paste 60K over", pasted.size(), overAll);

    // A character typed at the end, then taken back with Backspace; the
    // same in the plain Qt editor.
    struct Typing {
        const char* what;
        CommandSamples ours;
        QString plain;
    };
    std::vector<Typing> typings;
    const auto typing = [&](const char* what, const QString& text) {
        view->setText(text);
        view->setSelStart(text.size());
        view->setFocus();
        settle();
        CommandSamples typed;
        for (int i = 0; i < warmup + samples; ++i) {
            timed(form, i < warmup ? warm : typed,
                  [&] { sendKey(view, Qt::Key_X, QStringLiteral("x")); });
            if (view->textLength() != text.size() + 1)
                fail("the typed character is missing", dialogs);
            sendKey(view, Qt::Key_Backspace, QString());
            QCoreApplication::processEvents();
        }
        printRow(what, text.size() + 1, typed);

        const QString file = files.filePath(QStringLiteral("typed.txt"));
        QFile written(file);
        if (!written.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            written.write(text.toUtf8()) != text.toUtf8().size())
            fail("the text for the plain editor could not be written", dialogs);
        written.close();
        QProcess plain;
        plain.start(QCoreApplication::applicationDirPath() + QStringLiteral("/folivex_bare_editor"),
                    {file, QString::number(samples), view->font().toString(),
                     QString::number(view->viewport()->width()),
                     QString::number(view->viewport()->height())});
        if (!plain.waitForFinished(600000) || plain.exitCode() != 0)
            fail("the plain Qt editor did not run", dialogs);
        typings.push_back(
            {what, typed, QString::fromUtf8(plain.readAllStandardOutput()).trimmed()});
    };
    typing("type at end", fullText.left(65534));
    // The same words as one paragraph, and one word of 65,534 letters.
    typing("type, one para", QString(fullText.left(65534)).replace(u"\r\n"_s, u"  "_s));
    typing("type, one word", QString(65534, u'a'));

    // A key, settled (painted and laid out), ours beside the plain editor's.
    std::printf("\nkey typed, settled, ms   ours wall med    p99 | cpu med    p99 | plain Qt cpu "
                "med    p99 | ours/plain cpu med\n");
    for (const Typing& t : typings) {
        double plainCpu = 0;
        double plainCpuP99 = 0;
        for (const QString& field : t.plain.split(u' ')) {
            if (field.startsWith(QLatin1String("cpu_median=")))
                plainCpu = field.mid(11).toDouble();
            else if (field.startsWith(QLatin1String("cpu_p99=")))
                plainCpuP99 = field.mid(8).toDouble();
        }
        const double cpu = percentile(t.ours.settledCpu, 0.5) / 1000;
        std::printf("%-24s %15.3f %6.3f | %7.3f %6.3f | %16.3f %6.3f | %18.3f\n", t.what,
                    percentile(t.ours.settledWall, 0.5) / 1000,
                    percentile(t.ours.settledWall, 0.99) / 1000, cpu,
                    percentile(t.ours.settledCpu, 0.99) / 1000, plainCpu, plainCpuP99,
                    plainCpu > 0 ? cpu / plainCpu : 0.0);
    }

    if (!dialogs.shown.isEmpty()) fail("a command showed a box", dialogs);
    return 0;
}
