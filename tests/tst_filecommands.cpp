// The file commands as the user meets them: Open with its read-only box, New,
// Save, Save as, the question "Сохранить файл?" before a modified text is
// dropped, closing the window, and what survives every failure.
#include "app/folxmain.h"
#include "platform/codepages.h"
#include "platform/nativepath.h"
#include "support/bytes.h"
#include "support/filesizelimit.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using ActionMember = QAction* TForm1::*;
Q_DECLARE_METATYPE(ActionMember)
Q_DECLARE_METATYPE(TextEncoding)

namespace {

// Enough of the letters detection counts to tell the two code pages apart.
const QString Sample = QStringLiteral("Привет, мир! Он пошёл на море.\r\nВторая строка\r\n");

// A file's bytes for `text` in `encoding`, with its byte-order mark when
// `mark` is set.
QByteArray fileOf(TextEncoding encoding, bool mark, const QString& text) {
    switch (encoding) {
    case TextEncoding::Dos866:
        return dos(text);
    case TextEncoding::Win1251:
        return win(text);
    case TextEncoding::Koi8R:
        return koi8(text);
    case TextEncoding::Koi8U:
        return encode(text, CodePage::Koi8U);
    case TextEncoding::Cp1125:
        return encode(text, CodePage::Cp1125);
    case TextEncoding::Iso88595:
        return encode(text, CodePage::Iso88595);
    case TextEncoding::MacCyrillic:
        return encode(text, CodePage::MacCyrillic);
    case TextEncoding::Utf8:
        return (mark ? "\xEF\xBB\xBF"_bytes : QByteArray()) +
               QStringEncoder(QStringConverter::Utf8)(text);
    case TextEncoding::Utf16LE:
        return (mark ? "\xFF\xFE"_bytes : QByteArray()) +
               QStringEncoder(QStringConverter::Utf16LE)(text);
    case TextEncoding::Utf16BE:
        return (mark ? "\xFE\xFF"_bytes : QByteArray()) +
               QStringEncoder(QStringConverter::Utf16BE)(text);
    }
    return {};
}

// Runs `attempt` where permission bits bind. Root may write anywhere, so for
// root it runs in a child process that has become the user nobody; the child
// reports its failures on the test's output and by its exit status.
template <class Attempt> void wherePermissionsBind(Attempt attempt) {
    if (::geteuid() != 0) {
        attempt();
        return;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 &&
                             ::setuid(65534) == 0 && ::geteuid() != 0;
        if (dropped) attempt();
        std::fflush(nullptr);
        ::_exit(dropped && !QTest::currentTestFailed() ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
             "the check as the user nobody failed (see above)");
}

} // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openChoosesTheModeByTheReadOnlyBox_data();
    void openChoosesTheModeByTheReadOnlyBox();
    void openFromTheButtonAndTheMenuAndCancelled();
    void failedOpenLeavesTheDocumentAsItWas_data();
    void failedOpenLeavesTheDocumentAsItWas();
    void newStartsAnUntitledNotepad();

    void saveQuestionBeforeTheTextIsDropped_data();
    void saveQuestionBeforeTheTextIsDropped();
    void savingAnUntitledTextAsksForItsName();
    void cancelledSaveStopsTheCommandThatAsked_data();
    void cancelledSaveStopsTheCommandThatAsked();
    void cancelledSaveKeepsTheTextModified();
    void saveAsWritesUnderTheChosenName();
    void savingUnderANameThatExistsAsksFirst();
    void textCutAtANulByteIsNotSavedOverItsFileUnasked();
    void cutTextIsReportedAfterAStartWithTheFile();
    void cutNoticeNamesTheBytesPosition_data();
    void cutNoticeNamesTheBytesPosition();
    void fileChangedByAnotherProgramIsNotOverwrittenUnasked_data();
    void fileChangedByAnotherProgramIsNotOverwrittenUnasked();
    void savedBytesAreTheViewsText_data();
    void savedBytesAreTheViewsText();
    void saveKeepsTheFilesModeAndItsLink();
    void openedAndSavedEveryEncodingKeepsItsBytes_data();
    void openedAndSavedEveryEncodingKeepsItsBytes();
    void charactersQtTakesAsItsOwnAreSavedAsThemselves_data();
    void charactersQtTakesAsItsOwnAreSavedAsThemselves();
    void enterInATextWithNoBreakMakesTheEncodingsBreak_data();
    void enterInATextWithNoBreakMakesTheEncodingsBreak();
    void pasteIntoWindowsTextAsksBeforeAQuestionMark();
    void fileSavedUnchangedKeepsEveryByte_data();
    void fileSavedUnchangedKeepsEveryByte();
    void utf16ChosenFromTheMenuIsSavedWithItsMark_data();
    void utf16ChosenFromTheMenuIsSavedWithItsMark();
    void characterTheEncodingLacksIsNotSavedUnasked_data();
    void characterTheEncodingLacksIsNotSavedUnasked();
    void capitalsTakenForDosTextArePutRight_data();
    void capitalsTakenForDosTextArePutRight();

    void failedSaveKeepsTextNameAndFlag_data();
    void failedSaveKeepsTextNameAndFlag();
    void failedSaveEndsTheCommandThatAsked_data();
    void failedSaveEndsTheCommandThatAsked();
    void closingAsksOnce();
    void printShowsOnlyThePrintDialog();

private:
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString write(const QString& relative, const QByteArray& bytes) {
        return writeFixture(m_dir, relative, bytes);
    }
    // Ctrl+O in the view, answered with `file` and the read-only box.
    void open(const QString& file, bool readOnly);
    void typeAtEnd(const QString& text);
    QString panel(int index) const { return m_form->StatusBar1->panelText(index); }

    QTemporaryDir m_dir;
    ScriptedDialogs::Log m_log;
    QQueue<bool> m_answers;
    QQueue<std::function<bool(OpenFileDialog&)>> m_opens;
    QQueue<std::function<bool(SaveFileDialog&)>> m_saves;
    ScriptedDialogs* m_dialogs = nullptr;
    std::unique_ptr<TForm1> m_form;
};

void FileCommandsTest::initTestCase() {
    QCoreApplication::setApplicationName(QStringLiteral("Folivex"));
}

void FileCommandsTest::init() {
    m_log = {};
    m_answers.clear();
    m_opens.clear();
    m_saves.clear();
    auto dialogs = std::make_unique<ScriptedDialogs>(&m_log, &m_answers, &m_opens, &m_saves);
    m_dialogs = dialogs.get();
    m_form = std::make_unique<TForm1>(QStringList(), m_dir.path(), std::move(dialogs));
    // The registry bookmark some tests store goes with the test's files.
    m_form->setStorePath(path(QStringLiteral("store/registry.reg")));
    QVERIFY(showAndHandleCommandLine(*m_form));
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->memo1->setFocus();
}

