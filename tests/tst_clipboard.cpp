// Cut, copy, paste, undo and select all as the user reaches them: the keys
// in the view, the Edit menu and the view's pop-up menu; what the clipboard
// receives from the notepad and from DOS and Windows books, and what a paste
// puts in the notepad.
#include "app/folxmain.h"
#include "support/bytes.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using ActionMember = QAction* TForm1::*;
// A pointer to a member names an action without a form. The tables need that, because they are
// filled once while every row gets a form of its own.
Q_DECLARE_METATYPE(ActionMember)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// Some tests have a fetched variable of the same name, which hides this function; they call it as
// ::clipboard().
QClipboard* clipboard() {
    return QGuiApplication::clipboard();
}

} // namespace

class ClipboardTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs initTestCase() once before everything, and init() and cleanup() around every
    // single row, so no row sees the form or the log of another.
    void initTestCase();
    void init();
    void cleanup();

    void everyWayRunsItsCommand_data();
    void everyWayRunsItsCommand();
    void copyAndCutPutUnicodeText_data();
    void copyAndCutPutUnicodeText();
    void pasteInsertsWhatTheEncodingHolds_data();
    void pasteInsertsWhatTheEncodingHolds();
    void undoRightAfterALoadChangesNothing();
    void undoAfterPageTurnsAndReloads();
    void whatDoesNotFitIsReported();

private:
    // Opens `bytes` through the Open dialog: as a book with the read-only
    // box ticked, else in the notepad.
    void open(const QByteArray& bytes, bool book);

    QTemporaryDir m_dir;
    // The form's dialogs hold pointers to the log and to both queues. Members are destroyed in
    // reverse order, so these have to be declared before m_form to outlive it.
    ScriptedDialogs::Log m_log;
    // Answers to the questions the program is going to ask, put in before the action that leads to
    // them.
    QQueue<bool> m_answers;
    QQueue<std::function<bool(OpenFileDialog&)>> m_opens;
    std::unique_ptr<TForm1> m_form;
};

void ClipboardTest::initTestCase() {
    // Writes a text and reads it back. QSKIP in initTestCase() leaves out all the tests, since
    // none of them could work without a clipboard.
    clipboard()->setText(QStringLiteral("probe"));
    if (clipboard()->text() != QLatin1String("probe")) QSKIP("This platform has no clipboard");
}

void ClipboardTest::init() {
    m_log = {};
    m_answers.clear();
    m_opens.clear();
    m_form = std::make_unique<TForm1>(
        QStringList(), m_dir.path(),
        std::make_unique<ScriptedDialogs>(&m_log, &m_answers, &m_opens, nullptr));
    QVERIFY(showAndHandleCommandLine(*m_form));
    // Shortcuts of menu actions work only in the active window, so keys sent before this could go
    // nowhere.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->memo1->setFocus();
}

void ClipboardTest::cleanup() {
    // The form goes first, while the log and queues its dialogs point to are still there.
    m_form.reset();
}

void ClipboardTest::open(const QByteArray& bytes, bool book) {
    const QString file = writeFixture(m_dir, QStringLiteral("text.txt"), bytes);
    // Queued before the key is pressed, because the dialog is asked for while the key press is
    // being handled. Returning true stands for the user's OK.
    m_opens.enqueue([file, book](OpenFileDialog& dialog) {
        dialog.fileName = file;
        dialog.readOnlyChecked = book;
        return true;
    });
    QTest::keyClick(m_form->memo1, Qt::Key_O, Qt::ControlModifier);
    QVERIFY(m_log.errors.isEmpty());
    // Makes sure that the ticked box, and nothing else, decided between book and notepad.
    QCOMPARE(m_form->document.isBook(), book);
}

