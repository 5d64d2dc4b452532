// The clipboard of a real X server, shared with another program: what a copy
// puts there is read by xclip, and what xclip puts there is pasted. Runs
// under Xvfb (tests/on_xvfb.sh), which skips it where xclip is missing.
#include "app/folxmain.h"
#include "support/bytes.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "widgets/memoview.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TextEncoding)

namespace {

// Waits for a program while the window goes on answering the X server: the
// program may be asking this very window for the clipboard's text.
bool finishes(QProcess& program) {
    return QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 20000);
}

} // namespace

class X11ClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void anotherProgramReadsTheCopy_data();
    void anotherProgramReadsTheCopy();
    void pasteTakesWhatAnotherProgramPut();
    void middleClickPastesTheSelectionLikeCtrlV();

private:
    QTemporaryDir m_dir;
    ScriptedDialogs::Log m_log;
    QQueue<std::function<bool(OpenFileDialog&)>> m_opens;
    std::unique_ptr<TForm1> m_form;
};

void X11ClipboardTest::initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run through tests/on_xvfb.sh)");
}

void X11ClipboardTest::init() {
    m_log = {};
    m_opens.clear();
    m_form = std::make_unique<TForm1>(
        QStringList(), m_dir.path(),
        std::make_unique<ScriptedDialogs>(&m_log, nullptr, &m_opens, nullptr));
    QVERIFY(showAndHandleCommandLine(*m_form));
}

void X11ClipboardTest::cleanup() {
    m_form.reset();
}

void X11ClipboardTest::anotherProgramReadsTheCopy_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("book");
    QTest::addColumn<TextEncoding>("encoding");
    const QString text = QStringLiteral("Привет,\r\nмир");
    QTest::newRow("notepad text") << win(text) << false << TextEncoding::Win1251;
    QTest::newRow("a DOS book") << dos(text) << true << TextEncoding::Dos866;
    QTest::newRow("a UTF-8 notepad text") << text.toUtf8() << false << TextEncoding::Utf8;
}

void X11ClipboardTest::anotherProgramReadsTheCopy() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, book);
    QFETCH(TextEncoding, encoding);
    TForm1& f = *m_form;
    const QString file = writeFixture(m_dir, QStringLiteral("text.txt"), bytes);
    m_opens.enqueue([file, book](OpenFileDialog& dialog) {
        dialog.fileName = file;
        dialog.readOnlyChecked = book;
        return true;
    });
    f.Load1->trigger();
    QCOMPARE(f.document.format().read().encoding, encoding);
    QCOMPARE(f.document.isBook(), book);

    f.pm_SelectAll->trigger();
    f.EditCopyItem->trigger();

    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    QVERIFY(finishes(xclip));
    QCOMPARE(xclip.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(xclip.readAllStandardOutput()), QStringLiteral("Привет,\nмир"));
    QVERIFY(m_log.errors.isEmpty());
}

void X11ClipboardTest::pasteTakesWhatAnotherProgramPut() {
    TForm1& f = *m_form;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("ours"));
    QVERIFY(QTest::qWaitFor([&] { return clipboard->ownsClipboard(); }));

    // xclip holds the clipboard in the foreground until it is killed.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-i"), QStringLiteral("-quiet"), QStringLiteral("-selection"),
                 QStringLiteral("clipboard")});
    QVERIFY(xclip.waitForStarted());
    xclip.write(QStringLiteral("Строка\nдва №").toUtf8());
    xclip.closeWriteChannel();
    const bool taken = QTest::qWaitFor([&] { return !clipboard->ownsClipboard(); }, 20000);
    if (taken) {
        f.memo1->setText(u"<");
        f.memo1->setSelStart(1);
        f.EditPasteItem->trigger();
    }
    xclip.kill();
    xclip.waitForFinished();
    QVERIFY(taken);
    QCOMPARE(f.memo1->text(), QStringLiteral("<Строка\r\nдва №"));
    QVERIFY(m_log.errors.isEmpty());
}

// The X primary selection, pasted with the middle button, goes in as Ctrl+V
// puts the clipboard in: an emoji is one '?', never "??".
void X11ClipboardTest::middleClickPastesTheSelectionLikeCtrlV() {
    TForm1& f = *m_form;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("ours"), QClipboard::Selection);
    QVERIFY(QTest::qWaitFor([&] { return clipboard->ownsSelection(); }));

    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-i"), QStringLiteral("-quiet"),
                                          QStringLiteral("-selection"), QStringLiteral("primary")});
    QVERIFY(xclip.waitForStarted());
    xclip.write(QStringLiteral("X😀Y").toUtf8());
    xclip.closeWriteChannel();
    const bool taken = QTest::qWaitFor([&] { return !clipboard->ownsSelection(); }, 20000);
    if (taken) {
        f.memo1->setText(u"<>");
        // In the empty room right of the text: the caret goes to its end.
        QTest::mouseClick(f.memo1->viewport(), Qt::MiddleButton, Qt::NoModifier,
                          QPoint(f.memo1->viewport()->width() - 5, 5));
    }
    xclip.kill();
    xclip.waitForFinished();
    QVERIFY(taken);
    QCOMPARE(f.memo1->text(), QStringLiteral("<>X?Y"));
    QVERIFY(m_log.errors.isEmpty());
}

QTEST_MAIN(X11ClipboardTest)
#include "tst_x11clipboard.moc"