void FileCommandsTest::cleanup() {
    m_form.reset();
    // Folders a test made read-only, so that the next test's files can go.
    for (const QFileInfo& entry : QDir(m_dir.path())
                                      .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                     QDir::Hidden | QDir::System)) {
        ::chmod(QFile::encodeName(entry.filePath()).constData(), entry.isDir() ? 0700 : 0600);
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

void FileCommandsTest::open(const QString& file, bool readOnly) {
    m_opens.enqueue([file, readOnly](OpenFileDialog& dialog) {
        dialog.fileName = file;
        dialog.readOnlyChecked = readOnly;
        return true;
    });
    QTest::keyClick(m_form->memo1, Qt::Key_O, Qt::ControlModifier);
}

void FileCommandsTest::typeAtEnd(const QString& text) {
    QTest::keyClick(m_form->memo1, Qt::Key_End, Qt::ControlModifier);
    for (QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(m_form->memo1, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, m_form->memo1, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
}

void FileCommandsTest::openChoosesTheModeByTheReadOnlyBox_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("book");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("modePanel");
    QTest::addColumn<QString>("charsetPanel");

    QTest::newRow("box ticked, a small Windows text: a book")
        << win(Sample) << true << true << Sample << TextEncoding::Win1251 << "КНИГА стр[1/1]"
        << "WIN";
    QTest::newRow("box clear, a small Windows text: the notepad")
        << win(Sample) << false << false << Sample << TextEncoding::Win1251 << "БЛОКНОТ"
        << "WIN";
    QTest::newRow("box ticked, DOS text: a book of DOS text")
        << dos(Sample) << true << true << Sample << TextEncoding::Dos866 << "КНИГА стр[1/1]"
        << "DOS";
    QTest::newRow("box clear, DOS text: the notepad keeps it DOS text")
        << dos(Sample) << false << false << Sample << TextEncoding::Dos866 << "БЛОКНОТ"
        << "DOS";
    QTest::newRow("box clear, UTF-8 with its mark: the notepad in UTF-8")
        << "\xEF\xBB\xBF"_bytes + Sample.toUtf8() << false << false << Sample << TextEncoding::Utf8
        << "БЛОКНОТ"
        << "UTF-8";
    QTest::newRow("box clear, 65536 bytes: a book all the same")
        << QByteArray(65536, 'a') << false << true << QString(16384, u'a') << TextEncoding::Dos866
        << "КНИГА стр[1/5]"
        << "DOS";
}

void FileCommandsTest::openChoosesTheModeByTheReadOnlyBox() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readOnly);
    QFETCH(bool, book);
    QFETCH(QString, shown);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, modePanel);
    QFETCH(QString, charsetPanel);
    TForm1& f = *m_form;
    const QString file = write(QStringLiteral("книга.txt"), bytes);
    f.StatusBar1->setPanelText(2, QStringLiteral("прежнее сообщение"));
    f.state.ScrollPixel = 7;

    open(file, readOnly);

    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(f.memo1->text(), shown);
    QCOMPARE(f.document.isBook(), book);
    QCOMPARE(f.memo1->isReadOnly(), book);
    QCOMPARE(f.save->isEnabled(), !book);
    QCOMPARE(f.document.format().read().encoding, encoding);
    QCOMPARE(f.DOS1->isChecked(), encoding == TextEncoding::Dos866);
    QCOMPARE(f.UTF81->isChecked(), encoding == TextEncoding::Utf8);
    QCOMPARE(panel(0), modePanel);
    QCOMPARE(panel(1), charsetPanel);
    QCOMPARE(panel(2), QString());
    QCOMPARE(f.document.path(), file);
    QCOMPARE(f.windowTitle(), file);
    QCOMPARE(f.document.page(), 1);
    QCOMPARE(f.state.ScrollPixel, 0);
    QVERIFY(!f.memo1->isModified());
    QVERIFY(!f.memo1->canUndo());
    QVERIFY(m_log.questions.isEmpty());
}

void FileCommandsTest::openFromTheButtonAndTheMenuAndCancelled() {
    TForm1& f = *m_form;
    typeAtEnd(QStringLiteral("текст"));
    f.memo1->setModified(false);
    f.StatusBar1->setPanelText(2, QStringLiteral("сообщение"));
    f.state.ScrollPixel = 3;

    // A cancelled dialog only redraws the view and clears panel 2.
    m_opens.enqueue([](OpenFileDialog&) { return false; });
    QTest::mouseClick(f.OpenButton, Qt::LeftButton);
    QCOMPARE(m_log.fileDialogs, 1);
    QCOMPARE(panel(2), QString());
    QCOMPARE(f.state.ScrollPixel, 0);
    QCOMPARE(f.memo1->text(), QStringLiteral("текст"));
    QCOMPARE(f.document.path(), UntitledName);
    QCOMPARE(panel(0), QStringLiteral("БЛОКНОТ"));

    const QString file = write(QStringLiteral("a.txt"), win(Sample));
    m_opens.enqueue([file](OpenFileDialog& dialog) {
        // The box shows what the user left it at: ticked at the first use.
        if (!dialog.readOnlyChecked || !dialog.readOnlyBoxShown) return false;
        dialog.fileName = file;
        dialog.readOnlyChecked = false;
        return true;
    });
    f.Load1->trigger();
    QCOMPARE(f.document.path(), file);
    QCOMPARE(panel(0), QStringLiteral("БЛОКНОТ"));
    QVERIFY(!f.OpenTXTDialog.readOnlyChecked);
    QVERIFY(m_log.errors.isEmpty());
}

void FileCommandsTest::failedOpenLeavesTheDocumentAsItWas_data() {
    QTest::addColumn<bool>("fromBook");
    QTest::addColumn<QString>("target"); // made in the test folder; absolute as it is
    QTest::addColumn<QString>("message");

    QTest::newRow("a file gone before it is read, from the notepad") << false << "gone.txt"
                                                                     << "File not found";
    QTest::newRow("a folder, from a book in Windows display") << true << "folder"
                                                              << "File access denied";
    QTest::newRow("a named pipe, from the notepad") << false << "pipe.txt"
                                                    << "File access denied";
    // Read as empty, so the probe passes and the whole-file load fails,
    // after detection has already chosen DOS text.
    QTest::newRow("a file that holds more than the notepad takes, from a book")
        << true << "/proc/self/smaps"
        << "Text exceeds memo capacity";
}

