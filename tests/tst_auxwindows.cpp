// The About box, the scroll-speed dialog, the help viewer and the
// remaining-time switch: the small windows around the main window.
#include "about/about.h"
#include "about/help.h"
#include "app/folxmain.h"
#include "autoscroll/intervaltimer.h"
#include "autoscroll/options.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Counts from the moment the filter is installed, so a test installs it right before the
    // action whose painting it wants to measure.
    int count = 0;

protected:
    // Returning false lets the event go on to the watched widget, which still paints itself.
    // Returning true would swallow the paint.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so a test starts
// with a window of its own and leaves nothing open for the next. Dialogs the window raises go to a
// ScriptedDialogs object, which is handed m_log to write to.
class AuxWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowsAreCreatedHidden();

    void aboutClosesWhenMainWindowIsActivated();
    // Qt Test calls the slot whose name ends in _data first to build a table, then runs the slot
    // without the suffix once per row. The two names have to stay in step, or the test finds no
    // rows to fetch.
    void aboutClosesOnEscOnly_data();
    void aboutClosesOnEscOnly();
    void closingAboutRealignsViewUnlessScrolling_data();
    void closingAboutRealignsViewUnlessScrolling();

    void speedDialogShowsIntervalInForce();
    void speedDialogShowsOnlyTheScrollPage();
    void sliderEndsGiveSlowestAndFastest_data();
    void sliderEndsGiveSlowestAndFastest();
    void sliderChangesRunningTimerAtOnce();
    void storedIntervalOutsideSliderRange_data();
    void storedIntervalOutsideSliderRange();
    void escClosesSpeedDialogFromSlider();
    void leavingSpeedDialogRealignsViewUnlessScrolling_data();
    void leavingSpeedDialogRealignsViewUnlessScrolling();

    void helpShowsShippedFile();
    void helpIsFoundBesideOrInstalled_data();
    void helpIsFoundBesideOrInstalled();
    void missingHelpFileIsReportedInViewer();
    void helpCandidatesFollowTheLanguage_data();
    void helpCandidatesFollowTheLanguage();
    void f1ShowsTheHelpOfTheChosenLanguage_data();
    void f1ShowsTheHelpOfTheChosenLanguage();

    void remainTimeSwitch();

private:
    // These helpers are not slots, so Qt Test does not run them as tests.
    void openAbout();
    void openSpeedDialog();
    void activateMainWindow();
    QTextBrowser* helpViewer() const;

    // Declared before m_form, so it is destroyed after it: the dialogs object given to the window
    // holds a pointer to this log.
    ScriptedDialogs::Log m_log;
    std::unique_ptr<TForm1> m_form;
};

void AuxWindowsTest::init() {
    // One test object serves the whole run, so entries of an earlier test would otherwise still be
    // here.
    m_log = {};
    // The help follows the interface's language: Russian unless a test
    // chooses another, whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // The help folder is not a property of the window, so a folder set by an earlier test would
    // carry over.
    setHelpFolder(QString());
    m_form = std::make_unique<TForm1>(QStringList(), QString(),
                                      std::make_unique<ScriptedDialogs>(&m_log));
    QVERIFY(showAndHandleCommandLine(*m_form));
    // Several tests depend on a change of active window, which only happens if the main window is
    // known to be active at the start.
    activateMainWindow();
}

void AuxWindowsTest::cleanup() {
    // The window goes first, while the locale and help folder it was running with are still in
    // place.
    m_form.reset();
    QLocale::setDefault(QLocale::system());
    setHelpFolder(QString());
    // Makes an unexpected error message fail whichever test caused it. It comes last because a
    // failing QCOMPARE returns at once and would skip the resets above.
    QCOMPARE(m_log.errors, QStringList());
}

// The window system grants activation some time after the request, hence the polling comparison.
// On a timeout the macro returns from this helper only; the calling test runs on, already marked
// as failed.
void AuxWindowsTest::activateMainWindow() {
    m_form->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), m_form.get());
}

