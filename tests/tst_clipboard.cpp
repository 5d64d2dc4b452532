// Cut, copy, paste, undo and select all as the user reaches them: the keys
// in the view, the Edit menu and the view's pop-up menu; what the clipboard
// receives from the notepad and from DOS and Windows books, and what a paste
// puts in the notepad.
#include "app/folxmain.h"
#include "platform/codepages.h"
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

using ActionMember = QAction* TForm1::*;
Q_DECLARE_METATYPE(ActionMember)

namespace {

QClipboard* clipboard() {
    return QGuiApplication::clipboard();
}

} // namespace

class ClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyWayRunsItsCommand_data();
    void everyWayRunsItsCommand();
    void copyAndCutPutUnicodeText_data();
    void copyAndCutPutUnicodeText();
    void pasteInsertsCodePage1251_data();
    void pasteInsertsCodePage1251();
    void undoRightAfterALoadChangesNothing();
    void undoAfterPageTurnsAndReloads();
    void whatDoesNotFitIsReported();

private:
    // Opens `bytes` through the Open dialog: as a book with the read-only
    // box ticked, else in the notepad.
    void open(const QByteArray& bytes, bool book);

    QTemporaryDir m_dir;
    ScriptedDialogs::Log m_log;
    QQueue<bool> m_answers;
    QQueue<std::function<bool(OpenFileDialog&)>> m_opens;
    std::unique_ptr<TForm1> m_form;
};

void ClipboardTest::initTestCase() {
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
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->memo1->setFocus();
}

void ClipboardTest::cleanup() {
    m_form.reset();
}

void ClipboardTest::open(const QByteArray& bytes, bool book) {
    const QString file = writeFixture(m_dir, QStringLiteral("text.txt"), bytes);
    m_opens.enqueue([file, book](OpenFileDialog& dialog) {
        dialog.fileName = file;
        dialog.readOnlyChecked = book;
        return true;
    });
    QTest::keyClick(m_form->memo1, Qt::Key_O, Qt::ControlModifier);
    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(m_form->state.BookMode, book);
}

void ClipboardTest::everyWayRunsItsCommand_data() {
    QTest::addColumn<QKeySequence>("key");  // pressed in the view, when not empty
    QTest::addColumn<ActionMember>("item"); // chosen, when there is no key
    QTest::addColumn<QByteArray>("text");   // from "abcx" with "b" selected
    QTest::addColumn<QString>("clipboard"); // from "Z"
    QTest::addColumn<int>("selected");

    const ActionMember none = nullptr;
    const QKeySequence noKey;
    struct Way {
        const char* name;
        QKeySequence key;
        ActionMember item;
    };
    const auto rows = [&](std::initializer_list<Way> ways, const QByteArray& text,
                          const QString& clip, int selected) {
        for (const Way& way : ways)
            QTest::newRow(way.name) << way.key << way.item << text << clip << selected;
    };
    rows({{"Ctrl+X", QKeySequence(Qt::CTRL | Qt::Key_X), none},
          {"Shift+Delete", QKeySequence(Qt::SHIFT | Qt::Key_Delete), none},
          {"Вырезать in the Edit menu", noKey, &TForm1::EditCutItem},
          {"Вырезать in the pop-up menu", noKey, &TForm1::pm_cut}},
         "acx"_bytes, QStringLiteral("b"), 0);
    rows({{"Ctrl+C", QKeySequence(Qt::CTRL | Qt::Key_C), none},
          {"Ctrl+Insert", QKeySequence(Qt::CTRL | Qt::Key_Insert), none},
          {"Копировать in the Edit menu", noKey, &TForm1::EditCopyItem},
          {"Копировать in the pop-up menu", noKey, &TForm1::pm_copy}},
         "abcx"_bytes, QStringLiteral("b"), 1);
    rows({{"Ctrl+V", QKeySequence(Qt::CTRL | Qt::Key_V), none},
          {"Shift+Insert", QKeySequence(Qt::SHIFT | Qt::Key_Insert), none},
          {"Вставить in the Edit menu", noKey, &TForm1::EditPasteItem},
          {"Вставить in the pop-up menu", noKey, &TForm1::pm_paste}},
         "aZcx"_bytes, QStringLiteral("Z"), 0);
    // The typed "x" is the change to undo.
    rows({{"Ctrl+Z", QKeySequence(Qt::CTRL | Qt::Key_Z), none},
          {"&Undo in the Edit menu", noKey, &TForm1::Undo1},
          {"Undo in the pop-up menu", noKey, &TForm1::pm_undo}},
         "abc"_bytes, QStringLiteral("Z"), 0);
    rows({{"Выделить всё in the pop-up menu", noKey, &TForm1::pm_SelectAll}}, "abcx"_bytes,
         QStringLiteral("Z"), 4);
}