// Not as the old design had it (the new name, page and character set kept
// over the old text): the next Save would then write the old text over the
// file that could not be read, in the encoding detected for it.
void FileCommandsTest::failedOpenLeavesTheDocumentAsItWas() {
    QFETCH(bool, fromBook);
    QFETCH(QString, target);
    QFETCH(QString, message);
    TForm1& f = *m_form;
    const QString chosen = QDir(m_dir.path()).filePath(target);
    if (target == QLatin1String("folder")) QVERIFY(QDir().mkpath(chosen));
    if (target == QLatin1String("pipe.txt"))
        QCOMPARE(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
    if (chosen.startsWith(QLatin1String("/proc/"))) {
        QFile proc(chosen);
        if (!proc.open(QIODevice::ReadOnly) || proc.size() != 0 || proc.readAll().size() <= 65535)
            QSKIP("no /proc here, or a small process map");
    }

    const QString previous = write(QStringLiteral("previous.txt"), win(Sample));
    open(previous, fromBook);
    if (!fromBook) typeAtEnd(QStringLiteral("x"));
    QCOMPARE(f.document.format().read().encoding, TextEncoding::Win1251);
    f.StatusBar1->setPanelText(2, QStringLiteral("прежнее сообщение"));
    const QString text = f.memo1->text();
    const QStringList panels{panel(0), panel(1), panel(2)};
    const Document shown = f.document.current();
    const QString caption = f.windowTitle();

    open(chosen, false);

    QCOMPARE(m_log.errors, QStringList{message});
    QCOMPARE(f.document.path(), shown.path);
    QCOMPARE(f.document.page(), shown.page);
    QCOMPARE(f.document.pageCount(), shown.pageCount);
    QCOMPARE(f.document.isBook(), shown.mode == DocumentMode::Book);
    QVERIFY(f.document.format() == shown.format);
    QVERIFY(f.WIN1->isChecked() && !f.DOS1->isChecked());
    QCOMPARE(QStringList({panel(0), panel(1), panel(2)}), panels);
    QCOMPARE(f.windowTitle(), caption);
    QCOMPARE(f.memo1->text(), text);
    QCOMPARE(f.memo1->isReadOnly(), fromBook);
    QCOMPARE(f.memo1->isModified(), !fromBook);
    // What the user typed last can still be taken back.
    QCOMPARE(f.memo1->canUndo(), !fromBook);
}

void FileCommandsTest::newStartsAnUntitledNotepad() {
    TForm1& f = *m_form;
    open(write(QStringLiteral("book.txt"), dos(Sample).repeated(400)), true);
    QCOMPARE(f.document.pageCount(), 2);
    QVERIFY(f.DOS1->isChecked());

    QTest::keyClick(f.memo1, Qt::Key_N, Qt::ControlModifier);
    // A book is never offered for saving.
    QVERIFY(m_log.questions.isEmpty());
    QCOMPARE(f.memo1->text(), QString());
    QCOMPARE(f.document.path(), UntitledName);
    QCOMPARE(f.windowTitle(), UntitledName);
    QVERIFY(!f.document.isBook());
    QCOMPARE(f.document.format().encoding, TextEncoding::Win1251);
    QVERIFY(!f.memo1->isReadOnly());
    QVERIFY(f.save->isEnabled() && f.Save1->isEnabled() && f.SaveButton->isEnabled());
    // Every encoding item serves the notepad too.
    QVERIFY(f.DOS1->isEnabled() && f.OEMButton->isEnabled());
    QVERIFY(f.WIN1->isChecked() && !f.DOS1->isChecked());
    QCOMPARE(f.document.format().read(), (TextFormat{TextEncoding::Win1251, false}));
    QCOMPARE(panel(0), QStringLiteral("БЛОКНОТ"));
    QCOMPARE(panel(1), QStringLiteral("WIN"));
    // An untitled text is one page.
    QCOMPARE(f.document.pageCount(), 1);

    typeAtEnd(QStringLiteral("x"));
    m_answers.enqueue(false);
    QTest::mouseClick(f.NewButton, Qt::LeftButton);
    QCOMPARE(m_log.questions, QStringList{"Сохранить файл?"});
    QCOMPARE(f.memo1->text(), QString());
    QVERIFY(!f.memo1->isModified());
    QVERIFY(m_log.errors.isEmpty());
}

void FileCommandsTest::saveQuestionBeforeTheTextIsDropped_data() {
    QTest::addColumn<ActionMember>("command");
    QTest::addColumn<bool>("book");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asked");

    QTest::newRow("New, modified, Yes saves") << &TForm1::New1 << false << true << true << true;
    QTest::newRow("New, modified, No drops") << &TForm1::New1 << false << true << false << true;
    QTest::newRow("New, unmodified: no question")
        << &TForm1::New1 << false << false << true << false;
    QTest::newRow("New from a book: no question") << &TForm1::New1 << true << true << true << false;
    QTest::newRow("Open, modified, Yes saves before the dialog")
        << &TForm1::Load1 << false << true << true << true;
    QTest::newRow("Open, modified, No") << &TForm1::Load1 << false << true << false << true;
    QTest::newRow("Exit, modified, Yes saves, then the window closes")
        << &TForm1::exit << false << true << true << true;
    QTest::newRow("Exit, modified, No: the window closes")
        << &TForm1::exit << false << true << false << true;
    QTest::newRow("Exit, unmodified: no question")
        << &TForm1::exit << false << false << true << false;
}

void FileCommandsTest::saveQuestionBeforeTheTextIsDropped() {
    QFETCH(ActionMember, command);
    QFETCH(bool, book);
    QFETCH(bool, modified);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    TForm1& f = *m_form;
    const QByteArray original = win(Sample);
    const QString file = write(QStringLiteral("doc.txt"), original);
    open(file, book);
    if (modified && !book) typeAtEnd(QStringLiteral("!"));
    // A book's view takes no typing; its flag is set to show that the mode
    // alone keeps the question away.
    if (modified && book) f.memo1->setModified(true);
    m_answers.enqueue(yes);
    m_opens.enqueue([](OpenFileDialog&) { return false; });
    const QString shown = f.memo1->text();

    (f.*command)->trigger();

    QCOMPARE(m_log.questions, asked ? QStringList{"Сохранить файл?"} : QStringList());
    const bool saved = asked && yes;
    QCOMPARE(readBytes(file), saved ? original + "!" : original);
    QVERIFY(m_log.errors.isEmpty());
    if (command == &TForm1::New1) QCOMPARE(f.memo1->text(), QString());
    if (command == &TForm1::Load1) {
        QCOMPARE(m_log.fileDialogs, 2);
        QCOMPARE(f.memo1->text(), shown);
    }
    if (command == &TForm1::exit) QVERIFY(!f.isVisible());
}

void FileCommandsTest::savingAnUntitledTextAsksForItsName() {
    TForm1& f = *m_form;
    typeAtEnd(QStringLiteral("abc\nМир"));
    const QString file = path(QStringLiteral("новый.txt"));
    QString proposed;
    QString title;
    m_saves.enqueue([&](SaveFileDialog& dialog) {
        proposed = dialog.fileName;
        title = dialog.title;
        dialog.fileName = file;
        return true;
    });

    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(proposed, UntitledName);
    QCOMPARE(title, QStringLiteral("Сохранение текстового файла"));
    QCOMPARE(readBytes(file), "abc\r\n\xCC\xE8\xF0"_bytes);
    QCOMPARE(f.document.path(), file);
    QCOMPARE(f.windowTitle(), file);
    QVERIFY(!f.memo1->isModified());

    // Named now: the next saves write without a dialog, from the key and the
    // tool bar button alike.
    typeAtEnd(QStringLiteral("!"));
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(file), "abc\r\n\xCC\xE8\xF0!"_bytes);
    typeAtEnd(QStringLiteral("?"));
    QTest::mouseClick(f.SaveButton, Qt::LeftButton);
    QCOMPARE(readBytes(file), "abc\r\n\xCC\xE8\xF0!?"_bytes);
    QCOMPARE(m_log.fileDialogs, 1);
    QVERIFY(!f.memo1->isModified());
    QVERIFY(m_log.errors.isEmpty());
}

void FileCommandsTest::cancelledSaveStopsTheCommandThatAsked_data() {
    QTest::addColumn<ActionMember>("command");
    QTest::newRow("New keeps the text") << &TForm1::New1;
    QTest::newRow("Open shows no Open dialog") << &TForm1::Load1;
    QTest::newRow("closing keeps the window open") << &TForm1::exit;
    QTest::newRow("F7 does not open the bookmarked book") << &TForm1::GoToBookmark1;
    QTest::newRow("a bookmark file is not asked for") << &TForm1::bmLoad;
}

// Yes to "Сохранить файл?", then Cancel in the Save dialog. Not as the old
// design had it (the text dropped unsaved, the window closed): Cancel
// cancels the command that asked, and the text stays, still modified.
void FileCommandsTest::cancelledSaveStopsTheCommandThatAsked() {
    QFETCH(ActionMember, command);
    TForm1& f = *m_form;
    // A registry bookmark of a book, for F7 to go back to.
    open(write(QStringLiteral("book.txt"), win(Sample).repeated(400)), true);
    f.pm_setBM->trigger();
    QVERIFY(f.GoToBookmark1->isEnabled());
    QTest::keyClick(f.memo1, Qt::Key_N, Qt::ControlModifier);
    typeAtEnd(QStringLiteral("новый текст"));
    const int dialogsBefore = m_log.fileDialogs;
    m_answers.enqueue(true);
    m_saves.enqueue([](SaveFileDialog&) { return false; });

    (f.*command)->trigger();

    QCOMPARE(m_log.questions, QStringList{"Сохранить файл?"});
    QCOMPARE(m_log.fileDialogs, dialogsBefore + 1); // the Save dialog alone
    QVERIFY(m_log.errors.isEmpty());
    QVERIFY(f.isVisible());
    QCOMPARE(f.memo1->text(), QStringLiteral("новый текст"));
    QVERIFY(f.memo1->isModified());
    QCOMPARE(f.document.path(), UntitledName);
    QVERIFY(!f.document.isBook());
    QCOMPARE(entries(m_dir.path()), QStringList({"book.txt", "store"}));

    // The next try asks again.
    m_answers.enqueue(false);
    m_opens.enqueue([](OpenFileDialog&) { return false; });
    (f.*command)->trigger();
    QCOMPARE(m_log.questions.size(), 2);
}

