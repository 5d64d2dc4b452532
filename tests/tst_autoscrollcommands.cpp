// Starting and stopping auto-scroll the ways a reader does, and the tick and
// resize reaching the engine.
#include "app/folxmain.h"
#include "autoscroll/intervaltimer.h"
#include "support/opening.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <limits>

// Every test gets a new TForm1 from init() and drives it by key, click, action or a hand-emitted
// timeout, then reads the outcome from the form's public widgets, its state and m_log. Nothing
// waits for the real timer, so the number of ticks in a test is the number of emits written in it.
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
    void failedPageTurnStopsAutoScroll();
    void readoutOutOfRangeStopsAutoScroll();
    void readoutOfAnEightyGigabyteBook();

private:
    // Opens `bytes` as a book, grown on disk to `sizeOnDisk` bytes of
    // nothing (a sparse file) when that is larger.
    QString openBook(const QByteArray& bytes, qint64 sizeOnDisk = 0);
    // Leaves the focus in the view, which the F9 and space tests rely on.
    void openLongBook();
    // One tick as the timer runs it, which must fail with `error` and leave
    // auto-scroll stopped as F9 stops it.
    void tickFailsAndStops(const QString& error);

    // One folder serves the whole run: it is the form's folder argument and holds book.nfo, which
    // the next openBook() truncates and writes again.
    QTemporaryDir m_dir;
    // Declared before m_form because the form's dialogs keep a pointer to it; members are
    // destroyed in reverse order, so the log outlives the form.
    ScriptedDialogs::Log m_log;
    std::unique_ptr<TForm1> m_form;
};

void AutoScrollCommandsTest::init() {
    m_log = {};
    m_form = std::make_unique<TForm1>(QStringList(), m_dir.path(),
                                      std::make_unique<ScriptedDialogs>(&m_log));
    QVERIFY(showAndHandleCommandLine(*m_form));
    // Key clicks go to QApplication::focusWidget(), which is null while no window of the program
    // is active.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void AutoScrollCommandsTest::cleanup() {
    m_form.reset();
}

QString AutoScrollCommandsTest::openBook(const QByteArray& bytes, qint64 sizeOnDisk) {
    const QString path = m_dir.filePath("book.nfo");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        (sizeOnDisk > bytes.size() && !file.resize(sizeOnDisk)))
        return {};
    file.close();
    TForm1& f = *m_form;
    f.runCommand([&] { f.Readfile(requestIn(path, true, TextEncoding::Win1251)); });
    f.memo1->setFocus();
    return path;
}

void AutoScrollCommandsTest::openLongBook() {
    QByteArray bytes;
    // Stops at the first line that reaches 16000 bytes: 1556 lines, 16006 bytes. That is far more
    // than a screen, yet below the 16384 bytes of one page, so no page turn can interfere.
    for (int line = 0; bytes.size() < 16000; ++line)
        bytes += "line " + QByteArray::number(line) + "\r\n";
    QVERIFY(!openBook(bytes).isEmpty());
    QVERIFY(m_log.errors.isEmpty());
}

void AutoScrollCommandsTest::tickFailsAndStops(const QString& error) {
    TForm1& f = *m_form;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QVERIFY(f.AStimer->isEnabled());
    // The emit runs the connected slots before it returns, so the checks below see the finished
    // tick.
    emit f.AStimer->timeout(); // one tick, without waiting on the clock

    // The whole list is compared: an earlier error, or a second one from the same tick, fails here
    // too.
    QCOMPARE(m_log.errors, QStringList{error});
    QVERIFY(!f.AStimer->isEnabled());
    QVERIFY(!f.AStimer->isTicking());
    QVERIFY(!f.Scroll->isChecked());
    QVERIFY(!f.memo1->doubleBuffered());
    QCOMPARE(f.StatusBar1->panelText(2), QString());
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

    // Gives the form a colour of its own first, so that the match with the view's colour below is
    // brought about by starting and is not left from before.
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
    // The same space key that toggles auto-scroll in a book has to arrive as text here, since
    // BookMode was not set by openBook().
    QTest::keyClicks(QApplication::focusWidget(), "a b");
    QCOMPARE(m_form->memo1->text(), QStringLiteral("a b"));
    QVERIFY(!m_form->AStimer->isEnabled());
}