// Waits until the box really is the active window. Without that, a later activation of the main
// window might be no change at all and so would not close the box.
void AuxWindowsTest::openAbout() {
    m_form->About1Click();
    QTRY_COMPARE(QApplication::activeWindow(), m_form->Form2);
}

// Goes through the same handler as the menu command and then waits for the activation.
// scrollSpeedDialog() returns a reference, so its address is what is compared with the active
// window.
void AuxWindowsTest::openSpeedDialog() {
    m_form->ScrollSpeedClick();
    QTRY_COMPARE(QApplication::activeWindow(), &m_form->scrollSpeedDialog());
}

// Looks only at the main window's immediate children and gives null if there is no viewer, so
// callers check the pointer before using it.
QTextBrowser* AuxWindowsTest::helpViewer() const {
    return m_form->findChild<QTextBrowser*>(QStringLiteral("helpViewer"),
                                            Qt::FindDirectChildrenOnly);
}

void AuxWindowsTest::windowsAreCreatedHidden() {
    QVERIFY(m_form->Form2);
    QVERIFY(m_form->Form2->isHidden());
    // The scroll-speed dialog is made when it is first needed, hidden.
    QVERIFY(!m_form->Form3);
    // This call is what makes the dialog, so the check that Form3 is still null has to come before
    // it.
    QVERIFY(m_form->scrollSpeedDialog().isHidden());
    QCOMPARE(m_form->Form2->windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(m_form->Form2->size(), QSize(260, 120));
    // A picture missing from the resources would leave an empty label.
    QVERIFY(!m_form->Form2->picture->pixmap().isNull());
}

void AuxWindowsTest::aboutClosesWhenMainWindowIsActivated() {
    openAbout();
    QVERIFY(m_form->Form2->isVisible());
    activateMainWindow();
    // The box hides in answer to an activation event, so the result has to be awaited.
    QTRY_VERIFY(m_form->Form2->isHidden());

    // Hidden, not destroyed: it opens again.
    openAbout();
    QVERIFY(m_form->Form2->isVisible());
}

void AuxWindowsTest::aboutClosesOnEscOnly_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Esc") << Qt::Key_Escape << true;
    QTest::newRow("letter") << Qt::Key_A << false;
    // Enter and space press buttons in ordinary dialogs, which makes them the likeliest keys to
    // close the box by accident.
    QTest::newRow("Enter") << Qt::Key_Return << false;
    QTest::newRow("space") << Qt::Key_Space << false;
}

void AuxWindowsTest::aboutClosesOnEscOnly() {
    QFETCH(Qt::Key, key);
    QFETCH(bool, closes);
    openAbout();
    QTest::keyClick(m_form->Form2, key);
    // keyClick() delivers the key before it returns, so the state can be checked at once, without
    // polling.
    QCOMPARE(m_form->Form2->isHidden(), closes);
}

void AuxWindowsTest::closingAboutRealignsViewUnlessScrolling_data() {
    QTest::addColumn<bool>("scrolling");
    QTest::addColumn<qint32>("scrollPixel");
    QTest::newRow("auto-scroll stopped") << false << 0;
    // The test puts 5 into ScrollPixel beforehand; while the text is scrolling that offset must
    // survive, whereas the stopped row expects it to be cleared to 0.
    QTest::newRow("auto-scroll running") << true << 5;
}

void AuxWindowsTest::closingAboutRealignsViewUnlessScrolling() {
    QFETCH(bool, scrolling);
    openAbout();
    m_form->Scroll->setChecked(scrolling);
    // Set after the scroll switch, so the value under test is 5 whatever toggling the switch did
    // to it.
    m_form->state.ScrollPixel = 5;
    PaintCounter paints;
    // Installed after the box is open and the switch is set, so paints caused by those steps are
    // not counted. The filter is a local object, and Qt drops it from the viewport when it is
    // destroyed.
    m_form->memo1->viewport()->installEventFilter(&paints);

    m_form->Form2->close(); // the close box of its title bar

    QVERIFY(m_form->Form2->isHidden());
    QTEST(m_form->state.ScrollPixel, "scrollPixel");
    // The test runs no event loop between close() and this check, so the stopped case needs an
    // immediate repaint; one merely scheduled with update() would not be counted yet.
    QCOMPARE(paints.count > 0, !scrolling);
}