void ClipboardTest::everyWayRunsItsCommand_data() {
    QTest::addColumn<QKeySequence>("key");  // pressed in the view, when not empty
    QTest::addColumn<ActionMember>("item"); // chosen, when there is no key
    QTest::addColumn<QString>("text");      // from "abcx" with "b" selected
    QTest::addColumn<QString>("clipboard"); // from "Z"
    QTest::addColumn<int>("selected");

    const ActionMember none = nullptr;
    const QKeySequence noKey;
    struct Way {
        const char* name;
        QKeySequence key;
        ActionMember item;
    };
    // All ways to one command share one row of results: each must do exactly the same to text,
    // clipboard and selection.
    const auto rows = [&](std::initializer_list<Way> ways, const QString& text, const QString& clip,
                          int selected) {
        for (const Way& way : ways)
            QTest::newRow(way.name) << way.key << way.item << text << clip << selected;
    };
    rows({{"Ctrl+X", QKeySequence(Qt::CTRL | Qt::Key_X), none},
          {"Shift+Delete", QKeySequence(Qt::SHIFT | Qt::Key_Delete), none},
          {"Вырезать in the Edit menu", noKey, &TForm1::EditCutItem},
          {"Вырезать in the pop-up menu", noKey, &TForm1::pm_cut}},
         u"acx"_s, QStringLiteral("b"), 0);
    // Copying keeps the selection, so one character stays selected, while cutting and pasting
    // leave none.
    rows({{"Ctrl+C", QKeySequence(Qt::CTRL | Qt::Key_C), none},
          {"Ctrl+Insert", QKeySequence(Qt::CTRL | Qt::Key_Insert), none},
          {"Копировать in the Edit menu", noKey, &TForm1::EditCopyItem},
          {"Копировать in the pop-up menu", noKey, &TForm1::pm_copy}},
         u"abcx"_s, QStringLiteral("b"), 1);
    rows({{"Ctrl+V", QKeySequence(Qt::CTRL | Qt::Key_V), none},
          {"Shift+Insert", QKeySequence(Qt::SHIFT | Qt::Key_Insert), none},
          {"Вставить in the Edit menu", noKey, &TForm1::EditPasteItem},
          {"Вставить in the pop-up menu", noKey, &TForm1::pm_paste}},
         u"aZcx"_s, QStringLiteral("Z"), 0);
    // The typed "x" is the change to undo.
    rows({{"Ctrl+Z", QKeySequence(Qt::CTRL | Qt::Key_Z), none},
          {"&Undo in the Edit menu", noKey, &TForm1::Undo1},
          {"Undo in the pop-up menu", noKey, &TForm1::pm_undo}},
         u"abc"_s, QStringLiteral("Z"), 0);
    rows({{"Выделить всё in the pop-up menu", noKey, &TForm1::pm_SelectAll}}, u"abcx"_s,
         QStringLiteral("Z"), 4);
}

void ClipboardTest::everyWayRunsItsCommand() {
    QFETCH(QKeySequence, key);
    QFETCH(ActionMember, item);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QFETCH(int, selected);
    TForm1& f = *m_form;
    // The "x" is typed, not set, so that there is something to undo: "abc" becomes "abcx" by a key
    // press.
    f.memo1->setText(u"abc"_s);
    f.memo1->setSelStart(3);
    QTest::keyClick(f.memo1, Qt::Key_X);
    // Selects the "b" only after the typing, which would otherwise have replaced it.
    f.memo1->setSelStart(1);
    f.memo1->setSelLength(1);
    ::clipboard()->setText(QStringLiteral("Z"));

    // A row has either a key or an action; `item` is null in rows with a key and is not to be used
    // there.
    if (!key.isEmpty())
        QTest::keySequence(f.memo1, key);
    else
        (f.*item)->trigger();

    QCOMPARE(f.memo1->text(), text);
    QCOMPARE(::clipboard()->text(), clipboard);
    QCOMPARE(f.memo1->selLength(), selected);
    QVERIFY(m_log.errors.isEmpty());
}

void ClipboardTest::copyAndCutPutUnicodeText_data() {
    QTest::addColumn<QByteArray>("bytes"); // of the file opened
    QTest::addColumn<bool>("book");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("afterCut");

    const QString text = u"Привет\r\nмир, ёлка"_s;
    // Six characters from 3 on are "вет", CR, LF and "м". The clipboard gets five, the break as a
    // lone LF, and the cut joins "При" and "ир, ёлка".
    QTest::newRow("notepad: Windows text, CR LF as LF")
        << win(text) << false << text << 3 << 6 << u"вет\nм"_s << u"Приир, ёлка"_s;
    QTest::newRow("DOS book: the cut copies, the page kept")
        << dos(text) << true << text << 0 << 19 << u"Привет\nмир, ёлка"_s << text;
    // The clipboard holds Unicode: a DOS text's frames go as themselves.
    const QString frames = u"╔═╗\r\n║▒║"_s;
    QTest::newRow("DOS book: frame characters as they are")
        << dos(frames) << true << frames << 0 << 8 << u"╔═╗\n║▒║"_s << frames;
    QTest::newRow("Windows book: the cut copies, the page kept")
        << win(text) << true << text << 8 << 3 << u"мир"_s << text;
    // The emoji is a surrogate pair, so it takes positions 3 and 4 and a selection of length 2.
    const QString emoji = u"Ёж \U0001F600\r\nмир"_s;
    QTest::newRow("UTF-8 notepad: an emoji whole")
        << emoji.toUtf8() << false << emoji << 3 << 2 << u"\U0001F600"_s << u"Ёж \r\nмир"_s;
    QTest::newRow("nothing selected: the clipboard emptied")
        << win(text) << false << text << 2 << 0 << QString() << text;
}