// "Сохранить ..." or Ctrl+S, then Esc: the text is still offered for saving
// before it is dropped. It used to count as saved, and closing the window
// then lost it without a word.
void FileCommandsTest::cancelledSaveKeepsTheTextModified() {
    TForm1& f = *m_form;
    typeAtEnd(QStringLiteral("a"));
    m_saves.enqueue([](SaveFileDialog&) { return false; });
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_log.fileDialogs, 1);
    QVERIFY(f.memo1->isModified());
    QCOMPARE(f.document.path(), UntitledName);
    QCOMPARE(f.windowTitle(), QStringLiteral("Folivex v0.47"));

    // Still offered before Open drops it.
    const QString file = write(QStringLiteral("named.txt"), "old"_bytes);
    m_answers.enqueue(false);
    open(file, false);
    QCOMPARE(m_log.questions, QStringList{"Сохранить файл?"});
    typeAtEnd(QStringLiteral("!"));
    m_saves.enqueue([](SaveFileDialog&) { return false; });
    f.Save1->trigger();
    QVERIFY(f.memo1->isModified());
    QCOMPARE(readBytes(file), "old"_bytes);

    m_answers.enqueue(false);
    f.close();
    QCOMPARE(m_log.questions, QStringList({"Сохранить файл?", "Сохранить файл?"}));
    QVERIFY(!f.isVisible());
    QVERIFY(m_log.errors.isEmpty());
}

void FileCommandsTest::saveAsWritesUnderTheChosenName() {
    TForm1& f = *m_form;
    const QString first = write(QStringLiteral("first.txt"), "one\r\n"_bytes);
    open(first, false);
    typeAtEnd(QStringLiteral("2"));
    f.state.ScrollPixel = 4;
    const QString second = path(QStringLiteral("second.txt"));
    QString proposed;
    m_saves.enqueue([&](SaveFileDialog& dialog) {
        proposed = dialog.fileName;
        dialog.fileName = second;
        return true;
    });

    f.Save1->trigger();
    QCOMPARE(proposed, first);
    QCOMPARE(readBytes(second), "one\r\n2"_bytes);
    QCOMPARE(readBytes(first), "one\r\n"_bytes);
    QCOMPARE(f.document.path(), second);
    QCOMPARE(f.windowTitle(), second);
    QVERIFY(!f.memo1->isModified());
    QCOMPARE(f.state.ScrollPixel, 0);

    // Cancelled: nothing written, the text still to be saved.
    typeAtEnd(QStringLiteral("3"));
    m_saves.enqueue([](SaveFileDialog&) { return false; });
    f.Save1->trigger();
    QCOMPARE(readBytes(second), "one\r\n2"_bytes);
    QCOMPARE(f.document.path(), second);
    QVERIFY(f.memo1->isModified());
    QVERIFY(m_log.errors.isEmpty());
}

// The dialog asks before its choice replaces a file; No shows it again.
// Both ways into the dialog: "Сохранить ..." and Ctrl+S of an untitled text.
void FileCommandsTest::savingUnderANameThatExistsAsksFirst() {
    TForm1& f = *m_form;
    const QString other = write(QStringLiteral("other.txt"), "other"_bytes);
    const QString fresh = path(QStringLiteral("fresh.txt"));
    const auto choose = [this](const QString& file) {
        m_saves.enqueue([file](SaveFileDialog& dialog) {
            dialog.fileName = file;
            return true;
        });
    };
    typeAtEnd(QStringLiteral("text"));
    choose(other);
    m_answers.enqueue(false);
    choose(fresh);
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_log.questions, QStringList{overwriteQuestion(other)});
    QCOMPARE(readBytes(other), "other"_bytes);
    QCOMPARE(readBytes(fresh), "text"_bytes);
    QCOMPARE(f.document.path(), fresh);

    typeAtEnd(QStringLiteral("!"));
    choose(other);
    m_answers.enqueue(true);
    f.Save1->trigger();
    QCOMPARE(m_log.questions.size(), 2);
    QCOMPARE(m_log.questions.last(), overwriteQuestion(other));
    QCOMPARE(readBytes(other), "text!"_bytes);
    QCOMPARE(f.document.path(), other);
    QVERIFY(!f.memo1->isModified());
    QVERIFY(m_log.errors.isEmpty());
}

// A 10 KB file with a NUL at byte 100 shows its first 100 bytes. Ctrl+S
// used to write those 100 bytes over the whole file without a word.
void FileCommandsTest::textCutAtANulByteIsNotSavedOverItsFileUnasked() {
    TForm1& f = *m_form;
    QByteArray bytes = QByteArray("a").repeated(100) + '\0' + QByteArray("b").repeated(10139);
    const QString file = write(QStringLiteral("cut.txt"), bytes);
    open(file, false);
    QCOMPARE(f.memo1->text(), QString(100, u'a'));
    QCOMPARE(panel(2), QStringLiteral("текст обрезан на нулевом байте (позиция 100)"));
    typeAtEnd(QStringLiteral("!"));

    // No: nothing written, and the command that asked stops too.
    m_answers.enqueue(false);
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_log.questions,
             QStringList{"Текст был обрезан при загрузке. Записать его поверх файла?"});
    QCOMPARE(readBytes(file), bytes);
    QVERIFY(f.memo1->isModified());
    m_answers << true << false; // Yes to "Сохранить файл?", No to writing over the file
    QTest::keyClick(f.memo1, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(m_log.questions.size(), 3);
    QCOMPARE(readBytes(file), bytes);
    QCOMPARE(f.memo1->text(), QString(100, u'a') + u'!');

    // Saved under another name, it writes over nothing.
    const QString copy = path(QStringLiteral("copy.txt"));
    m_saves.enqueue([copy](SaveFileDialog& dialog) {
        dialog.fileName = copy;
        return true;
    });
    f.Save1->trigger();
    QCOMPARE(m_log.questions.size(), 3);
    QCOMPARE(readBytes(copy), bytes.left(100) + "!");

    // Back to the cut file: Yes writes the text over it, which is then the
    // whole file, and the next save asks nothing.
    open(file, false);
    typeAtEnd(QStringLiteral("?"));
    m_answers.enqueue(true);
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_log.questions.size(), 4);
    QCOMPARE(readBytes(file), bytes.left(100) + "?");
    QCOMPARE(panel(2), QString());
    typeAtEnd(QStringLiteral("?"));
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_log.questions.size(), 4);
    QCOMPARE(readBytes(file), bytes.left(100) + "??");
    QVERIFY(m_log.errors.isEmpty());
}

// The notice outlives the report of the stored settings a start writes.
void FileCommandsTest::cutTextIsReportedAfterAStartWithTheFile() {
    const QString file = write(QStringLiteral("cut.txt"), QByteArray("abc\0def", 7));
    m_form.reset();
    auto dialogs = std::make_unique<ScriptedDialogs>(&m_log, &m_answers, &m_opens, &m_saves);
    m_form = std::make_unique<TForm1>(QStringList{file}, m_dir.path(), std::move(dialogs));
    m_form->setStorePath(path(QStringLiteral("store/registry.reg")));
    QVERIFY(showAndHandleCommandLine(*m_form));
    QCOMPARE(m_form->memo1->text(), QStringLiteral("abc"));
    QCOMPARE(panel(2), QStringLiteral("текст обрезан на нулевом байте (позиция 3)"));
}

void FileCommandsTest::cutNoticeNamesTheBytesPosition_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("position");
    const QString before = u"Привет"_s;
    const QByteArray rest("\0after", 6);
    QTest::newRow("Windows text: a byte a letter") << win(before) + rest << before << qint64(6);
    // Six letters of two bytes each.
    QTest::newRow("UTF-8") << fileOf(TextEncoding::Utf8, false, before) + rest << before
                           << qint64(12);
    QTest::newRow("UTF-8 with its mark")
        << fileOf(TextEncoding::Utf8, true, before) + rest << before << qint64(15);
    QTest::newRow("UTF-16LE with its mark")
        << fileOf(TextEncoding::Utf16LE, true, before + QChar(u'\0') + u"после"_s) << before
        << qint64(14);
}

