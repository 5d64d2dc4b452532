// A plain Qt editor beside the notepad's typing: a QMainWindow with a bare
// QPlainTextEdit of the given size and font, nothing of ours, loading a text
// file and typed into as folivex_notepad_bench types into the notepad (a key
// press and release of 'x' at the end of the text delivered to the editor,
// the events it left pending handled, its layout finished and the editor
// painted; a Backspace between samples):
//
//   folivex_bare_editor TEXT_FILE SAMPLES FONT WIDTH HEIGHT
//
// TEXT_FILE is UTF-8; FONT as QFont::toString() gives it; WIDTH and HEIGHT
// the size of the editor's viewport. Prints the times of one key, wall and
// CPU of the GUI thread, in ms:
//
//   wall_median=0.52 wall_p99=0.61 cpu_median=0.50 cpu_p99=0.60
#include "percentile.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double micros(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

void sendKey(QWidget* editor, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(editor, &release);
}

void finishPending(QPlainTextEdit& editor) {
    QCoreApplication::processEvents();
    editor.document()->documentLayout()->documentSize();
    editor.viewport()->repaint();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: folivex_bare_editor TEXT_FILE SAMPLES FONT WIDTH HEIGHT\n");
        return 2;
    }
    QFile file(arguments[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "folivex_bare_editor: cannot read %s\n", qPrintable(arguments[0]));
        return 1;
    }
    const QString text = QString::fromUtf8(file.readAll());
    const int samples = arguments[1].toInt();
    QFont font;
    font.fromString(arguments[2]);
    const QSize viewport(arguments[3].toInt(), arguments[4].toInt());

    QMainWindow window;
    auto* editor = new QPlainTextEdit;
    editor->setFont(font);
    window.setCentralWidget(editor);
    window.resize(viewport + QSize(40, 40));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    // The viewport as large as the notepad's.
    window.resize(window.size() + viewport - editor->viewport()->size());
    editor->setPlainText(text);
    editor->moveCursor(QTextCursor::End);
    editor->setFocus();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    std::vector<double> wall, cpu;
    const int warmup = 10;
    for (int i = 0; i < warmup + samples; ++i) {
        const double wall0 = micros(CLOCK_MONOTONIC);
        const double cpu0 = micros(CLOCK_THREAD_CPUTIME_ID);
        sendKey(editor, Qt::Key_X, QStringLiteral("x"));
        finishPending(*editor);
        if (i >= warmup) {
            wall.push_back(micros(CLOCK_MONOTONIC) - wall0);
            cpu.push_back(micros(CLOCK_THREAD_CPUTIME_ID) - cpu0);
        }
        if (!editor->document()->lastBlock().text().endsWith(u'x')) {
            std::fprintf(stderr, "folivex_bare_editor: the typed character is missing\n");
            return 1;
        }
        sendKey(editor, Qt::Key_Backspace, QString());
        QCoreApplication::processEvents();
    }
    std::printf("wall_median=%.3f wall_p99=%.3f cpu_median=%.3f cpu_p99=%.3f\n",
                percentile(wall, 0.5) / 1000, percentile(wall, 0.99) / 1000,
                percentile(cpu, 0.5) / 1000, percentile(cpu, 0.99) / 1000);
    return 0;
}
