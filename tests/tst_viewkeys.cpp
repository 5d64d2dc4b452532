// Full screen (F11, the View menu's item, Esc) and the speed keys + and -
// while auto-scroll runs, driven as the reader drives them.
#include "about/about.h"
#include "app/folxmain.h"
#include "autoscroll/intervaltimer.h"
#include "autoscroll/options.h"
#include "store/registry.h"
#include "store/storekeys.h"
#include "support/opening.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "widgets/finddialog.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

namespace {

// A timer that runs but whose tick does not come while a test looks: what a
// test checks of a running auto-scroll is not moved by a tick meanwhile.
constexpr quint32 TickThatNeverComes = 3600 * 1000;

} // namespace

class ViewKeysTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fullScreenOnAndOff_data();
    void fullScreenOnAndOff();
    void escapeOutsideFullScreenChangesNothing();
    void maximisedWindowReturnsMaximised();
    void storedStateWhileFullScreen_data();
    void storedStateWhileFullScreen();
    void escapeStaysWithTheOtherWindowsAndMenus_data();
    void escapeStaysWithTheOtherWindowsAndMenus();

    void speedKeysWhileRunning_data();
    void speedKeysWhileRunning();
    void speedKeysAreTypedWhileStopped_data();
    void speedKeysAreTypedWhileStopped();
    void speedItemsFollowAutoScroll_data();
    void speedItemsFollowAutoScroll();
    void dialogAndSettingsHoldTheNewSpeed();
    void readoutWaitsWhileTheSpeedIsShown();

    void newItemsAreNamedByTheirCaptions();

private:
    // A book of long lines, which a wider view wraps otherwise, three pages;
    // shown at page 2, some lines down. Its path.
    QString openLongBook();
    QString storePath() const { return m_dir.filePath("registry.reg"); }
    qint32 storedInteger(const QString& key, const QString& name) const;
    // The character at the start of the view's top line in sight.
    int topCharacter() const;
    // Whether the view's top line holds the character at `position`.
    bool topLineHolds(int position) const;
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Waits until the view's area is no longer `before` and the line
    // metrics have followed it.
    void waitForTheView(const QSize& before);

    QTemporaryDir m_dir;
    ScriptedDialogs::Log m_log;
    std::unique_ptr<TForm1> m_form;
};

void ViewKeysTest::init() {
    m_log = {};
    QFile::remove(storePath());
    m_form = std::make_unique<TForm1>(QStringList(), m_dir.path(),
                                      std::make_unique<ScriptedDialogs>(&m_log));
    m_form->setStorePath(storePath());
    QVERIFY(showAndHandleCommandLine(*m_form));
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->memo1->setFocus();
}

void ViewKeysTest::cleanup() {
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join('\n')));
    m_form.reset();
}

QString ViewKeysTest::openLongBook() {
    QByteArray bytes;
    for (int line = 0; bytes.size() < 3 * 16384 - 500; ++line) {
        QByteArray paragraph = "[" + QByteArray::number(line) + "]";
        while (paragraph.size() < 300)
            paragraph += " slovo" + QByteArray::number(paragraph.size());
        bytes += paragraph + "\r\n";
    }
    const QString path = m_dir.filePath("long.nfo");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    file.close();
    TForm1& f = *m_form;
    f.runCommand([&] { f.Readfile(requestIn(path, true, TextEncoding::Win1251)); });
    f.memo1->setFocus();
    press(Qt::Key_Right);
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_Down);
    press(Qt::Key_PageDown);
    // A top line in the middle of a paragraph: a wider view starts the line
    // that holds it further left.
    f.memo1->lineDown();
    return path;
}

qint32 ViewKeysTest::storedInteger(const QString& key, const QString& name) const {
    TRegistry registry(storePath());
    if (!registry.OpenKey(key, false)) return -12345;
    return registry.ReadInteger(name);
}

int ViewKeysTest::topCharacter() const {
    const MemoView* view = m_form->memo1;
    return view->cursorForPosition(QPoint(0, view->linePitch() / 2)).position();
}

bool ViewKeysTest::topLineHolds(int position) const {
    const MemoView* view = m_form->memo1;
    const QTextBlock block = view->document()->findBlock(position);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    const qreal top = view->document()->documentLayout()->blockBoundingRect(block).top() + line.y();
    // A line of a fixed pitch is laid a pixel or so below its top.
    return line.isValid() &&
           std::abs(top - view->verticalScrollBar()->value()) < 0.5 * view->linePitch();
}