// The notice says where the file's bytes were cut, not which character.
void FileCommandsTest::cutNoticeNamesTheBytesPosition() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(qint64, position);
    const QString file = write(QStringLiteral("cut.txt"), bytes);
    open(file, false);
    QCOMPARE(m_form->memo1->text(), text);
    QCOMPARE(panel(2), QStringLiteral("текст обрезан на нулевом байте (позиция %1)").arg(position));
}

void FileCommandsTest::fileChangedByAnotherProgramIsNotOverwrittenUnasked_data() {
    QTest::addColumn<QByteArray>("changedTo"); // what the other program writes
    QTest::addColumn<bool>("replaced");        // as a new file renamed over it, as editors save
    QTest::newRow("grown") << "doc\r\nmore"_bytes << false;
    QTest::newRow("same size, written later") << "DOC"_bytes << false;
    QTest::newRow("replaced by a new file") << "new text"_bytes << true;
}

// The file the text came from changes on disk while it is edited. Saving
// used to overwrite that change unasked.
void FileCommandsTest::fileChangedByAnotherProgramIsNotOverwrittenUnasked() {
    QFETCH(QByteArray, changedTo);
    QFETCH(bool, replaced);
    TForm1& f = *m_form;
    const QString file = write(QStringLiteral("doc.txt"), "doc"_bytes);
    // An hour ago, so that a change made in the same clock tick still shows.
    struct timespec past[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), past, 0), 0);
    open(file, false);
    typeAtEnd(QStringLiteral("!"));
    if (replaced) {
        write(QStringLiteral("doc.new"), changedTo);
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::rename(path(QStringLiteral("doc.new")), file));
    } else {
        write(QStringLiteral("doc.txt"), changedTo);
    }

    // No: the other program's text stays, so does ours, and closing stops.
    m_answers.enqueue(false);
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_log.questions, QStringList{"Файл изменён другой программой. Сохранить поверх?"});
    QCOMPARE(readBytes(file), changedTo);
    QVERIFY(f.memo1->isModified());
    m_answers << true << false; // Yes to "Сохранить файл?", No to writing over the file
    f.close();
    QCOMPARE(m_log.questions.size(), 3);
    QVERIFY(f.isVisible());
    QCOMPARE(readBytes(file), changedTo);

    // Yes writes over it; what was written is the new reference.
    m_answers.enqueue(true);
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_log.questions.size(), 4);
    QCOMPARE(readBytes(file), "doc!"_bytes);
    typeAtEnd(QStringLiteral("?"));
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_log.questions.size(), 4);
    QCOMPARE(readBytes(file), "doc!?"_bytes);
    QVERIFY(m_log.errors.isEmpty());
}

void FileCommandsTest::savedBytesAreTheViewsText_data() {
    QTest::addColumn<QByteArray>("name"); // the file name's own bytes
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("Windows text saved unchanged is the same file")
        << "win.txt"_bytes << win(Sample) << QString() << win(Sample);
    QTest::newRow("DOS text is saved as DOS text")
        << "dos.txt"_bytes << dos(Sample) << QString() << dos(Sample);
    QTest::newRow("LF and CR breaks are saved as they are")
        << "unix.txt"_bytes
        << "a\nb\rc\n"_bytes << QString() << "a\nb\rc\n"_bytes;
    // An empty file tells nothing: in the notepad it is Windows text, as a
    // new one is.
    QTest::newRow("typed letters and Enter, no break added at the end")
        << "typed.txt"_bytes << QByteArray() << QStringLiteral("Ёж\nи") << win(u"Ёж\r\nи"_s);
    QTest::newRow("a file named безымянный.txt is saved without a dialog")
        << "безымянный.txt"_bytes
        << "a\r\n"_bytes << QStringLiteral("b") << "a\r\nb"_bytes;
    // The view keeps a long paragraph in blocks of its own for layout; the
    // spaces at its splits are saved as the spaces they are.
    const QString paragraph = Sample + u"Он шёл по берегу реки, "_s.repeated(900) + Sample;
    QTest::newRow("a long paragraph saved unchanged")
        << "long.txt"_bytes << win(paragraph) << QString() << win(paragraph);
    QTest::newRow("a long paragraph with a line typed at its end")
        << "long2.txt"_bytes << win(paragraph) << QStringLiteral("и ещё\nконец")
        << win(paragraph + u"и ещё\r\nконец"_s);
    QTest::newRow("a name in code page 1251 bytes")
        << "\xCA\xED\xE8\xE3\xE0.txt"_bytes
        << "a"_bytes << QStringLiteral("b") << "ab"_bytes;
}

void FileCommandsTest::savedBytesAreTheViewsText() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, original);
    QFETCH(QString, typed);
    QFETCH(QByteArray, expected);
    TForm1& f = *m_form;
    const QByteArray native = QFile::encodeName(m_dir.path()) + '/' + name;
    NativeEntries made;
    QVERIFY(made.make(native, original));
    const QString file = pathFromNative(native);

    open(file, false);
    QCOMPARE(f.document.isBook(), false);
    typeAtEnd(typed);
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);

    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(m_log.fileDialogs, 1); // the Open dialog alone
    FILE* saved = std::fopen(native.constData(), "rb");
    QVERIFY(saved);
    QByteArray bytes(1 << 16, Qt::Uninitialized);
    bytes.truncate(qsizetype(std::fread(bytes.data(), 1, size_t(bytes.size()), saved)));
    std::fclose(saved);
    QCOMPARE(bytes, expected);
    QCOMPARE(f.windowTitle(), displayPath(file));
    QVERIFY(!f.memo1->isModified());
}

void FileCommandsTest::saveKeepsTheFilesModeAndItsLink() {
    TForm1& f = *m_form;
    const QString target = write(QStringLiteral("target.txt"), "old"_bytes);
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString link = path(QStringLiteral("link.txt"));
    QVERIFY(QFile::link(QStringLiteral("target.txt"), link));

    open(link, false);
    typeAtEnd(QStringLiteral("!"));
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);

    QVERIFY(m_log.errors.isEmpty());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(target), "old!"_bytes);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    QCOMPARE(f.document.path(), link);
}

void FileCommandsTest::openedAndSavedEveryEncodingKeepsItsBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The encoding item chosen after the open, where detection cannot tell.
    QTest::addColumn<ActionMember>("item");
    QTest::addColumn<TextFormat>("format");
    QTest::addColumn<QString>("lineBreak");

    const struct {
        const char* name;
        TextEncoding encoding;
        bool mark;
        ActionMember item;
        QString text; // its lines; what the encoding holds
    } files[] = {
        {"DOS with frames", TextEncoding::Dos866, false, nullptr,
         u"╔══╗ Привет, мир!|║░▒║ Он пошёл на море.|Вторая строка|"_s},
        {"Windows", TextEncoding::Win1251, false, nullptr,
         u"Привет, мир! «Ёлка» — №1|Он пошёл на море.|"_s},
        {"KOI8-R", TextEncoding::Koi8R, false, &TForm1::KOI8R1,
         u"Привет, мир! Ёж|Он пошёл на море.|"_s},
        {"KOI8-U", TextEncoding::Koi8U, false, &TForm1::KOI8U1,
         u"Привіт, світе! Їжак ґелґоче|Є ще╔═╗|"_s},
        {"1125", TextEncoding::Cp1125, false, &TForm1::CP11251,
         u"╔══╗ Привіт, світе!|║░▒║ Ґанок і Їжак є.|"_s},
        {"ISO 8859-5", TextEncoding::Iso88595, false, &TForm1::ISO885951,
         u"Прывітанне, свет! Ўсё ў лесе|№5 §2|"_s},
        {"Mac Cyrillic", TextEncoding::MacCyrillic, false, &TForm1::MAC1,
         u"Привіт, світе! «Ґанок» — €5|Їжак є.|"_s},
        {"UTF-8", TextEncoding::Utf8, false, nullptr, u"Привет, мир! \U0001F600 中文|Ёж|"_s},
        {"UTF-8 with its mark", TextEncoding::Utf8, true, nullptr, u"Привет, мир! ╔═╗ €|Ёж|"_s},
        {"UTF-16LE with its mark", TextEncoding::Utf16LE, true, nullptr,
         u"Привет, мир! \U0001F600|Ёж|"_s},
        {"UTF-16BE with its mark", TextEncoding::Utf16BE, true, nullptr,
         u"Привет, мир! \U00010348|Ёж|"_s},
    };
    const std::pair<const char*, QString> breaks[] = {
        {"CR LF", u"\r\n"_s}, {"LF", u"\n"_s}, {"CR", u"\r"_s}};
    for (const auto& file : files) {
        for (const auto& [breakName, lineBreak] : breaks) {
            const QString text = QString(file.text).replace(u'|', lineBreak);
            QTest::addRow("%s, %s", file.name, breakName)
                << fileOf(file.encoding, file.mark, text) << text << file.item
                << TextFormat{file.encoding, file.mark} << lineBreak;
        }
    }
}