void ClipboardTest::everyWayRunsItsCommand() {
    QFETCH(QKeySequence, key);
    QFETCH(ActionMember, item);
    QFETCH(QByteArray, text);
    QFETCH(QString, clipboard);
    QFETCH(int, selected);
    TForm1& f = *m_form;
    f.memo1->setText("abc"_bytes);
    f.memo1->setSelStart(3);
    QTest::keyClick(f.memo1, Qt::Key_X);
    f.memo1->setSelStart(1);
    f.memo1->setSelLength(1);
    ::clipboard()->setText(QStringLiteral("Z"));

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
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("book");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QByteArray>("afterCut");

    const QString text = QStringLiteral("Привет\r\nмир, ёлка");
    QTest::newRow("notepad: Windows text, CR LF as LF")
        << win(text) << false << 3 << 6 << QStringLiteral("вет\nм")
        << win(QStringLiteral("Приир, ёлка"));
    QTest::newRow("DOS book: readable Cyrillic elsewhere, the page kept")
        << dos(text) << true << 0 << 19 << QStringLiteral("Привет\nмир, ёлка") << dos(text);
    QTest::newRow("DOS book: frame characters as look-alikes")
        << "\xC9\xCD\xBB\r\n\xBA\xB1\xBA"_bytes << true << 0 << 8 << QStringLiteral("+=+\n|#|")
        << "\xC9\xCD\xBB\r\n\xBA\xB1\xBA"_bytes;
    QTest::newRow("Windows book: the cut copies, the page kept")
        << win(text) << true << 8 << 3 << QStringLiteral("мир") << win(text);
    QTest::newRow("nothing selected: the clipboard emptied")
        << win(text) << false << 2 << 0 << QString() << win(text);
}

void ClipboardTest::copyAndCutPutUnicodeText() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, book);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QFETCH(QByteArray, afterCut);
    TForm1& f = *m_form;
    open(bytes, book);
    QCOMPARE(f.memo1->text(), book ? bytes : win(QStringLiteral("Привет\r\nмир, ёлка")));
    const QByteArray shown = f.memo1->text();

    for (const QKeySequence& key : {QKeySequence::Copy, QKeySequence::Cut}) {
        f.memo1->setSelStart(start);
        f.memo1->setSelLength(length);
        clipboard()->setText(QStringLiteral("прежнее"));
        QTest::keySequence(f.memo1, key);
        QCOMPARE(clipboard()->text(), expected);
        QCOMPARE(f.memo1->text(), key == QKeySequence::Copy ? shown : afterCut);
    }
    QCOMPARE(f.memo1->isModified(), afterCut != shown);
    QVERIFY(m_log.errors.isEmpty());
}

void ClipboardTest::pasteInsertsCodePage1251_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QByteArray>("before"); // the caret at its end
    QTest::addColumn<bool>("book");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray ab = "ab"_bytes;
    QTest::newRow("Cyrillic") << QStringLiteral("Ёж и «ёлка»") << ab << false
                              << ab + "\xA8\xE6 \xE8 \xAB\xB8\xEB\xEA\xE0\xBB"_bytes;
    QTest::newRow("LF-only text") << QStringLiteral("x\ny\n") << ab << false
                                  << "abx\r\ny\r\n"_bytes;
    QTest::newRow("CR-only text") << QStringLiteral("x\ry\r") << ab << false
                                  << "abx\r\ny\r\n"_bytes;
    QTest::newRow("NUL: the text ends there")
        << QStringLiteral("x") + QChar(0) + QStringLiteral("y") << ab << false << "abx"_bytes;
    QTest::newRow("emoji and CJK letters as question marks")
        << QStringLiteral("\U0001F600中文!") << ab << false
        << "ab???"
           "!"_bytes;
    QTest::newRow("200 KB: what fits in 65535 bytes")
        << QString(200 * 1024, u'z') << QByteArray(1000, 'a') << false
        << QByteArray(1000, 'a') + QByteArray(65535 - 1000, 'z');
    QTest::newRow("a full notepad takes nothing")
        << QStringLiteral("z") << QByteArray(65535, 'a') << false << QByteArray(65535, 'a');
    QTest::newRow("a book takes nothing") << QStringLiteral("z") << ab << true << ab;
}

void ClipboardTest::pasteInsertsCodePage1251() {
    QFETCH(QString, clipboard);
    QFETCH(QByteArray, before);
    QFETCH(bool, book);
    QFETCH(QByteArray, expected);
    TForm1& f = *m_form;
    open(before, book);
    QCOMPARE(f.memo1->text(), before);
    f.memo1->setSelStart(before.size());
    ::clipboard()->setText(clipboard);

    QTest::keySequence(f.memo1, QKeySequence::Paste);

    QCOMPARE(f.memo1->text(), expected);
    QCOMPARE(f.memo1->isModified(), expected != before);
    QTest::keySequence(f.memo1, QKeySequence::Undo);
    QCOMPARE(f.memo1->text(), before);
    QVERIFY(m_log.errors.isEmpty());
}