// Where the keyboard's keys go: an open menu first, else the focus.
void ViewKeysTest::press(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

void ViewKeysTest::waitForTheView(const QSize& before) {
    QTRY_VERIFY(m_form->memo1->viewport()->size() != before);
    TForm1& f = *m_form;
    QTRY_COMPARE(f.state.LinesPerScreen, f.memo1->viewport()->height() / f.state.LineHeight);
}

void ViewKeysTest::fullScreenOnAndOff_data() {
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("off");
    QTest::newRow("F11, F11") << "F11"
                              << "F11";
    QTest::newRow("F11, Esc") << "F11"
                              << "Esc";
    QTest::newRow("menu item, menu item") << "item"
                                          << "item";
    QTest::newRow("menu item, Esc") << "item"
                                    << "Esc";
}

// The page, the place in it, the look and a running auto-scroll all carry on
// across the switch, both ways.
void ViewKeysTest::fullScreenOnAndOff() {
    QFETCH(QString, on);
    QFETCH(QString, off);
    QVERIFY(!openLongBook().isEmpty());
    TForm1& f = *m_form;
    const auto act = [&](const QString& how) {
        if (how == "F11")
            press(Qt::Key_F11);
        else if (how == "Esc")
            press(Qt::Key_Escape);
        else
            f.FullScreen1->trigger();
    };
    f.AStimer->setInterval(TickThatNeverComes);
    press(Qt::Key_F9);
    QVERIFY(f.AStimer->isTicking());

    const QRect normalGeometry = f.geometry();
    const qint32 page = f.document.page();
    const int top = topCharacter();
    QVERIFY(top != f.memo1->document()->findBlock(top).position());
    const qsizetype caret = f.memo1->selStart();
    const QFont font = f.memo1->font();
    const qint32 colors[] = {f.memo1->colorValue(), f.memo1->fontColorValue()};
    QSize view = f.memo1->viewport()->size();

    act(on);
    QVERIFY(f.isFullScreen());
    QVERIFY(f.FullScreen1->isChecked());
    QVERIFY(f.Escape1->isEnabled());
    waitForTheView(view);
    QCOMPARE(f.geometry(), f.screen()->geometry());
    QCOMPARE(f.document.page(), page);
    QVERIFY2(topLineHolds(top), "the view keeps its place");
    QCOMPARE(f.memo1->selStart(), caret);
    QCOMPARE(f.memo1->font(), font);
    QCOMPARE(f.memo1->colorValue(), colors[0]);
    QCOMPARE(f.memo1->fontColorValue(), colors[1]);
    QVERIFY(f.CoolBar1->isVisible());
    QVERIFY(f.StatusBar1->isVisible());
    QVERIFY(f.memo1->wordWrap());
    QVERIFY(f.AStimer->isTicking());
    QVERIFY(f.Scroll->isChecked());

    view = f.memo1->viewport()->size();
    act(off);
    QVERIFY(!f.isFullScreen());
    QVERIFY(!f.FullScreen1->isChecked());
    QVERIFY(!f.Escape1->isEnabled());
    waitForTheView(view);
    QCOMPARE(f.geometry(), normalGeometry);
    QCOMPARE(f.document.page(), page);
    // Back at the width it had, the view shows the very lines it showed.
    QCOMPARE(topCharacter(), top);
    QCOMPARE(f.memo1->selStart(), caret);
    QVERIFY(f.AStimer->isTicking());
}

void ViewKeysTest::escapeOutsideFullScreenChangesNothing() {
    TForm1& f = *m_form;
    QTest::keyClicks(f.memo1, "ab");
    press(Qt::Key_Escape);
    QCOMPARE(f.windowState(), Qt::WindowNoState);
    QVERIFY(!f.FullScreen1->isChecked());
    QCOMPARE(f.memo1->text(), QStringLiteral("ab"));
}

// While full screen, the settings and a bookmark store the state the window
// returns to; Esc brings it back maximised.
void ViewKeysTest::maximisedWindowReturnsMaximised() {
    QVERIFY(!openLongBook().isEmpty());
    TForm1& f = *m_form;
    QSize view = f.memo1->viewport()->size();
    f.showMaximized();
    waitForTheView(view);
    const QRect maximised = f.geometry();

    view = f.memo1->viewport()->size();
    press(Qt::Key_F11);
    waitForTheView(view);
    QVERIFY(f.isFullScreen());
    // Full screen and no longer maximised, as openbox reports the window
    // meanwhile.
    f.setWindowState(Qt::WindowFullScreen);
    QCOMPARE(f.windowState(), Qt::WindowFullScreen);
    QVERIFY(f.FullScreen1->isChecked());
    f.SaveSetting1->trigger();
    QCOMPARE(f.StatusBar1->panelText(2), QStringLiteral("Установки сохранены"));
    QCOMPARE(storedInteger(StoreKeys::Options, "WindowState"), 3);
    press(Qt::Key_F6);
    QCOMPARE(storedInteger(StoreKeys::Bookmark, "WindowState"), 3);

    view = f.memo1->viewport()->size();
    press(Qt::Key_Escape);
    waitForTheView(view);
    QCOMPARE(f.windowState(), Qt::WindowMaximized);
    QCOMPARE(f.geometry(), maximised);
}

void ViewKeysTest::storedStateWhileFullScreen_data() {
    QTest::addColumn<bool>("storedMaximised");
    QTest::addColumn<bool>("maximisedBefore");
    QTest::newRow("normal stored over a maximised window") << false << true;
    QTest::newRow("maximised stored over a normal window") << true << false;
}

// A stored state applied while the window is full screen (New applies the
// settings, F7 a bookmark) leaves it full screen: it is the state the window
// returns to.
void ViewKeysTest::storedStateWhileFullScreen() {
    QFETCH(bool, storedMaximised);
    QFETCH(bool, maximisedBefore);
    TForm1& f = *m_form;
    if (storedMaximised) f.showMaximized();
    QTRY_COMPARE(f.isMaximized(), storedMaximised);
    f.SaveSetting1->trigger();
    QCOMPARE(storedInteger(StoreKeys::Options, "WindowState"), storedMaximised ? 3 : 1);
    f.setWindowState(maximisedBefore ? Qt::WindowMaximized : Qt::WindowNoState);
    QTRY_COMPARE(f.isMaximized(), maximisedBefore);

    press(Qt::Key_F11);
    QVERIFY(f.isFullScreen());
    press(Qt::Key_N, Qt::ControlModifier); // New: the stored look comes back
    QCOMPARE(f.StatusBar1->panelText(2), QStringLiteral("Установки прочтены"));
    QVERIFY(f.isFullScreen());
    QVERIFY(f.FullScreen1->isChecked());

    press(Qt::Key_Escape);
    QVERIFY(!f.isFullScreen());
    QCOMPARE(f.isMaximized(), storedMaximised);
}

void ViewKeysTest::escapeStaysWithTheOtherWindowsAndMenus_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("find dialog") << "find";
    QTest::newRow("scroll-speed dialog") << "speed";
    QTest::newRow("About box") << "about";
    QTest::newRow("menu") << "menu";
}