void AutoScrollCommandsTest::showingTheWindowMeasuresTheView() {
    TForm1& f = *m_form;
    QCOMPARE(f.state.LineHeight, f.memo1->linePitch());
    // Integer division: a line that is cut off at the bottom does not count.
    QCOMPARE(f.state.LinesPerScreen, f.memo1->viewport()->height() / f.state.LineHeight);

    f.state.ScrollPixel = 4;
    // The expected value is taken from the viewport's height after the resize, not from five added
    // lines, as the window system may grant another size. The offset of 4 set before makes the
    // reset to 0 visible.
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
    // The pause is one screen of whole lines in pixels: 30 lines of 16 pixels would give 480.
    QCOMPARE(f.state.EndPause, f.state.LinesPerScreen * f.state.LineHeight);
    f.AutoScrollClick();
}

// A checkable action flips its own mark on trigger(). A handler that flipped it once more would
// undo that, and the mark would never change.
void AutoScrollCommandsTest::multiPageItemTogglesOnce() {
    QVERIFY(!m_form->multipageScroll->isChecked());
    m_form->multipageScroll->trigger();
    QVERIFY(m_form->multipageScroll->isChecked());
    m_form->multipageScroll->trigger();
    QVERIFY(!m_form->multipageScroll->isChecked());
}

void AutoScrollCommandsTest::intervalOfZeroGivesNoTicks() {
    IntervalTimer& timer = *m_form->AStimer;
    m_form->AutoScrollClick();
    QVERIFY(timer.isTicking());
    timer.setInterval(0); // as a stored setting may hold it
    // Enabled and ticking are separate: zero silences the timer but leaves auto-scroll switched
    // on, with its menu mark, so a later usable interval resumes the ticks without another start.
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

void AutoScrollCommandsTest::failedPageTurnStopsAutoScroll() {
    // Page 1 fits the view (its spaces hang past the line's end instead of
    // wrapping), so the first tick with multi-page on turns it.
    const QString path =
        openBook(QByteArray("first page\r\n").leftJustified(16384, ' ') + "second page\r\n");
    QVERIFY(!path.isEmpty());
    TForm1& f = *m_form;
    f.multipageScroll->trigger();
    QVERIFY(QFile::resize(path, 100)); // the book shrank on disk: page 2 is gone
    tickFailsAndStops(QStringLiteral("Range check error"));
    QVERIFY(f.memo1->text().startsWith("first page"));
}

void AutoScrollCommandsTest::readoutOutOfRangeStopsAutoScroll() {
    openLongBook();
    TForm1& f = *m_form;
    // Must be on before the tick, because the tick is what computes the readout. One pixel takes
    // 4000000 seconds, so 537 pixels already pass the signed 32-bit limit of 2147483647.
    f.RemainTimeShow->trigger();
    // Seven weeks a pixel: the page's seconds do not fit their 32 bits.
    f.AStimer->setInterval(4000000000u);
    tickFailsAndStops(QStringLiteral("Range check error"));
}

void AutoScrollCommandsTest::readoutOfAnEightyGigabyteBook() {
    QByteArray bytes;
    for (int line = 0; bytes.size() < 16000; ++line)
        bytes += "line " + QByteArray::number(line) + "\r\n";
    const qint64 size = Q_INT64_C(80) << 30;
    if (openBook(bytes, size).isEmpty()) QSKIP("no sparse 80 GiB file can be made here");
    TForm1& f = *m_form;
    QCOMPARE(f.document.pageCount(), 5242881);
    f.RemainTimeShow->trigger();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    emit f.AStimer->timeout();
    emit f.AStimer->timeout();

    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join('\n')));
    QVERIFY(f.AStimer->isEnabled());
    const QString readout = f.StatusBar1->panelText(2);
    static const QRegularExpression shape(
        QStringLiteral("^\\[стр = \\d+'\\d\\d\" книга ~ (\\d+):[0-5]\\d\\]   \\(\\d+\\|0\\)  $"));
    const QRegularExpressionMatch match = shape.match(readout);
    QVERIFY2(match.hasMatch(), qPrintable(readout));
    // More hours than 32-bit seconds hold.
    QVERIFY2(match.captured(1).toLongLong() > std::numeric_limits<qint32>::max() / 3600,
             qPrintable(readout));
}

// Makes a full QApplication, which the widgets need. The .moc file is included because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AutoScrollCommandsTest)
#include "tst_autoscrollcommands.moc"