void ClipboardTest::copyAndCutPutUnicodeText() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, book);
    QFETCH(QString, shown);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QFETCH(QString, afterCut);
    TForm1& f = *m_form;
    open(bytes, book);
    QCOMPARE(f.memo1->text(), shown);

    // Copy goes first and must leave the text alone, since the cut then works on the same text.
    // The selection is set anew for each.
    for (const QKeySequence& key : {QKeySequence::Copy, QKeySequence::Cut}) {
        f.memo1->setSelStart(start);
        f.memo1->setSelLength(length);
        // An old text on the clipboard shows a command that did nothing. The row without a
        // selection needs it too: there the clipboard must end up empty.
        clipboard()->setText(QStringLiteral("прежнее"));
        QTest::keySequence(f.memo1, key);
        QCOMPARE(clipboard()->text(), expected);
        QCOMPARE(f.memo1->text(), key == QKeySequence::Copy ? shown : afterCut);
    }
    // Only the notepad changes by a cut. In a book, or with nothing selected, the text must not be
    // marked as modified.
    QCOMPARE(f.memo1->isModified(), afterCut != shown);
    QVERIFY(m_log.errors.isEmpty());
}

void ClipboardTest::pasteInsertsWhatTheEncodingHolds_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QByteArray>("bytes"); // of the file opened
    QTest::addColumn<bool>("book");
    QTest::addColumn<QString>("before"); // as shown, the caret at its end
    QTest::addColumn<QString>("expected");
    // The answer to the question before a character the encoding lacks is
    // lost; none where it is not asked.
    QTest::addColumn<std::optional<bool>>("answer");
    QTest::addColumn<QString>("encodingShown");

    const QString window = u"окно\r\n"_s;
    const std::optional<bool> none;
    QTest::newRow("Cyrillic into Windows text")
        << u"Ёж и «ёлка»"_s << win(window) << false << window << window + u"Ёж и «ёлка»"_s << none
        << u"WIN"_s;
    // Code page 866 has "Ё" but not the quotation marks « and », so the question comes up for
    // these.
    QTest::newRow("into DOS text, No to the question: nothing")
        << u"Ёж и «ёлка»"_s << dos(window) << false << window << window << std::optional(false)
        << u"DOS"_s;
    QTest::newRow("into DOS text, Yes to the question: all of it, the text UTF-8")
        << u"Ёж и «ёлка»"_s << dos(window) << false << window << window + u"Ёж и «ёлка»"_s
        << std::optional(true) << u"UTF-8"_s;
    QTest::newRow("into DOS text, what code page 866 has without a question")
        << u"Ёж и ёлка"_s << dos(window) << false << window << window + u"Ёж и ёлка"_s << none
        << u"DOS"_s;
    // Pasted line breaks take the form the text already uses, whatever the clipboard had: here LF
    // becomes CR LF, and in the Unix text below CR LF becomes LF.
    QTest::newRow("LF-only text into a CR LF text") << u"x\ny\n"_s << win(window) << false << window
                                                    << window + u"x\r\ny\r\n"_s << none << u"WIN"_s;
    QTest::newRow("CR-only text into a CR LF text") << u"x\ry\r"_s << win(window) << false << window
                                                    << window + u"x\r\ny\r\n"_s << none << u"WIN"_s;
    QTest::newRow("CR LF text into a Unix text")
        << u"x\r\ny"_s << win(u"окно\n"_s) << false << u"окно\n"_s << u"окно\nx\ny"_s << none
        << u"WIN"_s;
    // The literal keeps all three characters, NUL included, so it is the paste that ends the text
    // after "x".
    QTest::newRow("NUL: the text ends there")
        << u"x\0y"_s << win(window) << false << window << window + u"x"_s << none << u"WIN"_s;
    // Windows text asks as DOS text does: a pasted character is never saved
    // as '?'.
    QTest::newRow("emoji and CJK letters into Windows text, No to the question: nothing")
        << u"\U0001F600中文!"_s << win(window) << false << window << window << std::optional(false)
        << u"WIN"_s;
    QTest::newRow("ℓ and an emoji into Windows text, Yes to the question: all, the text UTF-8")
        << u"ℓ\U0001F600"_s << win(window) << false << window << window + u"ℓ\U0001F600"_s
        << std::optional(true) << u"UTF-8"_s;
    QTest::newRow("emoji and CJK letters into UTF-8 whole")
        << u"\U0001F600中文!"_s << window.toUtf8() << false << window
        << window + u"\U0001F600中文!"_s << none << u"UTF-8"_s;
    // 204800 letters are offered. 1000 characters are there already, so 65535 - 1000 = 64535 of
    // them go in.
    QTest::newRow("200 KB: what fits in 65535 characters")
        << QString(200 * 1024, u'z') << QByteArray(1000, 'a') << false << QString(1000, u'a')
        << QString(1000, u'a') + QString(65535 - 1000, u'z') << none << u"WIN"_s;
    QTest::newRow("a full notepad takes nothing")
        << u"z"_s << QByteArray(65535, 'a') << false << QString(65535, u'a') << QString(65535, u'a')
        << none << u"WIN"_s;
    QTest::newRow("a book takes nothing")
        << u"z"_s << "ab"_bytes << true << u"ab"_s << u"ab"_s << none << u"DOS"_s;
}

