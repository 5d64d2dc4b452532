#pragma once

#include "platform/nativepath.h"
#include "widgets/bookchooser.h"
#include "widgets/dialogs.h"

#include <QQueue>
#include <QStringList>

#include <functional>
#include <sys/stat.h>

// Dialogs for tests: records every box shown and answers each dialog from a
// script, so that no test ever blocks on a modal window. A dialog with no
// answer left counts as cancelled.
class ScriptedDialogs : public Dialogs {
public:
    struct Log {
        QStringList errors;
        QStringList errorDetails; // the second line of each error box, in step with errors
        QStringList informations;
        QStringList questions;
        int fileDialogs = 0;
        int fontDialogs = 0;
        int colorDialogs = 0;
        int printDialogs = 0;
        int goToDialogs = 0;
        int lookDialogs = 0;
        int voiceDialogs = 0;
        // The lines the Go to dialog showed under its field, one a refusal.
        QStringList goToRefusals;
        // The lines each book chooser listed.
        QList<QStringList> bookChoices;
    };

    // The test keeps these: the window owns the dialogs object itself.
    Log* log;
    QQueue<bool>* yesNoAnswers;
    // Each answer may fill in the dialog (file name, read-only box) and
    // returns whether the user confirmed.
    QQueue<std::function<bool(OpenFileDialog&)>>* openAnswers;
    QQueue<std::function<bool(SaveFileDialog&)>>* saveAnswers;
    // The font dialog's answer may also press Apply, any number of times:
    // set dialog.font, then call dialog.applied().
    QQueue<std::function<bool(FontDialog&)>>* fontAnswers = nullptr;
    QQueue<std::function<bool(ColorDialog&)>>* colorAnswers = nullptr;
    // Each Go to answer types into the field (dialog.text) and returns
    // whether the user pressed Enter. As in the real dialog, a text that is
    // refused shows its line and the dialog stays: the next answer is typed.
    QQueue<std::function<bool(GoToDialog&)>>* goToAnswers = nullptr;
    // Each look answer may change dialog.look and call dialog.changed(), as
    // the user's changes in the dialog do, any number of times; it returns
    // whether the user pressed OK.
    QQueue<std::function<bool(LookDialog&)>>* lookAnswers = nullptr;
    // Each voice dialog answer may choose (dialog.choice), press
    // "Прослушать" (dialog.listen) and returns whether the user pressed OK.
    QQueue<std::function<bool(VoiceDialog&)>>* voiceAnswers = nullptr;
    // Each book chooser answer gets the real chooser, shown but not run
    // modally, to drive with keys; the chooser's result() is the answer.
    QQueue<std::function<void(BookChooser&)>>* bookChoiceAnswers = nullptr;
    // Runs while the question box is open, before it is answered: what the
    // user or the window system does meanwhile.
    std::function<void()> duringQuestion;

    ScriptedDialogs(Log* log, QQueue<bool>* yesNo = nullptr,
                    QQueue<std::function<bool(OpenFileDialog&)>>* open = nullptr,
                    QQueue<std::function<bool(SaveFileDialog&)>>* save = nullptr)
        : log(log)
        , yesNoAnswers(yesNo)
        , openAnswers(open)
        , saveAnswers(save) {}

    void showError(const QString& message, const QString& details = {}) override {
        log->errors << message;
        log->errorDetails << details;
    }
    void showInformation(const QString& message) override { log->informations << message; }
    bool askYesNo(const QString& question) override {
        log->questions << question;
        if (duringQuestion) duringQuestion();
        return yesNoAnswers && !yesNoAnswers->isEmpty() && yesNoAnswers->dequeue();
    }
    bool execute(OpenFileDialog& dialog) override {
        ++log->fileDialogs;
        return openAnswers && !openAnswers->isEmpty() && openAnswers->dequeue()(dialog);
    }
    // As the real dialog does, a choice of a file that exists asks
    // overwriteQuestion() when the dialog is told to (logged with the other
    // questions and answered from the same queue), and No takes the next
    // answer, as the dialog shown again.
    bool execute(SaveFileDialog& dialog) override {
        ++log->fileDialogs;
        for (;;) {
            if (!saveAnswers || saveAnswers->isEmpty() || !saveAnswers->dequeue()(dialog))
                return false;
            struct stat status {};
            const QByteArray chosen = nativePath(dialog.fileName);
            const bool replaces =
                ::stat(chosen.constData(), &status) == 0 && !S_ISDIR(status.st_mode);
            if (!dialog.askBeforeOverwrite || !replaces ||
                askYesNo(overwriteQuestion(dialog.fileName)))
                return true;
        }
    }
    bool execute(FontDialog& dialog) override {
        ++log->fontDialogs;
        return fontAnswers && !fontAnswers->isEmpty() && fontAnswers->dequeue()(dialog);
    }
    bool execute(ColorDialog& dialog) override {
        ++log->colorDialogs;
        return colorAnswers && !colorAnswers->isEmpty() && colorAnswers->dequeue()(dialog);
    }
    bool execute(PrintDialog&) override {
        ++log->printDialogs;
        return false;
    }
    bool execute(VoiceDialog& dialog) override {
        ++log->voiceDialogs;
        return voiceAnswers && !voiceAnswers->isEmpty() && voiceAnswers->dequeue()(dialog);
    }
    bool execute(BookChoiceDialog& dialog) override {
        log->bookChoices << dialog.books;
        if (!bookChoiceAnswers || bookChoiceAnswers->isEmpty()) return false;
        BookChooser chooser(dialog.archive, dialog.books);
        chooser.show();
        bookChoiceAnswers->dequeue()(chooser);
        if (chooser.result() != QDialog::Accepted || chooser.chosen() < 0) return false;
        dialog.chosen = chooser.chosen();
        return true;
    }
    bool execute(GoToDialog& dialog) override {
        ++log->goToDialogs;
        for (;;) {
            if (!goToAnswers || goToAnswers->isEmpty() || !goToAnswers->dequeue()(dialog))
                return false;
            const GoToReading reading = readGoTo(dialog.text, dialog.pageCount);
            if (reading.target) {
                dialog.target = *reading.target;
                return true;
            }
            log->goToRefusals << reading.refusal;
        }
    }
    bool execute(LookDialog& dialog) override {
        ++log->lookDialogs;
        return lookAnswers && !lookAnswers->isEmpty() && lookAnswers->dequeue()(dialog);
    }
};