// Esc closes what is open over the window, and only the next one leaves full
// screen.
void ViewKeysTest::escapeStaysWithTheOtherWindowsAndMenus() {
    QFETCH(QString, window);
    TForm1& f = *m_form;
    press(Qt::Key_F11);
    QVERIFY(f.isFullScreen());

    QWidget* open = nullptr;
    if (window == "find") {
        f.N1->trigger();
        open = f.FindDialog1;
    } else if (window == "speed") {
        f.ScrollSpeed->trigger();
        open = &f.scrollSpeedDialog();
    } else if (window == "about") {
        f.About1->trigger();
        open = f.Form2;
    } else {
        f.view1->popup(f.mapToGlobal(QPoint(10, 10)));
        open = f.view1;
    }
    QTRY_VERIFY(open->isVisible());
    if (window != "menu") {
        QTRY_COMPARE(QApplication::activeWindow(), open);
    }
    press(Qt::Key_Escape);
    QTRY_VERIFY(open->isHidden());
    QVERIFY(f.isFullScreen());

    f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    f.memo1->setFocus();
    press(Qt::Key_Escape);
    QVERIFY(!f.isFullScreen());
}

void ViewKeysTest::speedKeysWhileRunning_data() {
    QTest::addColumn<bool>("book");
    QTest::addColumn<quint32>("interval");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<quint32>("expected");
    QTest::addColumn<QString>("status");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const QString faster95 = "скорость прокрутки 70% (интервал 95 мс)";
    const QString slower105 = "скорость прокрутки 63% (интервал 105 мс)";
    QTest::newRow("+") << true << 100u << int(Qt::Key_Plus) << none << 95u << faster95;
    // X reports the main keyboard's + with the Shift that types it.
    QTest::newRow("Shift and +") << true << 100u << int(Qt::Key_Plus)
                                 << Qt::KeyboardModifiers(Qt::ShiftModifier) << 95u << faster95;
    QTest::newRow("= without Shift")
        << true << 100u << int(Qt::Key_Equal) << none << 95u << faster95;
    QTest::newRow("keypad +") << true << 100u << int(Qt::Key_Plus)
                              << Qt::KeyboardModifiers(Qt::KeypadModifier) << 95u << faster95;
    QTest::newRow("-") << true << 100u << int(Qt::Key_Minus) << none << 105u << slower105;
    QTest::newRow("keypad -") << true << 100u << int(Qt::Key_Minus)
                              << Qt::KeyboardModifiers(Qt::KeypadModifier) << 105u << slower105;
    QTest::newRow("+ in the notepad")
        << false << 100u << int(Qt::Key_Plus) << none << 95u << faster95;
    QTest::newRow("keypad - in the notepad")
        << false << 100u << int(Qt::Key_Minus) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 105u
        << slower105;
    QTest::newRow("+ at the fastest end")
        << true << 50u << int(Qt::Key_Plus) << none << 50u
        << "скорость прокрутки уже наибольшая: 100% (интервал 50 мс)";
    QTest::newRow("- at the slowest end")
        << true << 200u << int(Qt::Key_Minus) << none << 200u
        << "скорость прокрутки уже наименьшая: 0% (интервал 200 мс)";
    QTest::newRow("+ from a stored 20 ms") << true << 20u << int(Qt::Key_Plus) << none << 20u
                                           << "скорость прокрутки уже наибольшая (интервал 20 мс)";
    QTest::newRow("- from a stored 20 ms") << true << 20u << int(Qt::Key_Minus) << none << 50u
                                           << "скорость прокрутки 100% (интервал 50 мс)";
    QTest::newRow("- from a stored 300 ms")
        << true << 300u << int(Qt::Key_Minus) << none << 300u
        << "скорость прокрутки уже наименьшая (интервал 300 мс)";
    QTest::newRow("+ from a stored 300 ms") << true << 300u << int(Qt::Key_Plus) << none << 200u
                                            << "скорость прокрутки 0% (интервал 200 мс)";
}