void ClipboardTest::pasteInsertsWhatTheEncodingHolds() {
    QFETCH(QString, clipboard);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, book);
    QFETCH(QString, before);
    QFETCH(QString, expected);
    QFETCH(std::optional<bool>, answer);
    QFETCH(QString, encodingShown);
    TForm1& f = *m_form;
    open(bytes, book);
    QCOMPARE(f.memo1->text(), before);
    f.memo1->setSelStart(before.size());
    ::clipboard()->setText(clipboard);
    // Queued only where a question is expected; the count of questions is checked after the paste.
    if (answer) m_answers.enqueue(*answer);

    QTest::keySequence(f.memo1, QKeySequence::Paste);

    QCOMPARE(m_log.questions.size(), answer ? 1 : 0);
    QCOMPARE(f.memo1->text(), expected);
    QCOMPARE(f.StatusBar1->panelText(1), encodingShown);
    // A paste that put nothing in, because of a No, a full notepad or a book, must not mark the
    // text as modified.
    QCOMPARE(f.memo1->isModified(), expected != before);
    // One undo takes the whole paste back, and where nothing was pasted it must change nothing.
    QTest::keySequence(f.memo1, QKeySequence::Undo);
    QCOMPARE(f.memo1->text(), before);
    QVERIFY(m_log.errors.isEmpty());
}

void ClipboardTest::undoRightAfterALoadChangesNothing() {
    TForm1& f = *m_form;
    // Loading puts text into the view as typing does, but it must not be something that undo can
    // take back.
    open(win(u"Текст\r\n"_s), false);
    QTest::keySequence(f.memo1, QKeySequence::Undo);
    QCOMPARE(f.memo1->text(), u"Текст\r\n"_s);
    QVERIFY(!f.memo1->isModified());
    // Nothing changed: New drops the text without a question.
    QTest::keyClick(f.memo1, Qt::Key_N, Qt::ControlModifier);
    // A question here would mean that the undo above had marked the text as modified.
    QVERIFY(m_log.questions.isEmpty());
    QTest::keySequence(f.memo1, QKeySequence::Undo);
    QCOMPARE(f.memo1->text(), QString());
    QVERIFY(m_log.errors.isEmpty());
}