void ClipboardTest::undoRightAfterALoadChangesNothing() {
    TForm1& f = *m_form;
    open(win(QStringLiteral("Текст\r\n")), false);
    QTest::keySequence(f.memo1, QKeySequence::Undo);
    QCOMPARE(f.memo1->text(), win(QStringLiteral("Текст\r\n")));
    QVERIFY(!f.memo1->isModified());
    // Nothing changed: New drops the text without a question.
    QTest::keyClick(f.memo1, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(m_log.questions.isEmpty());
    QTest::keySequence(f.memo1, QKeySequence::Undo);
    QCOMPARE(f.memo1->text(), QByteArray());
    QVERIFY(m_log.errors.isEmpty());
}

// A page turn puts a new text in and leaves nothing to undo; a notepad text
// opened after any number of turns and loads undoes its typing exactly.
void ClipboardTest::undoAfterPageTurnsAndReloads() {
    TForm1& f = *m_form;
    QByteArray book;
    for (char page = 'a'; page <= 'c'; ++page)
        book += QByteArray(16382, page) + "\r\n";
    open(book, true);
    QTest::keyClick(f.memo1, Qt::Key_Right);
    QCOMPARE(f.state.CurrentPage, 2);
    const QByteArray secondPage = f.memo1->text();
    QTest::keySequence(f.memo1, QKeySequence::Undo);
    QCOMPARE(f.memo1->text(), secondPage);
    QVERIFY(!f.memo1->canUndo());

    const QByteArray text = win(QStringLiteral("Первая\r\nвторая\r\nтретья"));
    for (int load = 0; load < 2; ++load) {
        open(text, false);
        QCOMPARE(f.memo1->text(), text);
        f.memo1->setSelStart(8);
        QTest::keyClicks(f.memo1, QStringLiteral("xyz"));
        QTest::keyClick(f.memo1, Qt::Key_Return);
        QCOMPARE(f.memo1->text(), text.left(8) + "xyz\r\n" + text.mid(8));
        QTest::keySequence(f.memo1, QKeySequence::Undo);
        QCOMPARE(f.memo1->text(), text);
        QTest::keySequence(f.memo1, QKeySequence::Undo);
        QCOMPARE(f.memo1->text(), text.left(8) + "xyz\r\n" + text.mid(8));
        // Unmodified again before the next load: no question in between.
        f.memo1->setModified(false);
    }
    QVERIFY(m_log.errors.isEmpty());
}

// Typing and pasting stop at 65535 bytes; status panel 2 says so each time
// something is left out, and only then.
void ClipboardTest::whatDoesNotFitIsReported() {
    TForm1& f = *m_form;
    const QString said = QStringLiteral("текст не длиннее 65535 символов: лишнее не вставлено");
    open(QByteArray(65532, 'a'), false);
    f.memo1->setSelStart(0);
    f.StatusBar1->setPanelText(2, QString());

    clipboard()->setText(QStringLiteral("xy"));
    QTest::keySequence(f.memo1, QKeySequence::Paste);
    QCOMPARE(f.memo1->textLength(), 65534);
    QCOMPARE(f.StatusBar1->panelText(2), QString());

    clipboard()->setText(QStringLiteral("Ёж"));
    QTest::keySequence(f.memo1, QKeySequence::Paste);
    QCOMPARE(f.memo1->text().left(3), "xy\xA8"_bytes);
    QCOMPARE(f.memo1->textLength(), 65535);
    QCOMPARE(f.StatusBar1->panelText(2), said);

    f.StatusBar1->setPanelText(2, QString());
    QTest::keyClick(f.memo1, Qt::Key_Z);
    QCOMPARE(f.StatusBar1->panelText(2), said);
    f.StatusBar1->setPanelText(2, QString());
    QTest::keyClick(f.memo1, Qt::Key_Return);
    QCOMPARE(f.StatusBar1->panelText(2), said);
    QCOMPARE(f.memo1->textLength(), 65535);

    // Typing over a selection fits again.
    f.StatusBar1->setPanelText(2, QString());
    f.memo1->setSelStart(0);
    f.memo1->setSelLength(1);
    QTest::keyClick(f.memo1, Qt::Key_Z);
    QCOMPARE(f.memo1->text().left(3), "zy\xA8"_bytes);
    QCOMPARE(f.StatusBar1->panelText(2), QString());
    QVERIFY(m_log.errors.isEmpty());
}

QTEST_MAIN(ClipboardTest)
#include "tst_clipboard.moc"