// A file opened in the notepad and saved comes back byte for byte: its
// encoding, byte-order mark and line breaks kept. What is typed goes in
// the same way, Enter making the file's own line break.
void FileCommandsTest::openedAndSavedEveryEncodingKeepsItsBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(ActionMember, item);
    QFETCH(TextFormat, format);
    QFETCH(QString, lineBreak);
    TForm1& f = *m_form;
    const QString file = write(QStringLiteral("text.txt"), bytes);
    open(file, false);
    if (item) (f.*item)->trigger();
    QCOMPARE(f.document.format().read(), format);
    QCOMPARE(f.memo1->text(), text);
    QVERIFY(!f.memo1->isModified());

    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(file), bytes);

    typeAtEnd(QStringLiteral("ёж\nа"));
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(file),
             fileOf(format.encoding, format.byteOrderMark, text + u"ёж"_s + lineBreak + u'а'));
    QVERIFY(!f.memo1->isModified());
    QVERIFY(m_log.questions.isEmpty());
    QVERIFY(m_log.errors.isEmpty());
}

void FileCommandsTest::charactersQtTakesAsItsOwnAreSavedAsThemselves_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextFormat>("format");

    QTest::newRow("UTF-8: a paragraph separator between LF lines")
        << "a\xE2\x80\xA9"
           "b\nc\n"_bytes
        << u"a\u2029b\nc\n"_s << TextFormat{TextEncoding::Utf8, false};
    const QString marks = u"Ёж\u2028ёж\uFDD0\uFDD1\uFFFC\u2029\r\nконец\r\n"_s;
    QTest::newRow("UTF-8: line separator, frame marks, object mark")
        << fileOf(TextEncoding::Utf8, false, marks) << marks
        << TextFormat{TextEncoding::Utf8, false};
    QTest::newRow("UTF-16LE with its mark") << fileOf(TextEncoding::Utf16LE, true, marks) << marks
                                            << TextFormat{TextEncoding::Utf16LE, true};
}

// Opened and saved unchanged, then with a word typed after them, these
// characters stay what they are in the file.
void FileCommandsTest::charactersQtTakesAsItsOwnAreSavedAsThemselves() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(TextFormat, format);
    TForm1& f = *m_form;
    const QString file = write(QStringLiteral("marks.txt"), bytes);
    open(file, false);
    QCOMPARE(f.document.format().read(), format);
    QCOMPARE(f.memo1->text(), text);
    QCOMPARE(f.memo1->textLength(), text.size());

    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(file), bytes);

    typeAtEnd(QStringLiteral("ёж"));
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(file), fileOf(format.encoding, format.byteOrderMark, text + u"ёж"_s));
    QVERIFY(m_log.questions.isEmpty());
    QVERIFY(m_log.errors.isEmpty());
}

void FileCommandsTest::fileSavedUnchangedKeepsEveryByte_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("charsetPanel");
    QTest::addColumn<QString>("text");

    // A file cut short keeps its odd last byte, and gains none.
    QTest::newRow("UTF-16LE of odd length") << "\xFF\xFE"
                                               "a\x00"
                                               "b\x00"
                                               "c"_bytes
                                            << u"UTF-16LE"_s << u"ab"_s + QChar(0xDC63);
    QTest::newRow("UTF-16BE of odd length")
        << "\xFE\xFF\x04\x1F\x04\x40\xFF"_bytes << u"UTF-16BE"_s << u"Пр"_s + QChar(0xDCFF);
    // A lone U+DC63 reads as two kept bytes; a lone high half as itself.
    QTest::newRow("UTF-16LE with lone halves")
        << fileOf(TextEncoding::Utf16LE, true, u"two lone halves: "_s) + "\x63\xDC\x00\xD8"_bytes +
               fileOf(TextEncoding::Utf16LE, false, u"ok\n"_s)
        << u"UTF-16LE"_s
        << u"two lone halves: "_s + QChar(0xDC63) + QChar(0xDCDC) + QChar(0xD800) + u"ok\n"_s;
    // Its first two letters are the bytes of a UTF-16 mark.
    QTest::newRow("Windows text beginning \"яю\"")
        << win(u"яюонео онео\r\nвторая строка\r\n"_s) << u"WIN"_s
        << u"яюонео онео\r\nвторая строка\r\n"_s;
    QTest::newRow("Windows text beginning \"юя\", odd length")
        << win(u"юя, три"_s) << u"WIN"_s << u"юя, три"_s;
}

// A file opened in the notepad and saved with no edit is the same bytes,
// whatever it holds.
void FileCommandsTest::fileSavedUnchangedKeepsEveryByte() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, charsetPanel);
    QFETCH(QString, text);
    TForm1& f = *m_form;
    const QString file = write(QStringLiteral("text.txt"), bytes);
    open(file, false);
    QCOMPARE(panel(1), charsetPanel);
    QCOMPARE(f.memo1->text(), text);
    QVERIFY(!f.memo1->isModified());

    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(file), bytes);
    QVERIFY(m_log.questions.isEmpty());
    QVERIFY(m_log.errors.isEmpty());
}

void FileCommandsTest::utf16ChosenFromTheMenuIsSavedWithItsMark_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text"); // once UTF-16 is chosen and `typed` is in
    QTest::newRow("a Windows text, changed, then UTF-16")
        << win(u"Привет\r\n"_s) << u"ёж"_s << u"Привет\r\nёж"_s;
    // Read anew as UTF-16: the bytes had no mark, the saved file has one.
    QTest::newRow("UTF-16 bytes without a mark, unchanged")
        << fileOf(TextEncoding::Utf16LE, false, u"Привет, мир!\n"_s) << QString()
        << u"Привет, мир!\n"_s;
}

// No reader tells UTF-16 without its mark: a text saved in it from the
// menu's choice reads back as the same text.
void FileCommandsTest::utf16ChosenFromTheMenuIsSavedWithItsMark() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    TForm1& f = *m_form;
    const QString file = write(QStringLiteral("text.txt"), bytes);
    open(file, false);
    if (!typed.isEmpty()) typeAtEnd(typed);
    f.UTF161->trigger();
    QCOMPARE(f.memo1->text(), text);
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(file), fileOf(TextEncoding::Utf16LE, true, text));

    open(file, false);
    QCOMPARE(panel(1), u"UTF-16LE"_s);
    QCOMPARE(f.memo1->text(), text);
    QVERIFY(m_log.questions.isEmpty());
    QVERIFY(m_log.errors.isEmpty());
}