void AuxWindowsTest::speedDialogShowsIntervalInForce() {
    QCOMPARE(m_form->AStimer->interval(), 100u);
    openSpeedDialog();
    // The slider runs opposite to the interval: position = 250 - interval, so 100 ms is shown at
    // 150. Further right means a shorter interval and faster scrolling.
    QCOMPARE(m_form->scrollSpeedDialog().TrackBar1->value(), 150);
    QCOMPARE(m_form->scrollSpeedDialog().Label1->text(), QStringLiteral("Интервал таймера 100"));
    // Opening the dialog sets the slider, and that must not change the timer.
    QCOMPARE(m_form->AStimer->interval(), 100u);
}

void AuxWindowsTest::speedDialogShowsOnlyTheScrollPage() {
    openSpeedDialog();
    const TForm3& dialog = m_form->scrollSpeedDialog();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Настройки"));
    QCOMPARE(dialog.PageControl1->currentWidget(), dialog.TabSheet3);
    // The first two pages are hidden rather than removed, so the scroll page keeps index 2.
    QVERIFY(!dialog.PageControl1->isTabVisible(0));
    QVERIFY(!dialog.PageControl1->isTabVisible(1));
    QVERIFY(dialog.PageControl1->isTabVisible(2));
    QVERIFY(dialog.TrackBar1->isVisible());
}

void AuxWindowsTest::sliderEndsGiveSlowestAndFastest_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("interval");
    QTest::newRow("left end, 0%: slowest") << Qt::Key_Home << 50 << 200;
    QTest::newRow("right end, 100%: fastest") << Qt::Key_End << 200 << 50;
    // The dialog opens at 150 for 100 ms; one step gives 151, and 250 - 151 = 99.
    QTest::newRow("one step right") << Qt::Key_Right << 151 << 99;
}

void AuxWindowsTest::sliderEndsGiveSlowestAndFastest() {
    QFETCH(Qt::Key, key);
    QFETCH(int, interval);
    openSpeedDialog();
    QSlider* slider = m_form->scrollSpeedDialog().TrackBar1;
    slider->setFocus();
    QTRY_VERIFY(slider->hasFocus());

    QTest::keyClick(slider, key);

    // QTEST compares with the named column of the current row, which is why "position" is not
    // fetched above.
    QTEST(slider->value(), "position");
    QCOMPARE(m_form->AStimer->interval(), quint32(interval));
    QCOMPARE(m_form->scrollSpeedDialog().Label1->text(),
             QStringLiteral("Интервал таймера %1").arg(interval));
    // Moving the slider takes effect straight away and does not dismiss the dialog.
    QVERIFY(m_form->scrollSpeedDialog().isVisible());
}

void AuxWindowsTest::sliderChangesRunningTimerAtOnce() {
    m_form->AStimer->setEnabled(true);
    openSpeedDialog();
    m_form->scrollSpeedDialog().TrackBar1->setValue(180);
    QVERIFY(m_form->AStimer->isEnabled());
    // 250 - 180 = 70. The timer takes the new interval while it stays enabled, so no restart is
    // needed for the speed to change.
    QCOMPARE(m_form->AStimer->interval(), 70u);
    m_form->AStimer->setEnabled(false);
}