// A page turn puts a new text in and leaves nothing to undo; a notepad text
// opened after any number of turns and loads undoes its typing exactly.
void ClipboardTest::undoAfterPageTurnsAndReloads() {
    TForm1& f = *m_form;
    QByteArray book;
    // 16382 letters and CR LF are exactly 16384 bytes, so each letter fills one page.
    for (char page = 'a'; page <= 'c'; ++page)
        book += QByteArray(16382, page) + "\r\n";
    open(book, true);
    // In a book the Right key turns the page rather than moving the caret.
    QTest::keyClick(f.memo1, Qt::Key_Right);
    QCOMPARE(f.document.page(), 2);
    const QString secondPage = f.memo1->text();
    QTest::keySequence(f.memo1, QKeySequence::Undo);
    QCOMPARE(f.memo1->text(), secondPage);
    QVERIFY(!f.memo1->canUndo());

    const QString text = u"Первая\r\nвторая\r\nтретья"_s;
    // Twice, so that the second load follows a text that was typed in and undone, and the first
    // one a book.
    for (int load = 0; load < 2; ++load) {
        open(win(text), false);
        QCOMPARE(f.memo1->text(), text);
        // "Первая" and its CR LF take 8 characters, so this is the start of the second line.
        f.memo1->setSelStart(8);
        QTest::keyClicks(f.memo1, QStringLiteral("xyz"));
        QTest::keyClick(f.memo1, Qt::Key_Return);
        QCOMPARE(f.memo1->text(), text.left(8) + u"xyz\r\n"_s + text.mid(8));
        // The three letters and the line break go back in one step. The next undo takes back the
        // undo itself, so the typed text returns.
        QTest::keySequence(f.memo1, QKeySequence::Undo);
        QCOMPARE(f.memo1->text(), text);
        QTest::keySequence(f.memo1, QKeySequence::Undo);
        QCOMPARE(f.memo1->text(), text.left(8) + u"xyz\r\n"_s + text.mid(8));
        // Unmodified again before the next load: no question in between.
        f.memo1->setModified(false);
    }
    QVERIFY(m_log.errors.isEmpty());
}

// Typing and pasting stop at 65535 characters; status panel 2 says so each time
// something is left out, and only then.
void ClipboardTest::whatDoesNotFitIsReported() {
    TForm1& f = *m_form;
    const QString said = QStringLiteral("текст не длиннее 65535 символов: лишнее не вставлено");
    // Leaves room for three more characters.
    open(QByteArray(65532, 'a'), false);
    f.memo1->setSelStart(0);
    // Emptied before each step, so that a message found afterwards can only come from that step.
    f.StatusBar1->setPanelText(2, QString());

    clipboard()->setText(QStringLiteral("xy"));
    QTest::keySequence(f.memo1, QKeySequence::Paste);
    // 65532 + 2 still fits, so nothing is left out and the panel has to stay empty.
    QCOMPARE(f.memo1->textLength(), 65534);
    QCOMPARE(f.StatusBar1->panelText(2), QString());

    clipboard()->setText(QStringLiteral("Ёж"));
    QTest::keySequence(f.memo1, QKeySequence::Paste);
    // One place was left for two letters: "Ё" goes in after "xy", "ж" does not. What fits is
    // inserted rather than the whole paste refused.
    QCOMPARE(f.memo1->text().left(3), u"xyЁ"_s);
    QCOMPARE(f.memo1->textLength(), 65535);
    QCOMPARE(f.StatusBar1->panelText(2), said);

    f.StatusBar1->setPanelText(2, QString());
    QTest::keyClick(f.memo1, Qt::Key_Z);
    QCOMPARE(f.StatusBar1->panelText(2), said);
    f.StatusBar1->setPanelText(2, QString());
    // A line break needs room too, so Return is refused and reported like a letter.
    QTest::keyClick(f.memo1, Qt::Key_Return);
    QCOMPARE(f.StatusBar1->panelText(2), said);
    QCOMPARE(f.memo1->textLength(), 65535);

    // Typing over a selection fits again.
    f.StatusBar1->setPanelText(2, QString());
    f.memo1->setSelStart(0);
    // The selected character goes out as the new one comes in, so the length stays at 65535 and
    // there is nothing to report.
    f.memo1->setSelLength(1);
    QTest::keyClick(f.memo1, Qt::Key_Z);
    QCOMPARE(f.memo1->text().left(3), u"zyЁ"_s);
    QCOMPARE(f.StatusBar1->panelText(2), QString());
    QVERIFY(m_log.errors.isEmpty());
}

// Widgets, menus and the clipboard need a full QApplication, unlike tests that do without a GUI.
QTEST_MAIN(ClipboardTest)
#include "tst_clipboard.moc"
