// Starting and stopping auto-scroll the ways a reader does, and the tick and
// resize reaching the engine.
#include "app/folxmain.h"
#include "platform/intervaltimer.h"
#include "platform/memoview.h"
#include "platform/statuspanels.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

class AutoScrollCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startAndStop_data();
    void startAndStop();
    void spaceIsTypedInTheNotepad();
    void showingTheWindowMeasuresTheView();
    void timerTickMovesTheView();
    void multiPageItemTogglesOnce();
    void intervalOfZeroGivesNoTicks();

private:
    void openLongBook();

    QTemporaryDir m_dir;
    ScriptedDialogs::Log m_log;
    std::unique_ptr<TForm1> m_form;
};

void AutoScrollCommandsTest::init() {
    m_log = {};
    m_form = std::make_unique<TForm1>(QStringList(), m_dir.path(),
                                      std::make_unique<ScriptedDialogs>(&m_log));
    QVERIFY(showAndHandleCommandLine(*m_form));
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void AutoScrollCommandsTest::cleanup() {
    m_form.reset();
}

void AutoScrollCommandsTest::openLongBook() {
    QByteArray bytes;
    for (int line = 0; bytes.size() < 16000; ++line)
        bytes += "line " + QByteArray::number(line) + "\r\n";
    const QString path = m_dir.filePath("long.nfo");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    TForm1& f = *m_form;
    f.state.FileName = path;
    f.state.BookMode = true;
    f.runCommand([&] { f.Readfile(); });
    f.memo1->setFocus();
    QVERIFY(m_log.errors.isEmpty());
}

void AutoScrollCommandsTest::startAndStop_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("F9 in the view") << "F9";
    QTest::newRow("space in a book") << "space";
    QTest::newRow("tool bar button") << "button";
    QTest::newRow("menu item") << "menu";
}

void AutoScrollCommandsTest::startAndStop() {
    QFETCH(QString, how);
    openLongBook();
    TForm1& f = *m_form;
    const auto toggle = [&] {
        if (how == "F9")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        else if (how == "space")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        else if (how == "button")
            QTest::mouseClick(f.AutoScroll, Qt::LeftButton);
        else
            f.Scroll->trigger();
    };

    f.setFormColor(0);
    toggle();
    QVERIFY(f.AStimer->isEnabled());
    QVERIFY(f.Scroll->isChecked());
    QVERIFY(f.memo1->doubleBuffered());
    QCOMPARE(f.StatusBar1->panelText(2), QStringLiteral("Скроллинг включен"));
    QCOMPARE(f.formColor(), f.memo1->colorValue());

    f.state.ScrollPixel = 3; // stopping mid-line keeps the offset
    toggle();
    QVERIFY(!f.AStimer->isEnabled());
    QVERIFY(!f.Scroll->isChecked());
    QVERIFY(!f.memo1->doubleBuffered());
    QCOMPARE(f.StatusBar1->panelText(2), QString());
    QCOMPARE(f.state.ScrollPixel, 3);
    QVERIFY(m_log.errors.isEmpty());
}

void AutoScrollCommandsTest::spaceIsTypedInTheNotepad() {
    // With no argument the window opened an empty notepad.
    m_form->memo1->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "a b");
    QCOMPARE(m_form->memo1->text(), QByteArray("a b"));
    QVERIFY(!m_form->AStimer->isEnabled());
}

void AutoScrollCommandsTest::showingTheWindowMeasuresTheView() {
    TForm1& f = *m_form;
    QCOMPARE(f.state.LineHeight, f.memo1->linePitch());
    QCOMPARE(f.state.LinesPerScreen, f.memo1->viewport()->height() / f.state.LineHeight);

    f.state.ScrollPixel = 4;
    f.resize(f.width(), f.height() + 5 * f.state.LineHeight);
    QTRY_COMPARE(f.state.LinesPerScreen, f.memo1->viewport()->height() / f.state.LineHeight);
    QCOMPARE(f.state.ScrollPixel, 0);
}

void AutoScrollCommandsTest::timerTickMovesTheView() {
    openLongBook();
    TForm1& f = *m_form;
    f.AutoScrollClick();
    emit f.AStimer->timeout(); // one tick, without waiting on the clock
    QCOMPARE(f.state.ScrollPixel, 1);
    QCOMPARE(f.state.EndPause, f.state.LinesPerScreen * f.state.LineHeight);
    f.AutoScrollClick();
}

void AutoScrollCommandsTest::multiPageItemTogglesOnce() {
    QVERIFY(!m_form->multipageScroll->isChecked());
    m_form->multipageScroll->trigger();
    QVERIFY(m_form->multipageScroll->isChecked());
    m_form->multipageScroll->trigger();
    QVERIFY(!m_form->multipageScroll->isChecked());
}

void AutoScrollCommandsTest::intervalOfZeroGivesNoTicks()
{
    IntervalTimer& timer = *m_form->AStimer;
    m_form->AutoScrollClick();
    QVERIFY(timer.isTicking());
    timer.setInterval(0); // as a stored setting may hold it
    QVERIFY(timer.isEnabled());
    QVERIFY(!timer.isTicking());
    QVERIFY(m_form->Scroll->isChecked());
    timer.setInterval(4000000000u); // longer than QTimer takes: it still ticks, seldom
    QVERIFY(timer.isTicking());
    m_form->AutoScrollClick();
    QVERIFY(!timer.isTicking());
    timer.setInterval(50); // setting the speed while stopped does not start it
    QVERIFY(!timer.isTicking());
}

QTEST_MAIN(AutoScrollCommandsTest)
#include "tst_autoscrollcommands.moc"
