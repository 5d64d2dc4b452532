#pragma once

#include "document/goto.h"
#include "settings/readinglook.h"
#include "speech/voicesettings.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class VoiceListing;

// The common dialogs are objects created once with the window: each keeps its
// last file name, folder, options and texts from one use to the next. Showing
// one goes through Dialogs, so that tests can answer it.

struct FileDialogSettings {
    QString title;
    QString filter;     // "name|patterns|name|patterns"
    QString defaultExt; // without the leading dot; empty for none
    QString fileName;   // proposed before, chosen after a use
    QString initialDir;
};

struct OpenFileDialog : FileDialogSettings {
    bool readOnlyBoxShown = false;
    bool readOnlyChecked = false; // the "open read-only" box, as the user left it
};

struct SaveFileDialog : FileDialogSettings {
    // A name of a file that exists is confirmed with overwriteQuestion()
    // first; No returns to the dialog.
    bool askBeforeOverwrite = false;
    // Offered under the name as "Кодировка:" when not empty; `encoding` is
    // the index of the one shown first and, after a use, of the one chosen.
    QStringList encodings;
    int encoding = 0;
};

// The question before a Save dialog's choice replaces the file at `path`.
QString overwriteQuestion(const QString& path);

struct FontDialog {
    QFont font;
    int charset = 1; // default character set
    bool showApply = false;
    bool showEffects = false;
    // Runs when the user presses Apply while the dialog stays open; `font`
    // then holds the dialog's current font.
    std::function<void()> applied;
};

struct ColorDialog {
    QColor color;
    bool fullOpen = false; // custom-colour part expanded at opening
};

struct PrintDialog {};

// "Оформление ...": the reading look. Every change the user makes is put in
// `look` and `changed` runs, so the page follows it while the dialog is open;
// after Cancel `look` holds the last change, for the caller to put back what was.
struct LookDialog {
    ReadingLook look;
    std::function<void()> changed;
};

// The Go to dialog of a book: a page number or a percentage. What was typed
// is refused in the dialog, which stays open, until readGoTo() takes it.
struct GoToDialog {
    qint32 pageCount = 1;
    QString text;      // proposed in the field before, as typed after a use
    GoToTarget target; // after a confirmed use: where to go
};

// The voice dialog of reading aloud: the service's voices, which may still
// be coming (a "loading" line until `voices` is listed), shown those of
// `textLanguage` first, then the Russian ones, then the locale's, with a
// filter by language and a search by name; the choice shown before and made
// after a use. "Прослушать" runs `listen` with the choice as the dialog holds
// it then.
struct VoiceDialog {
    VoiceListing* voices = nullptr;
    QString textLanguage; // "ru", "uk"; empty where the text does not tell
    VoiceChoice choice;
    std::function<void(const VoiceChoice&)> listen;
};

// The chooser of a book in an archive that holds several ("Выберите книгу"):
// a line for each book, its name and size.
struct BookChoiceDialog {
    QString archive; // as the caption shows it
    QStringList books;
    int chosen = -1; // after a confirmed use: the line chosen
};

// Every modal thing the program shows. The window holds a real one built on Qt
// dialogs; tests hand in one that answers from a script and records what was
// shown.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The error box headed with the application's title: the message, and
    // under it the details (what was tried and why it failed) when there are
    // any.
    virtual void showError(const QString& message, const QString& details = {}) = 0;
    // An information box with an OK button.
    virtual void showInformation(const QString& message) = 0;
    // A question with Yes and No; true for Yes. Closing the box answers No.
    virtual bool askYesNo(const QString& question) = 0;

    // Each shows its dialog modally; true when the user confirmed, and then
    // the dialog object holds the choice. A file dialog's choice that cannot
    // be traced to the file it stands for raises UnresolvedNameError
    // (platform/fileio.h).
    virtual bool execute(OpenFileDialog& dialog) = 0;
    virtual bool execute(SaveFileDialog& dialog) = 0;
    virtual bool execute(FontDialog& dialog) = 0;
    virtual bool execute(ColorDialog& dialog) = 0;
    virtual bool execute(PrintDialog& dialog) = 0;
    virtual bool execute(GoToDialog& dialog) = 0;
    virtual bool execute(LookDialog& dialog) = 0;
    // Answers no choice unless overridden: a script that never meets the
    // dialog need not know it.
    virtual bool execute(VoiceDialog& dialog);
    virtual bool execute(BookChoiceDialog& dialog) = 0;
};

// Qt's name filters for a filter of the form "name|patterns|name|patterns",
// the patterns separated by ";" as in "*.txt; *.oem;". "*.*" means every
// file, with or without a dot in its name.
QStringList qtNameFilters(const QString& filter);

// The real dialogs, owned by `parent`'s window.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent);

    void showError(const QString& message, const QString& details = {}) override;
    void showInformation(const QString& message) override;
    bool askYesNo(const QString& question) override;
    bool execute(OpenFileDialog& dialog) override;
    bool execute(SaveFileDialog& dialog) override;
    bool execute(FontDialog& dialog) override;
    bool execute(ColorDialog& dialog) override;
    bool execute(PrintDialog& dialog) override;
    bool execute(GoToDialog& dialog) override;
    bool execute(LookDialog& dialog) override;
    bool execute(VoiceDialog& dialog) override; // speech/voicedialog.cpp
    bool execute(BookChoiceDialog& dialog) override;

private:
    // The question before a save replaces the file at `path`; true for Yes.
    bool askReplace(const QString& path);

    QWidget* m_parent;
};