void FileCommandsTest::enterInATextWithNoBreakMakesTheEncodingsBreak_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ActionMember>("item"); // chosen after the open, where detection cannot tell
    QTest::addColumn<TextFormat>("format");
    QTest::addColumn<QString>("lineBreak");

    const QString line = u"Привет, мир! Он пошёл на море."_s;
    QTest::newRow("UTF-8: LF") << fileOf(TextEncoding::Utf8, false, line) << ActionMember()
                               << TextFormat{TextEncoding::Utf8, false} << u"\n"_s;
    QTest::newRow("UTF-16LE: LF") << fileOf(TextEncoding::Utf16LE, true, line) << ActionMember()
                                  << TextFormat{TextEncoding::Utf16LE, true} << u"\n"_s;
    QTest::newRow("KOI8-R: LF") << fileOf(TextEncoding::Koi8R, false, line) << &TForm1::KOI8R1
                                << TextFormat{TextEncoding::Koi8R, false} << u"\n"_s;
    QTest::newRow("Windows: CR LF") << fileOf(TextEncoding::Win1251, false, line) << &TForm1::WIN1
                                    << TextFormat{TextEncoding::Win1251, false} << u"\r\n"_s;
    QTest::newRow("DOS: CR LF") << fileOf(TextEncoding::Dos866, false, line) << &TForm1::DOS1
                                << TextFormat{TextEncoding::Dos866, false} << u"\r\n"_s;
}

void FileCommandsTest::enterInATextWithNoBreakMakesTheEncodingsBreak() {
    QFETCH(QByteArray, bytes);
    QFETCH(ActionMember, item);
    QFETCH(TextFormat, format);
    QFETCH(QString, lineBreak);
    TForm1& f = *m_form;
    const QString file = write(QStringLiteral("line.txt"), bytes);
    open(file, false);
    if (item) (f.*item)->trigger();
    QCOMPARE(f.document.format().read(), format);
    const QString text = f.memo1->text();

    typeAtEnd(QStringLiteral("\nа"));
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(file),
             fileOf(format.encoding, format.byteOrderMark, text + lineBreak + u'а'));

    // An untitled text is Windows text with CR LF.
    QTest::keyClick(f.memo1, Qt::Key_N, Qt::ControlModifier);
    typeAtEnd(QStringLiteral("а\nб"));
    QCOMPARE(f.memo1->text(), u"а\r\nб"_s);
    QVERIFY(m_log.errors.isEmpty());
}

// Ctrl+V of what Windows text cannot hold asks, as in DOS text: Yes makes
// the text UTF-8 and Save writes the characters, never '?'.
void FileCommandsTest::pasteIntoWindowsTextAsksBeforeAQuestionMark() {
    TForm1& f = *m_form;
    if (!QGuiApplication::clipboard()) QSKIP("This platform has no clipboard");
    const QString file = write(QStringLiteral("win.txt"), win(Sample));
    open(file, false);
    QCOMPARE(f.document.format().read(), (TextFormat{TextEncoding::Win1251, false}));
    QGuiApplication::clipboard()->setText(u"ℓ\U0001F600"_s);
    if (QGuiApplication::clipboard()->text() != u"ℓ\U0001F600"_s)
        QSKIP("This platform has no clipboard");
    QTest::keyClick(f.memo1, Qt::Key_End, Qt::ControlModifier);
    m_answers.enqueue(true);

    QTest::keyClick(f.memo1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_log.questions.size(), 1);
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(readBytes(file), (Sample + u"ℓ\U0001F600"_s).toUtf8());
    QVERIFY(m_log.errors.isEmpty());
}

void FileCommandsTest::characterTheEncodingLacksIsNotSavedUnasked_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("typed"); // at the end of the text, `lacking` among it
    QTest::addColumn<QString>("lacking");
    QTest::addColumn<ActionMember>("item"); // the encoding chosen after typing
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<bool>("yes");

    const QByteArray windows = win(u"Он пошёл на море.\r\n"_s);
    QTest::newRow("Windows text with a euro made DOS text, Yes: saved as UTF-8")
        << windows << u"5 €"_s << u"€"_s << &TForm1::DOS1 << TextEncoding::Dos866 << true;
    QTest::newRow("Windows text with a euro made DOS text, No: nothing written")
        << windows << u"5 €"_s << u"€"_s << &TForm1::DOS1 << TextEncoding::Dos866 << false;
    QTest::newRow("UTF-8 text with an emoji made KOI8-R, Yes: saved as UTF-8")
        << u"Он пошёл на море.\n"_s.toUtf8() << u"\U0001F600!"_s << u"\U0001F600"_s
        << &TForm1::KOI8R1 << TextEncoding::Koi8R << true;
    QTest::newRow("UTF-8 text with an emoji made Windows text, No: nothing written")
        << u"Он пошёл на море.\n"_s.toUtf8() << u"\U0001F600!"_s << u"\U0001F600"_s << &TForm1::WIN1
        << TextEncoding::Win1251 << false;
}

// A changed text keeps its characters when another encoding is chosen for
// it; a save that would turn one into '?' asks first, naming it.
void FileCommandsTest::characterTheEncodingLacksIsNotSavedUnasked() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, typed);
    QFETCH(QString, lacking);
    QFETCH(ActionMember, item);
    QFETCH(TextEncoding, encoding);
    QFETCH(bool, yes);
    TForm1& f = *m_form;
    const QString file = write(QStringLiteral("text.txt"), bytes);
    open(file, false);
    QTest::keyClick(f.memo1, Qt::Key_End, Qt::ControlModifier);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const qsizetype units = typed[i].isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, f.memo1, Qt::Key_unknown, typed.mid(i, units),
                            Qt::NoModifier);
        i += units - 1;
    }
    (f.*item)->trigger();
    QCOMPARE(f.document.format().read().encoding, encoding);
    const QString text = f.memo1->text();
    QVERIFY(text.endsWith(typed));
    m_answers.enqueue(yes);

    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(m_log.questions,
             QStringList{unencodableQuestion(text, text.indexOf(lacking), encoding)});
    QCOMPARE(readBytes(file), yes ? text.toUtf8() : bytes);
    QCOMPARE(f.memo1->isModified(), !yes);
    QCOMPARE(f.memo1->text(), text);
    QCOMPARE(f.document.format().read(), (TextFormat{yes ? TextEncoding::Utf8 : encoding, false}));
    QCOMPARE(panel(1), yes ? QStringLiteral("UTF-8") : statusName(encoding));
    QVERIFY(m_log.errors.isEmpty());
}

void FileCommandsTest::capitalsTakenForDosTextArePutRight_data() {
    QTest::addColumn<bool>("putRight");
    QTest::addColumn<QString>("shown");
    QTest::newRow("put right with the WIN item") << true << u"СССР"_s;
    // Read as code page 866, the same bytes are frame characters.
    QTest::newRow("left as detected") << false << u"╤╤╤╨"_s;
}

// Four capitals of Windows text hold none of the letters detection counts,
// so the text is taken for DOS text. The WIN item shows the letters, which
// a save keeps; saved as it was detected, the bytes come back the same.
void FileCommandsTest::capitalsTakenForDosTextArePutRight() {
    QFETCH(bool, putRight);
    QFETCH(QString, shown);
    TForm1& f = *m_form;
    const QByteArray bytes = win(u"СССР\r\n"_s);
    const QString file = write(QStringLiteral("ussr.txt"), bytes);
    open(file, false);
    QCOMPARE(panel(1), QStringLiteral("DOS"));
    QVERIFY(f.DOS1->isChecked());

    if (putRight) f.WIN1->trigger();
    QCOMPARE(f.memo1->text(), shown + u"\r\n"_s);
    QCOMPARE(panel(1), putRight ? QStringLiteral("WIN") : QStringLiteral("DOS"));
    QVERIFY(!f.memo1->isModified());
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(file), bytes);

    typeAtEnd(QStringLiteral("Ж"));
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(file), bytes + (putRight ? win(u"Ж"_s) : dos(u"Ж"_s)));
    QVERIFY(m_log.questions.isEmpty());
    QVERIFY(m_log.errors.isEmpty());
}

