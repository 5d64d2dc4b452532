#pragma once

#include "app/folxmain.h"
#include "bench/percentile.h"
#include "widgets/dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Dialogs for the benchmarks: nothing modal is ever shown, since a box would
// stop the clock. An error box or a question is recorded and printed, and the
// benchmark counts the run as failed. A file dialog is answered at once with
// the name a benchmark set for it, as a user picking that file would; with no
// name set, it too counts as a failure.
class RecordingDialogs : public Dialogs {
public:
    QStringList shown;
    QString openAnswer;
    QString saveAnswer;
    QString goToAnswer; // typed into the Go to dialog

    void showError(const QString& message, const QString& = {}) override {
        record("error", message);
    }
    void showInformation(const QString& message) override { record("information", message); }
    bool askYesNo(const QString& question) override {
        record("question", question);
        return false;
    }
    bool execute(OpenFileDialog& dialog) override {
        if (openAnswer.isEmpty()) return refuse("open dialog");
        dialog.fileName = openAnswer;
        return true;
    }
    bool execute(SaveFileDialog& dialog) override {
        if (saveAnswer.isEmpty()) return refuse("save dialog");
        dialog.fileName = saveAnswer;
        return true;
    }
    bool execute(FontDialog&) override { return refuse("font dialog"); }
    bool execute(ColorDialog&) override { return refuse("colour dialog"); }
    bool execute(PrintDialog&) override { return refuse("print dialog"); }
    bool execute(LookDialog&) override { return refuse("look dialog"); }
    bool execute(BookChoiceDialog&) override { return false; }
    bool execute(GoToDialog& dialog) override {
        const GoToReading reading = readGoTo(goToAnswer, dialog.pageCount);
        if (!reading.target) return refuse("go to dialog");
        dialog.text = goToAnswer;
        dialog.target = *reading.target;
        return true;
    }

private:
    void record(const char* kind, const QString& text) {
        shown << QStringLiteral("%1: %2").arg(QLatin1String(kind), text);
        std::fprintf(stderr, "unexpected %s: %s\n", kind, qPrintable(text));
    }
    bool refuse(const char* kind) {
        record(kind, QString());
        return false;
    }
};

// Ends the benchmark when a run went wrong, with what the dialogs were asked
// to show.
[[noreturn]] inline void fail(const char* what, const RecordingDialogs& dialogs) {
    std::fprintf(stderr, "%s\n", what);
    for (const QString& line : dialogs.shown)
        std::fprintf(stderr, "  %s\n", qPrintable(line));
    std::exit(1);
}

// Opens `path` as a book, as the Open dialog does with its read-only box ticked.
inline void openAsBook(TForm1& form, const QString& path) {
    form.Readfile(form.requestFor(path, true));
}

// Shows the window and waits, ten seconds at most, until its first paint has
// handled the command line.
inline void showAndWaitForFirstPaint(TForm1& form, const RecordingDialogs& dialogs) {
    form.show();
    QElapsedTimer waited;
    waited.start();
    while (form.state.FirstPaint && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (form.state.FirstPaint) fail("the first paint did not happen", dialogs);
}