// The position wanted is 250 minus the stored interval, cut to the slider's range of 50 to 200:
// 250 - 20 = 230 becomes 200, and 250 - 300 = -50 becomes 50.
void AuxWindowsTest::storedIntervalOutsideSliderRange_data() {
    QTest::addColumn<int>("storedInterval");
    QTest::addColumn<int>("sliderBefore");
    QTest::addColumn<int>("sliderAfter");
    QTest::addColumn<int>("interval");

    // The slider holds its range; only a real move rewrites the interval.
    QTest::newRow("20 ms, slider moves to the right end") << 20 << 100 << 200 << 50;
    // The slider is at 200 already, so setting it to 200 changes nothing, no change is signalled
    // and the stored 20 stays in force.
    QTest::newRow("20 ms, slider already at the right end") << 20 << 200 << 200 << 20;
    // From 100 the slider does move, to 50, and that move writes 250 - 50 = 200 over the stored
    // 300.
    QTest::newRow("300 ms, slider moves to the left end") << 300 << 100 << 50 << 200;
    QTest::newRow("300 ms, slider already at the left end") << 300 << 50 << 50 << 300;
}

void AuxWindowsTest::storedIntervalOutsideSliderRange() {
    QFETCH(int, storedInterval);
    QFETCH(int, sliderBefore);
    QFETCH(int, interval);
    m_form->scrollSpeedDialog().TrackBar1->setValue(sliderBefore);
    // Moving the slider can itself write the timer, so the stored interval has to be set after the
    // slider's starting position.
    m_form->AStimer->setInterval(storedInterval); // as restored from storage

    openSpeedDialog();

    QTEST(m_form->scrollSpeedDialog().TrackBar1->value(), "sliderAfter");
    QCOMPARE(m_form->AStimer->interval(), quint32(interval));
    // The label follows the interval in force, not the slider: with 20 ms stored and the slider
    // already at 200 it reads 20, not 50.
    QCOMPARE(m_form->scrollSpeedDialog().Label1->text(),
             QStringLiteral("Интервал таймера %1").arg(interval));
}

void AuxWindowsTest::escClosesSpeedDialogFromSlider() {
    openSpeedDialog();
    QSlider* slider = m_form->scrollSpeedDialog().TrackBar1;
    slider->setFocus();
    QTRY_VERIFY(slider->hasFocus());

    QTest::keyClick(slider, Qt::Key_A);
    QVERIFY(m_form->scrollSpeedDialog().isVisible());

    // The slider has the focus and receives the key, so it has to let Esc through to the dialog.
    QTest::keyClick(slider, Qt::Key_Escape);
    QVERIFY(m_form->scrollSpeedDialog().isHidden());
    // Neither key moved the slider, so position and interval are those the dialog opened with: 250
    // - 100 = 150.
    QCOMPARE(slider->value(), 150);
    QCOMPARE(m_form->AStimer->interval(), 100u);
}

void AuxWindowsTest::leavingSpeedDialogRealignsViewUnlessScrolling_data() {
    QTest::addColumn<bool>("scrolling");
    QTest::addColumn<qint32>("scrollPixel");
    QTest::newRow("auto-scroll stopped") << false << 0;
    QTest::newRow("auto-scroll running") << true << 5;
}

void AuxWindowsTest::leavingSpeedDialogRealignsViewUnlessScrolling() {
    QFETCH(bool, scrolling);
    openSpeedDialog();
    m_form->Scroll->setChecked(scrolling);
    // As with the About box, the offset is set after the switch so that toggling cannot alter it.
    m_form->state.ScrollPixel = 5;

    activateMainWindow(); // the user clicks the main window

    // The change of active window arrives through the event loop, so the offset is read only once
    // the dialog has gone.
    QTRY_VERIFY(m_form->scrollSpeedDialog().isHidden());
    QTEST(m_form->state.ScrollPixel, "scrollPixel");
}

void AuxWindowsTest::helpShowsShippedFile() {
    // The help file as the build puts it beside the executable.
    setHelpFolder(QStringLiteral(FOLIVEX_HELP_DIR));
    m_form->HelpClick();

    QTextBrowser* viewer = helpViewer();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    // Plain folx.html is expected because init() set the default locale to Russian.
    QCOMPARE(viewer->source(), QUrl::fromLocalFile(QStringLiteral(FOLIVEX_HELP_DIR "/folx.html")));
    const QString text = viewer->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("Содержание")), qPrintable(text.left(200)));
    QVERIFY(text.contains(QStringLiteral("Автопрокрутка")));

    // The next F1 reuses the same window.
    m_form->HelpClick();
    // This search covers all descendants, not just direct children, so a second viewer created
    // anywhere under the window would be found.
    QCOMPARE(m_form->findChildren<QTextBrowser*>().size(), 1);
}