void ViewKeysTest::speedKeysWhileRunning() {
    QFETCH(bool, book);
    QFETCH(quint32, interval);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TForm1& f = *m_form;
    if (book) QVERIFY(!openLongBook().isEmpty());
    const QString text = f.memo1->text();
    f.AStimer->setInterval(interval);
    press(Qt::Key_F9);
    QVERIFY(f.AStimer->isEnabled());

    press(key, modifiers);
    QTEST(f.AStimer->interval(), "expected");
    QTEST(f.StatusBar1->panelText(2), "status");
    // It goes on, and the key went into nothing but the speed.
    QVERIFY(f.AStimer->isTicking());
    QVERIFY(f.Scroll->isChecked());
    QCOMPARE(f.memo1->text(), text);
}

void ViewKeysTest::speedKeysAreTypedWhileStopped_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::newRow("+") << int(Qt::Key_Plus) << Qt::KeyboardModifiers() << "+";
    QTest::newRow("=") << int(Qt::Key_Equal) << Qt::KeyboardModifiers() << "=";
    QTest::newRow("-") << int(Qt::Key_Minus) << Qt::KeyboardModifiers() << "-";
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                              << "+";
    QTest::newRow("keypad -") << int(Qt::Key_Minus) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                              << "-";
}

void ViewKeysTest::speedKeysAreTypedWhileStopped() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TForm1& f = *m_form;
    // Started and stopped again: the items are disabled as before the start.
    press(Qt::Key_F9);
    press(Qt::Key_F9);
    QVERIFY(!f.AStimer->isEnabled());
    press(key, modifiers);
    QTEST(f.memo1->text(), "typed");
    QCOMPARE(f.AStimer->interval(), 100u);
    QCOMPARE(f.StatusBar1->panelText(2), QString());
}

void ViewKeysTest::speedItemsFollowAutoScroll_data() {
    QTest::addColumn<bool>("failingTick");
    QTest::newRow("stopped with F9") << false;
    QTest::newRow("stopped by a tick that fails") << true;
}

