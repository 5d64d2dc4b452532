#pragma once

#include "platform/dialogs.h"

#include <QStringList>

#include <cstdio>

// Dialogs for the benchmarks: nothing modal is ever shown, since a box would
// stop the clock. An error box or a question is recorded and printed, and the
// benchmark counts the run as failed.
class RecordingDialogs : public Dialogs {
public:
    QStringList shown;

    void showError(const QString& message) override { record("error", message); }
    void showInformation(const QString& message) override { record("information", message); }
    bool askYesNo(const QString& question) override {
        record("question", question);
        return false;
    }
    bool execute(OpenFileDialog&) override { return refuse("open dialog"); }
    bool execute(SaveFileDialog&) override { return refuse("save dialog"); }
    bool execute(FontDialog&) override { return refuse("font dialog"); }
    bool execute(ColorDialog&) override { return refuse("colour dialog"); }
    bool execute(PrintDialog&) override { return refuse("print dialog"); }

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