void AuxWindowsTest::helpIsFoundBesideOrInstalled_data() {
    // A prefix as `cmake --install` lays it out: the executable in bin/, the
    // help in share/folivex/; the build folder has it beside the executable.
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("beside the executable (build folder)") << true << false << "bin/folx.html";
    QTest::newRow("installed: ../share/folivex/") << false << true << "share/folivex/folx.html";
    // With both copies present only the order of the search decides, so this row fixes that order.
    QTest::newRow("both: the one beside comes first") << true << true << "bin/folx.html";
}

void AuxWindowsTest::helpIsFoundBesideOrInstalled() {
    QFETCH(bool, beside);
    QFETCH(bool, installed);
    QFETCH(QString, shown);
    QTemporaryDir prefix;
    // Both folders exist in each row; what varies is only which of them holds the file.
    QVERIFY(QDir(prefix.path()).mkpath("bin"));
    QVERIFY(QDir(prefix.path()).mkpath("share/folivex"));
    for (const auto& [wanted, path] :
         {std::pair{beside, QStringLiteral("bin/folx.html")},
          std::pair{installed, QStringLiteral("share/folivex/folx.html")}})
        if (wanted)
            QVERIFY(
                QFile::copy(QStringLiteral(FOLIVEX_HELP_DIR "/folx.html"), prefix.filePath(path)));
    // The folder given is the executable's own. The installed copy has to be found from it, by way
    // of the neighbouring share folder.
    setHelpFolder(prefix.filePath("bin"));

    m_form->HelpClick();

    QTextBrowser* viewer = helpViewer();
    QVERIFY(viewer);
    // The URLs must match exactly, so the viewer's source may not contain a leftover "bin/../".
    QCOMPARE(viewer->source(), QUrl::fromLocalFile(prefix.filePath(shown)));
    QVERIFY(viewer->toPlainText().contains(QStringLiteral("Содержание")));
}

void AuxWindowsTest::missingHelpFileIsReportedInViewer() {
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath("bin"));
    setHelpFolder(prefix.filePath("bin"));

    m_form->HelpClick();

    QTextBrowser* viewer = helpViewer();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    // Both places it was looked for.
    QCOMPARE(viewer->toPlainText(), QStringLiteral("Файл справки не найден:\n") +
                                        prefix.filePath("bin/folx.html") + u'\n' +
                                        prefix.filePath("share/folivex/folx.html"));

    // Once the file is there, the next F1 shows it.
    QVERIFY(QDir(prefix.path()).mkpath("share/folivex"));
    // The copy goes into the second place searched, so the first place still fails when the search
    // is repeated.
    QVERIFY(QFile::copy(QStringLiteral(FOLIVEX_HELP_DIR "/folx.html"),
                        prefix.filePath("share/folivex/folx.html")));
    // The search is made afresh on each call, and the earlier viewer pointer stays good because
    // the same window is used again.
    m_form->HelpClick();
    QVERIFY(viewer->toPlainText().contains(QStringLiteral("Содержание")));
}

void AuxWindowsTest::helpCandidatesFollowTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("names");
    // Each name is looked for beside the executable, then in ../share/folivex/.
    QTest::newRow("Russian: the program's own help") << "ru" << QStringList{"folx.html"};
    QTest::newRow("Ukrainian, then the Russian one")
        << "uk" << QStringList{"folx.uk.html", "folx.html"};
    // The language's own file comes before the Russian one, which ends each list as the fallback.
    QTest::newRow("English, then the Russian one")
        << "en" << QStringList{"folx.en.html", "folx.html"};
    QTest::newRow("a language without a help of its own") << "de" << QStringList{"folx.html"};
    QTest::newRow("the C locale") << "C" << QStringList{"folx.html"};
    QTest::newRow("no language") << "" << QStringList{"folx.html"};
    QTest::newRow("capitals are another language") << "UK" << QStringList{"folx.html"};
}