void ViewKeysTest::speedItemsFollowAutoScroll() {
    QFETCH(bool, failingTick);
    TForm1& f = *m_form;
    const QString path = openLongBook();
    QVERIFY(!path.isEmpty());
    QVERIFY(!f.Faster1->isEnabled());
    QVERIFY(!f.Slower1->isEnabled());
    press(Qt::Key_F9);
    QVERIFY(f.Faster1->isEnabled());
    QVERIFY(f.Slower1->isEnabled());

    if (failingTick) {
        // The last page fits the view: with multi-page scrolling the next
        // tick turns it, and the book has shrunk on disk meanwhile.
        f.multipageScroll->trigger();
        press(Qt::Key_End, Qt::ControlModifier);
        QVERIFY(QFile::resize(path, 100));
        f.state.EndPause = 0;
        f.state.StartPause = 0;
        emit f.AStimer->timeout();
        QCOMPARE(m_log.errors, QStringList{"Range check error"});
        m_log.errors.clear();
    } else {
        press(Qt::Key_F9);
    }
    QVERIFY(!f.AStimer->isEnabled());
    QVERIFY(!f.Faster1->isEnabled());
    QVERIFY(!f.Slower1->isEnabled());
    press(Qt::Key_Plus);
    QCOMPARE(f.AStimer->interval(), 100u);
}

// The keys change the timer's interval itself: the dialog shows it at its
// next opening, and the settings and a bookmark store it.
void ViewKeysTest::dialogAndSettingsHoldTheNewSpeed() {
    TForm1& f = *m_form;
    QVERIFY(!openLongBook().isEmpty());
    press(Qt::Key_F9);
    press(Qt::Key_Plus);
    press(Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(f.AStimer->interval(), 90u);

    f.SaveSetting1->trigger();
    QCOMPARE(storedInteger(StoreKeys::Options, "ScrollSpeed"), 90);
    press(Qt::Key_F6);
    QCOMPARE(storedInteger(StoreKeys::Bookmark, "ScrollSpeed"), 90);

    press(Qt::Key_F8);
    TForm3& dialog = f.scrollSpeedDialog();
    QTRY_COMPARE(QApplication::activeWindow(), &dialog);
    QCOMPARE(dialog.TrackBar1->value(), 160);
    QCOMPARE(dialog.Label1->text(), QStringLiteral("Интервал таймера 90"));
    QCOMPARE(f.AStimer->interval(), 90u);
    QVERIFY(f.AStimer->isTicking());
}

// With the remaining-time readout on, the speed stays in status panel 2 for
// about two seconds of ticks before the readout takes the panel back.
void ViewKeysTest::readoutWaitsWhileTheSpeedIsShown() {
    TForm1& f = *m_form;
    QVERIFY(!openLongBook().isEmpty());
    f.RemainTimeShow->trigger();
    press(Qt::Key_F9);
    press(Qt::Key_Plus);
    const QString shown = QStringLiteral("скорость прокрутки 70% (интервал 95 мс)");
    for (int tick = 0; tick < 2000 / 95; ++tick) {
        emit f.AStimer->timeout();
        QCOMPARE(f.StatusBar1->panelText(2), shown);
    }
    emit f.AStimer->timeout();
    QVERIFY2(f.StatusBar1->panelText(2).startsWith(QStringLiteral("[стр = ")),
             qPrintable(f.StatusBar1->panelText(2)));
}

void ViewKeysTest::newItemsAreNamedByTheirCaptions() {
    TForm1& f = *m_form;
    const std::pair<QMenu*, QAction*> items[] = {
        {f.view1, f.FullScreen1}, {f.N8, f.Faster1}, {f.N8, f.Slower1}};
    for (const auto& [menu, action] : items) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(face);
        bool found = false;
        for (int i = 0; i < face->childCount(); ++i)
            found = found || face->child(i)->text(QAccessible::Name) == action->text();
        QVERIFY2(found, qPrintable(action->text()));
    }
    // Esc belongs to no menu: an action of the window itself.
    QVERIFY(f.actions().contains(f.Escape1));
    QCOMPARE(f.Escape1->shortcut(), QKeySequence(Qt::Key_Escape));
    QCOMPARE(f.Escape1->shortcutContext(), Qt::WindowShortcut);
}

QTEST_MAIN(ViewKeysTest)
#include "tst_viewkeys.moc"