void FileCommandsTest::failedSaveKeepsTextNameAndFlag_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("old"); // the document's file when not null, saved with Ctrl+S
    QTest::addColumn<int>("folderMode"); // of the target's folder, made for the test; 0 for none
    QTest::addColumn<int>("fileMode");   // of the old file; 0 for one anybody may write
    QTest::addColumn<bool>("isFolder");  // a folder stands at the target
    QTest::addColumn<int>("sizeLimit");  // bytes a file may grow to; 0 for no limit
    QTest::addColumn<QString>("reason");

    const QByteArray none;
    QTest::newRow("a missing folder")
        << "missing/new.txt" << none << 0 << 0 << false << 0 << "No such file or directory";
    QTest::newRow("a read-only folder")
        << "locked/new.txt" << none << 0555 << 0 << false << 0
        << "Permission denied (saving needs to create a temporary file in this folder)";
    QTest::newRow("a read-only file")
        << "readonly.txt"
        << "old text"_bytes << 0 << 0444 << false << 0 << "Permission denied";
    QTest::newRow("a path that is a folder")
        << "folder" << none << 0 << 0 << true << 0 << "Is a directory";
    // The file system stops the write halfway, as a full disk does.
    QTest::newRow("a full disk") << "full.txt" << QByteArray(3000, 'o') << 0 << 0 << false << 1024
                                 << "File too large";
    QTest::newRow("a name of 256 bytes")
        << QString(256, u'n') << none << 0 << 0 << false << 0 << "File name too long";
}

void FileCommandsTest::failedSaveKeepsTextNameAndFlag() {
    QFETCH(QString, target);
    QFETCH(QByteArray, old);
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(bool, isFolder);
    QFETCH(int, sizeLimit);
    QFETCH(QString, reason);
    TForm1& f = *m_form;
    const QString targetPath = path(target);
    const QString folder = QFileInfo(targetPath).path();
    // The user nobody must reach the folder where root runs the test.
    QVERIFY(QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7777)));
    QString document;
    if (old.isNull()) {
        document = write(QStringLiteral("doc.txt"), "doc\r\n"_bytes);
        m_saves.enqueue([targetPath](SaveFileDialog& dialog) {
            dialog.fileName = targetPath;
            return true;
        });
    } else {
        document = write(target, old);
    }
    if (isFolder) QVERIFY(QDir().mkpath(targetPath));
    open(document, false);
    typeAtEnd(QStringLiteral("новое"));
    if (folderMode) {
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
    }
    // Whoever runs the check may write what the row does not protect.
    QCOMPARE(::chmod(QFile::encodeName(document).constData(), mode_t(fileMode ? fileMode : 0666)),
             0);
    const QString text = f.memo1->text();
    const QStringList entries =
        QDir(QFileInfo(document).path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    wherePermissionsBind([&] {
        {
            std::optional<FileSizeLimit> limit;
            if (sizeLimit) limit.emplace(rlim_t(sizeLimit));
            if (old.isNull())
                f.Save1->trigger();
            else
                QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
        }
        QCOMPARE(m_log.errors, QStringList{"Cannot create file " + displayPath(targetPath)});
        // A reason that names "this folder" is given for the folder.
        const QString atFault = reason.endsWith("this folder)") ? folder : targetPath;
        QCOMPARE(m_log.errorDetails, QStringList{displayPath(atFault) + ": " + reason});
        QCOMPARE(f.document.path(), document);
        QCOMPARE(f.windowTitle(), document);
        QVERIFY(f.memo1->isModified());
        QCOMPARE(f.memo1->text(), text);
        // The old file is whole, and no temporary file is left beside it.
        if (!old.isNull()) QCOMPARE(readBytes(targetPath), old);
        QCOMPARE(QDir(QFileInfo(document).path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 entries);
        if (folderMode)
            QVERIFY(QDir(folder)
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
    });
}

void FileCommandsTest::failedSaveEndsTheCommandThatAsked_data() {
    QTest::addColumn<ActionMember>("command");
    QTest::newRow("New keeps the text") << &TForm1::New1;
    QTest::newRow("Open shows no dialog") << &TForm1::Load1;
    QTest::newRow("closing keeps the window open") << &TForm1::exit;
}

void FileCommandsTest::failedSaveEndsTheCommandThatAsked() {
    QFETCH(ActionMember, command);
    TForm1& f = *m_form;
    // The folder of the open file goes away while the text is edited.
    const QString file = write(QStringLiteral("gone/doc.txt"), "doc"_bytes);
    open(file, false);
    typeAtEnd(QStringLiteral("!"));
    QVERIFY(QDir(path(QStringLiteral("gone"))).removeRecursively());
    m_answers.enqueue(true);

    (f.*command)->trigger();

    QCOMPARE(m_log.questions, QStringList{"Сохранить файл?"});
    QCOMPARE(m_log.errors, QStringList{"Cannot create file " + file});
    QCOMPARE(m_log.fileDialogs, 1); // the first Open alone
    QCOMPARE(f.memo1->text(), QStringLiteral("doc!"));
    QVERIFY(f.memo1->isModified());
    QCOMPARE(f.document.path(), file);
    QVERIFY(f.isVisible());

    // The next try asks again; No lets the command go on.
    m_answers.enqueue(false);
    m_opens.enqueue([](OpenFileDialog&) { return false; });
    (f.*command)->trigger();
    QCOMPARE(m_log.questions.size(), 2);
    QCOMPARE(m_log.errors.size(), 1);
    QCOMPARE(f.isVisible(), command != &TForm1::exit);
}

void FileCommandsTest::closingAsksOnce() {
    TForm1& f = *m_form;
    typeAtEnd(QStringLiteral("x"));
    // While the question is open the user clicks the close box again and
    // chooses "Выход": neither closes the window or asks a second time.
    bool secondAccepted = true;
    m_dialogs->duringQuestion = [&] {
        QCloseEvent second;
        QApplication::sendEvent(&f, &second);
        secondAccepted = second.isAccepted();
        f.exit->trigger();
    };
    m_answers.enqueue(false);

    f.close();
    QCOMPARE(m_log.questions.size(), 1);
    QVERIFY(!secondAccepted);
    QVERIFY(!f.isVisible());

    // The close went ahead: "Выход" or a close event delivered again after
    // it asks nothing.
    m_dialogs->duringQuestion = nullptr;
    f.exit->trigger();
    QCloseEvent again;
    QApplication::sendEvent(&f, &again);
    QVERIFY(again.isAccepted());
    QCOMPARE(m_log.questions.size(), 1);

    // A window shown again asks at its next close.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    m_answers.enqueue(false);
    f.close();
    QCOMPARE(m_log.questions.size(), 2);
    QVERIFY(m_log.errors.isEmpty());
}

void FileCommandsTest::printShowsOnlyThePrintDialog() {
    TForm1& f = *m_form;
    typeAtEnd(QStringLiteral("x"));
    // The item and the button are disabled: Ctrl+P and a click do nothing.
    QVERIFY(!f.Print1->isEnabled() && !f.PrintButton->isEnabled());
    QTest::keyClick(f.memo1, Qt::Key_P, Qt::ControlModifier);
    QTest::mouseClick(f.PrintButton, Qt::LeftButton);
    QCOMPARE(m_log.printDialogs, 0);

    f.runCommand([&] { f.Print1Click(); });
    QCOMPARE(m_log.printDialogs, 1);
    QCOMPARE(f.memo1->text(), QStringLiteral("x"));
    QVERIFY(m_log.errors.isEmpty());
}

QTEST_MAIN(FileCommandsTest)
#include "tst_filecommands.moc"