// Each name yields two paths, the one beside the executable first. For "uk" that makes four:
// folx.uk.html in bin, folx.uk.html in share/folivex, then folx.html in the same two places. An
// installed Ukrainian file therefore wins over a Russian one beside the executable.
void AuxWindowsTest::helpCandidatesFollowTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QStringList, names);
    QStringList expected;
    for (const QString& name : names)
        expected << "/opt/folivex/bin/" + name << "/opt/folivex/share/folivex/" + name;
    // Only the list is tested: the candidates are returned without regard to whether the files
    // exist.
    QCOMPARE(helpFileCandidates(QStringLiteral("/opt/folivex/bin"), language), expected);
}

void AuxWindowsTest::f1ShowsTheHelpOfTheChosenLanguage_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("file");
    // A phrase in the language of the expected file, which shows that its text was loaded and not
    // just its name set as the source.
    QTest::addColumn<QString>("heading");
    QTest::newRow("Ukrainian") << QLocale(QLocale::Ukrainian, QLocale::Ukraine) << "folx.uk.html"
                               << "Як відкрити книжку";
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "folx.en.html"
                             << "Opening a book";
    QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << "folx.html"
                             << "Как открыть книгу";
    QTest::newRow("German: the Russian help")
        << QLocale(QLocale::German, QLocale::Germany) << "folx.html"
        << "Как открыть книгу";
}

// F1 pressed in the window, as the language menu leaves the default locale.
void AuxWindowsTest::f1ShowsTheHelpOfTheChosenLanguage() {
    QFETCH(QLocale, locale);
    QFETCH(QString, file);
    QFETCH(QString, heading);
    setHelpFolder(QStringLiteral(FOLIVEX_HELP_DIR));
    // The window was built under the Russian locale that init() set, so the help has to look at
    // the default locale when F1 is pressed, not when the window is made.
    QLocale::setDefault(locale);

    // The key goes to the text view, where the reader's focus normally is, and has to reach the
    // help command from there.
    QTest::keyClick(m_form->memo1, Qt::Key_F1);

    QTextBrowser* viewer = helpViewer();
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->isVisible());
    QCOMPARE(viewer->source(), QUrl::fromLocalFile(QStringLiteral(FOLIVEX_HELP_DIR "/") + file));
    QVERIFY2(viewer->toPlainText().contains(heading), qPrintable(viewer->toPlainText().left(300)));
    // Every language's file has the version filled in as folx.html has.
    QVERIFY(!viewer->toPlainText().contains(u'@'));
}

void AuxWindowsTest::remainTimeSwitch() {
    QAction* item = m_form->RemainTimeShow;
    QVERIFY(!item->isChecked());
    // Fills the panel that the remaining-time readout shares with other messages, so that a
    // premature overwrite would show.
    m_form->StatusBar1->setPanelText(2, QStringLiteral("Скроллинг включен"));

    // Switching on waits for the next tick to write the readout.
    m_form->RemainTimeShowClick();
    QVERIFY(item->isChecked());
    QCOMPARE(m_form->StatusBar1->panelText(2), QStringLiteral("Скроллинг включен"));

    // Stands in for a readout written by a tick, since this test does not run the timer.
    m_form->StatusBar1->setPanelText(2, QStringLiteral("[стр = 0'00\" книга ~ 0:00]   (0|0)  "));
    m_form->RemainTimeShowClick();
    QVERIFY(!item->isChecked());
    // Switching off empties the panel at once instead of leaving a stale readout until something
    // else writes there.
    QCOMPARE(m_form->StatusBar1->panelText(2), QString());
}

// Creates a QApplication, which the widgets need, before running the test slots.
QTEST_MAIN(AuxWindowsTest)
#include "tst_auxwindows.moc"
