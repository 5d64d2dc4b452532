// The main window as the user meets it: menus, tool bar, pop-up menu, status
// bar and shortcuts, and the Qt dialogs behind the Dialogs interface.
#include "app/folxmain.h"
#include "autoscroll/intervaltimer.h"
#include "platform/codepages.h"
#include "platform/nativepath.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "widgets/dialogs.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <limits>
#include <memory>

using ActionMember = QAction* TForm1::*;
using ButtonMember = QToolButton* TForm1::*;
// The tables store pointers to members of TForm1, so a row can name an item before any window
// exists, and `form.*member` picks it out of the window that the test makes. These declarations
// let addColumn and QFETCH carry such types.
Q_DECLARE_METATYPE(ActionMember)
Q_DECLARE_METATYPE(ButtonMember)
Q_DECLARE_METATYPE(TextEncoding)

using namespace Qt::StringLiterals;

namespace {

// A window as the program creates it, with dialogs that never block.
struct Window {
    // The log comes first because the form's dialogs hold its address: it has to exist before the
    // form is built and outlive it.
    ScriptedDialogs::Log log;
    TForm1 form{QStringList(), QString(), std::make_unique<ScriptedDialogs>(&log)};
};

// Shows the window and lets its first paint handle the (empty) command line,
// which leaves it in notepad mode with Windows display.
bool showAndActivate(TForm1& form) {
    form.show();
    // Keyboard focus and shortcuts work only in an active window. On a timeout the result is
    // false, and the caller's QVERIFY ends the test.
    if (!QTest::qWaitForWindowActive(&form)) return false;
    if (form.state.FirstPaint) {
        // repaint() paints at once and does not wait for the event loop. The line after it
        // delivers the queued calls posted to the form, and no other kind of event, so the
        // start-up work is finished when this function returns.
        form.repaint();
        QCoreApplication::sendPostedEvents(&form, QEvent::MetaCall);
    }
    return !form.state.FirstPaint;
}

// Runs `answer` on the next modal dialog as soon as it is open; whatever
// happens, that dialog is closed so the test cannot hang on it.
template <typename Box> void answerNextDialog(std::function<void(Box*)> answer) {
    // This has to be called before the call that opens the dialog. That call blocks in an event
    // loop of its own, and the timer fires inside it. The timer fires once, so a second dialog
    // would need another call.
    QTimer::singleShot(0, qApp, [answer] {
        QWidget* modal = QApplication::activeModalWidget();
        // A dialog of another class does not get the answer and is only closed, which leaves the
        // caller's variables at their starting values.
        if (auto* box = qobject_cast<Box*>(modal)) answer(box);
        if (modal && modal->isVisible()) modal->close();
    });
}

// Answers the modal dialogs in turn as they open, one step for each, and
// notes the class of each dialog met. Whatever a step leaves open, and any
// dialog past the last step, is closed, so that the test cannot hang on it.
// A step runs outside the poll, so that a dialog it opens in turn (Qt's own
// warnings) is answered too.
class DialogsInTurn : public QObject {
public:
    using Step = std::function<void(QWidget*)>;

    // The object has to exist before the command that opens the first dialog, since that command
    // does not return until the dialog is closed. Tests keep it in a block of its own, so its
    // timer stops before the next script begins.
    explicit DialogsInTurn(QList<Step> steps)
        : m_steps(std::move(steps)) {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // A dialog stays the active modal widget over many ticks of the timer. The list keeps
            // it from being noted, and from using up a step, more than once.
            if (!modal || !modal->isVisible() || m_answering.contains(modal)) return;
            met << QString::fromLatin1(modal->metaObject()->className());
            m_answering << modal;
            // A step is used up by each dialog met, whatever its class. Past the last step an
            // empty function is stored, and the dialog is just closed.
            const Step step = m_next < m_steps.size() ? m_steps[m_next++] : Step();
            QMetaObject::invokeMethod(
                this,
                [this, modal = QPointer<QWidget>(modal), step] {
                    // The pointer turns null if the dialog is destroyed before the step runs or
                    // during it, so it is tested again before each use.
                    if (modal && step) step(modal);
                    if (modal && modal->isVisible()) modal->close();
                    // Once closed, the dialog leaves the list, so the same object shown again
                    // would count as a new one.
                    m_answering.removeOne(modal.data());
                },
                Qt::QueuedConnection);
        });
        m_poll.start(10);
    }

    // Comparing this list in full shows the order of the dialogs and also that no further one came
    // up.
    QStringList met;

private:
    QList<Step> m_steps;
    qsizetype m_next = 0;
    // These pointers are only compared with the active dialog and are not followed.
    QList<QWidget*> m_answering;
    QTimer m_poll;
};

// A step for a dialog of class Box; a dialog of another class is only closed.
template <typename Box> DialogsInTurn::Step answer(std::function<void(Box*)> act) {
    // The step owns a copy of `act`, but what `act` captured by reference has to live until the
    // dialog has been answered.
    return [act](QWidget* modal) {
        if (auto* box = qobject_cast<Box*>(modal)) act(box);
    };
}

// Types `path` into a file dialog's name field, as the user would, and
// presses its OK button.
DialogsInTurn::Step pick(const QString& path) {
    return answer<QFileDialog>([path](QFileDialog* box) {
        // This is the object name of the field in Qt's own file dialog. A dialog drawn by the
        // desktop would have no such child.
        auto* name = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // On a failure QVERIFY returns from this lambda alone. The test is marked as failed, and
        // DialogsInTurn then closes the dialog.
        QVERIFY(name);
        name->setText(path);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own checks of the name still run.
        static_cast<QDialog*>(box)->accept();
    });
}

DialogsInTurn::Step press(QMessageBox::StandardButton button, QString* text = nullptr) {
    return answer<QMessageBox>([button, text](QMessageBox* box) {
        // The text is read before the click, as the click ends the box. The button has to be one
        // that the box offers.
        if (text) *text = box->text();
        box->button(button)->click();
    });
}

} // namespace

// There is no init() here: each test makes its own window or dialog object and so sets its own
// start. Tests of the window use Window, whose dialogs are scripted. Tests of real dialogs use
// QtDialogs, or a TForm1 made without scripted ones, and arm answerNextDialog or DialogsInTurn
// beforehand. The tests that call showAndActivate see the state after the start-up work, the
// others see it as constructed.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void menuBarHoldsTheMenusInOrder();
    void menuItems_data();
    void menuItems();
    void popupMenuOfTheView();

    void toolBarButtons_data();
    void toolBarButtons();
    void captionButtonsUseTheirOwnFonts();
    void bookmarkButtonsHaveTheirOwnDisabledPictures();

    void windowLayout();
    void hiddenBarsLeaveTheViewTheWholeClientArea();
    void statusPanels();
    void pageStatusIsShownWhole_data();
    void pageStatusIsShownWhole();
    void viewStartsWithItsDefaults();

    void printDoesNothingAndLanguagesComeBack();
    void encodingItemsKeepTheirRadioMarks_data();
    void encodingItemsKeepTheirRadioMarks();
    void encodingButtonsServeBothModes();
    void ctrlEGoesThroughEveryEncoding();
    void shortcutsReachTheirItemsFromTheView_data();
    void shortcutsReachTheirItemsFromTheView();
    void shortcutsOfDisabledItemsDoNothing();
    void exitClosesTheWindow();
    void errorOfACommandGoesToTheErrorBox();

    void accessibleNames();

    void dialogObjectsStartWithTheirSettings();
    void nameFilters_data();
    void nameFilters();
    void errorBoxIsHeadedWithTheApplicationTitle();
    void errorBoxShowsMarkupAsItIs();
    void closingTheQuestionAnswersNo();
    void openDialogKeepsTheReadOnlyBox();
    void bookmarkNamedWithoutExtensionIsSavedAsZkl();
    void saveDialogAsksBeforeReplacingAFile_data();
    void saveDialogAsksBeforeReplacingAFile();
    void pickThatNamesNoSingleFileIsRefused_data();
    void pickThatNamesNoSingleFileIsRefused();
    void openDialogOpensAFileWhoseNameIsNotUtf8();
    void printDialogIsQtsPrintDialog();
};

// QTest runs this once, before the first test. All three settings belong to the process and not to
// a window, so they hold for every test that follows.
void MainWindowTest::initTestCase() {
    // main.cpp names the application; the error boxes show that name.
    QCoreApplication::setApplicationName(QStringLiteral("Folivex"));
    // Qt's file dialog stores its history: keep it away from the user's
    // settings also when the test runs outside ctest.
    QStandardPaths::setTestModeEnabled(true);
    // The language items load the translations the build compiled.
    TForm1::setTranslationFolder(QStringLiteral(FOLIVEX_TRANSLATIONS_DIR));
}

void MainWindowTest::menuBarHoldsTheMenusInOrder() {
    Window w;
    QStringList captions;
    QStringList hidden;
    for (QAction* action : w.form.menuBar()->actions()) {
        captions << action->text();
        // A menu that is hidden or disabled is noted by its object name, so a failure says which
        // one it was.
        if (!action->isVisible() || !action->isEnabled()) hidden << action->menu()->objectName();
    }
    QCOMPARE(captions, QStringList({"&Файл", "&Правка", "&Вид", "&Язык", "С&ервис", "&Закладки",
                                    "П&рокрутка", "&Чтение вслух", "&Справка"}));
    // Every menu is shown and usable, the language menu too.
    QCOMPARE(hidden, QStringList());
}

void MainWindowTest::menuItems_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("position");
    QTest::addColumn<ActionMember>("member"); // null for a separator
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("submenu"); // the object name of the submenu the item opens

    // A null member with a submenu name stands for an item that opens a submenu, and a null member
    // without one for a separator. The defaults describe an ordinary item, usable and without a
    // mark, so a row spells out only what differs.
    struct Row {
        const char* menu;
        ActionMember member;
        const char* caption;
        QKeySequence shortcut;
        bool checkable = false;
        bool checked = false;
        bool enabled = true;
        const char* submenu = "";
    };
    const ActionMember separator = nullptr;
    // The states are those of a window that has not been shown. DOS1 is marked and AddBookmark1 is
    // enabled here, while after the first paint, in notepad mode, WIN1 has the mark and
    // AddBookmark1 is off. Rows of one menu have to stand together in menu order with separators
    // included, because their positions are counted from them.
    const Row rows[] = {
        {"file1", &TForm1::New1, "Новый", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"file1", &TForm1::Load1, "Открыть ...", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"file1", &TForm1::bmLoad, "Открыть закладку ..."},
        {"file1", separator, "Последние файлы", {}, false, false, true, "RecentFiles1"},
        {"file1", separator, ""},
        {"file1", &TForm1::save, "Сохранить", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"file1", &TForm1::Save1, "Сохранить ..."},
        {"file1", &TForm1::bmSave, "Сохранить закладку ..."},
        // Enabled for an FB2 book.
        {"file1", &TForm1::SaveAsText1, "Сохранить как текст ...", {}, false, false, false},
        {"file1", separator, ""},
        {"file1", &TForm1::Print1, "Печать", QKeySequence(Qt::CTRL | Qt::Key_P), false, false,
         false},
        {"file1", separator, ""},
        {"file1", &TForm1::exit, "Выход"},
        {"Edit1", &TForm1::Undo1, "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"Edit1", separator, ""},
        {"Edit1", &TForm1::EditCutItem, "Вырезать", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"Edit1", &TForm1::EditCopyItem, "Копировать", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"Edit1", &TForm1::EditPasteItem, "Вставить", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"Edit1", separator, ""},
        {"Edit1", &TForm1::Font1, "Шрифт ...", QKeySequence(Qt::Key_F3)},
        {"Edit1", &TForm1::Color1, "Цвет фона ...", QKeySequence(Qt::Key_F4)},
        {"Edit1", &TForm1::FontColor1, "Цвет шрифта ...", QKeySequence(Qt::Key_F5)},
        {"Edit1", separator, ""},
        {"Edit1", &TForm1::N1, "Найти ...", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"Edit1", &TForm1::GoTo1, "Перейти ...", QKeySequence(Qt::CTRL | Qt::Key_G)},
        // Enabled for a book with sections.
        {"Edit1", &TForm1::Contents1, "Содержание ...", QKeySequence(Qt::CTRL | Qt::Key_T), false,
         false, false},
        {"view1", &TForm1::DOS1, "OEM кодировка", {}, true, true},
        {"view1", &TForm1::WIN1, "WIN кодировка", {}, true, false},
        {"view1", &TForm1::KOI8R1, "KOI8-R", {}, true, false},
        {"view1", &TForm1::KOI8U1, "KOI8-U", {}, true, false},
        {"view1", &TForm1::CP11251, "CP1125 (украинская DOS)", {}, true, false},
        {"view1", &TForm1::ISO885951, "ISO-8859-5", {}, true, false},
        {"view1", &TForm1::MAC1, "MAC (кириллица Mac)", {}, true, false},
        {"view1", &TForm1::UTF81, "UTF-8", {}, true, false},
        {"view1", &TForm1::UTF161, "UTF-16", {}, true, false},
        {"view1", &TForm1::NextEncoding1, "Следующая кодировка",
         QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"view1", separator, ""},
        {"view1", &TForm1::ToolShow, "Панель инструментов", {}, true, true},
        {"view1", &TForm1::StatusShow, "Строка состояния", {}, true, true},
        {"view1", &TForm1::hints1, "Всплывающие подсказки", {}, true, true},
        {"view1", &TForm1::Wordwrap1, "Перенос по словам", {}, true, true},
        {"view1", &TForm1::RemainTimeShow, "Время до конца книги", {}, true, false},
        {"view1", separator, ""},
        {"view1", &TForm1::FullScreen1, "Во весь экран", QKeySequence(Qt::Key_F11), true, false},
        // Each language in its own, Russian the program's.
        {"lang1", &TForm1::Russian, "Русский", {}, true, true},
        {"lang1", &TForm1::Ukrainian, "Українська", {}, true, false},
        {"lang1", &TForm1::English, "English", {}, true, false},
        {"service1", &TForm1::nfodiz1, ".nfo и .diz ассоциировать"},
        {"service1", &TForm1::ztkoem1, ".ztk и .oem ассоциировать"},
        {"service1", &TForm1::RememberPlace1, "Запоминать место в книгах", {}, true, true},
        {"service1", &TForm1::SaveSetting1, "Сохранить настройки"},
        {"service1", separator, ""},
        {"service1", &TForm1::ClearRegestry1, "Очистить реестр"},
        // The caption ends in a blank.
        {"TABs1", &TForm1::AddBookmark1, "Поставить закладку ", QKeySequence(Qt::Key_F6)},
        {"TABs1", &TForm1::GoToBookmark1, "Перейти на закладку", QKeySequence(Qt::Key_F7)},
        {"N8", &TForm1::multipageScroll, "Многостраничная", {}, true, false},
        {"N8", &TForm1::ScrollSpeed, "Скорость прокрутки", QKeySequence(Qt::Key_F8)},
        {"N8", &TForm1::Scroll, "Прокрутка вкл./выкл.", QKeySequence(Qt::Key_F9), true, false},
        {"N8", separator, ""},
        // Enabled while auto-scroll runs.
        {"N8", &TForm1::Faster1, "Быстрее", QKeySequence(Qt::Key_Plus), false, false, false},
        {"N8", &TForm1::Slower1, "Медленнее", QKeySequence(Qt::Key_Minus), false, false, false},
        {"Aloud1", &TForm1::ReadAloud1, "Читать вслух", QKeySequence(Qt::Key_F10), true, false},
        // Enabled while reading aloud runs.
        {"Aloud1", &TForm1::StopReading1, "Остановить чтение", QKeySequence(Qt::Key_Escape), false,
         false, false},
        {"Aloud1", separator, ""},
        {"Aloud1", &TForm1::Voice1, "Голос ..."},
        {"Help1", &TForm1::Help, "Помощь", QKeySequence(Qt::Key_F1)},
        {"Help1", &TForm1::About1, "О Программе"},
    };
    QString menu;
    int position = 0;
    for (const Row& row : rows) {
        // The position goes up while the menu stays the same and restarts at 0 with a new one. It
        // has to be worked out before `menu` is overwritten, because it compares with the row
        // before. In "file1" the first three items get 0, 1 and 2, and the separator after the
        // recent files gets 4.
        position = menu == QLatin1String(row.menu) ? position + 1 : 0;
        menu = QString::fromLatin1(row.menu);
        const QString caption =
            row.member || *row.submenu ? QString::fromUtf8(row.caption) : QStringLiteral("-");
        // The position in the row's name tells the separators of one menu apart, which are all
        // called "-".
        QTest::addRow("%s %d %s", row.menu, position, qPrintable(caption))
            << menu << position << row.member << QString::fromUtf8(row.caption)
            << row.shortcut.toString() << row.checkable << row.checked << row.enabled
            << QString::fromLatin1(row.submenu);
    }
}

void MainWindowTest::menuItems() {
    QFETCH(QString, menu);
    QFETCH(int, position);
    QFETCH(ActionMember, member);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, checkable);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    QFETCH(QString, submenu);

    Window w;
    auto* owner = w.form.findChild<QMenu*>(menu);
    QVERIFY(owner);
    const QList<QAction*> actions = owner->actions();
    // QList::at() needs an index within the list, so a menu that is too short has to fail here
    // first.
    QVERIFY(position < actions.size());
    QAction* action = actions.at(position);
    // Submenu rows have a null member as well, so they have to be dealt with before the test for
    // separators below.
    if (!submenu.isEmpty()) {
        QVERIFY(action->menu());
        QCOMPARE(action->menu(), w.form.findChild<QMenu*>(submenu));
        QCOMPARE(action->text(), caption);
        QVERIFY(action->isEnabled() && action->isVisible());
        return;
    }
    if (!member) {
        QVERIFY(action->isSeparator());
        return;
    }
    // The member of that name is the item at that place.
    QCOMPARE(action, w.form.*member);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut().toString(), shortcut);
    // With this context a shortcut works wherever the focus is in the window, and so from the text
    // view too.
    QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
    QCOMPARE(action->isCheckable(), checkable);
    QCOMPARE(action->isChecked(), checked);
    QCOMPARE(action->isEnabled(), enabled);
    QVERIFY(action->isVisible());
    // Exclusive groups would toggle marks on their own.
    QVERIFY(!action->actionGroup());
}

void MainWindowTest::popupMenuOfTheView() {
    Window w;
    QStringList captions;
    for (QAction* action : w.form.PopupMenu1->actions()) {
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // Qt takes a key that two enabled items of a window share as ambiguous and triggers
        // neither. The pop-up repeats commands of the main menu, so its items carry no keys.
        QVERIFY(action->shortcut().isEmpty());
        QVERIFY(!action->isCheckable());
        QVERIFY(action->isEnabled());
    }
    QCOMPARE(captions, QStringList({"Undo", "-", "Поставить закладку", "Перейти на закладку", "-",
                                    "Вырезать", "Копировать", "Вставить", "Выделить всё"}));
    // The index counts separators too: Undo is 0, the first separator 1 and the item that sets a
    // bookmark 2.
    QCOMPARE(w.form.PopupMenu1->actions().at(2), w.form.pm_setBM);
    QCOMPARE(w.form.PopupMenu1->actions().at(8), w.form.pm_SelectAll);

    // Entering notepad mode disables the main menu's bookmark item, never the pop-up's.
    w.form.notepadmode();
    QVERIFY(!w.form.AddBookmark1->isEnabled());
    QVERIFY(w.form.pm_setBM->isEnabled());

    // A right click in the view opens this menu.
    QCOMPARE(w.form.memo1->contextMenuPolicy(), Qt::CustomContextMenu);
    // The signal is sent directly, which stands for the right click without depending on the
    // mouse. The handler returns with the menu still open, so the test can look at it and then has
    // to hide it.
    emit w.form.memo1->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(w.form.PopupMenu1->isVisible());
    w.form.PopupMenu1->hide();
}

void MainWindowTest::toolBarButtons_data() {
    QTest::addColumn<ButtonMember>("member");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("hintShown");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("pictureSize"); // invalid for a caption button

    // A default QSize is invalid, which tells the test to look for no picture.
    const QSize none;
    // Each button starts where the one before it ends, or a gap further on. The first takes 2 to
    // 28, where the second begins. PrintButton ends at 106 and FindButton starts at 112, while the
    // gaps before wrBookmarkButton and AutoScroll are 4 wide.
    QTest::newRow("NewButton") << &TForm1::NewButton << 2 << 26 << "Новый (CTRL-N)" << true << true
                               << "" << QSize(17, 16);
    QTest::newRow("OpenButton") << &TForm1::OpenButton << 28 << 26 << "Открыть (CTRL-O)" << true
                                << true << "" << QSize(18, 16);
    QTest::newRow("SaveButton") << &TForm1::SaveButton << 54 << 26 << "Запись (CTRL-S)" << true
                                << true << "" << QSize(16, 16);
    // The one button that starts disabled and shows no hint. The text in this row is still its
    // name for screen readers, which accessibleNames() checks.
    QTest::newRow("PrintButton") << &TForm1::PrintButton << 80 << 26 << "Печать (CTRL-P)" << false
                                 << false << "" << QSize(17, 16);
    QTest::newRow("FindButton") << &TForm1::FindButton << 112 << 26 << "Поиск (CTRL-F)" << true
                                << true << "" << QSize(16, 16);
    QTest::newRow("OEMButton") << &TForm1::OEMButton << 144 << 28 << "DOS charset" << true << true
                               << "OEM" << none;
    QTest::newRow("WINButton") << &TForm1::WINButton << 172 << 28 << "WIN charset" << true << true
                               << "WIN" << none;
    QTest::newRow("FontButton") << &TForm1::FontButton << 206 << 26 << "Шрифт (F3)" << true << true
                                << "F" << none;
    QTest::newRow("BGcolorButton") << &TForm1::BGcolorButton << 232 << 26 << "Цвет фона (F4)"
                                   << true << true << "" << QSize(20, 20);
    QTest::newRow("FontColorButton") << &TForm1::FontColorButton << 258 << 26 << "Цвет шрифта (F5)"
                                     << true << true << "" << QSize(20, 20);
    QTest::newRow("wrBookmarkButton")
        << &TForm1::wrBookmarkButton << 288 << 26 << "Поставить закладку (F6)" << true << true << ""
        << QSize(20, 20);
    QTest::newRow("rdBookmarkButton")
        << &TForm1::rdBookmarkButton << 314 << 26 << "Перейти на закладку (F7)" << true << true
        << "" << QSize(20, 20);
    // 16 x 20 at the bottom of a face as high as the button's inside.
    QTest::newRow("AutoScroll") << &TForm1::AutoScroll << 344 << 26 << "Авто прокрутка (F9)" << true
                                << true << "" << QSize(16, 22);
    QTest::newRow("ReadAloudButton") << &TForm1::ReadAloudButton << 370 << 26
                                     << "Читать вслух (F10)" << true << true << "" << QSize(16, 16);
}

void MainWindowTest::toolBarButtons() {
    QFETCH(ButtonMember, member);
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(QString, hint);
    QFETCH(bool, hintShown);
    QFETCH(bool, enabled);
    QFETCH(QString, caption);
    QFETCH(QSize, pictureSize);

    Window w;
    QToolButton* button = w.form.*member;
    QVERIFY(button);
    // The row's name is also the object name expected of the button, so a row cannot be renamed
    // freely.
    QCOMPARE(button->objectName(), QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(button->parentWidget(), w.form.CoolBar1);
    // Top and height are the same for the whole row of buttons: 2 and 26 within a strip 36 high.
    QCOMPARE(button->geometry(), QRect(left, 2, width, 26));
    QVERIFY(button->autoRaise());
    // For a button that shows no hint the tool tip has to be empty, not merely different.
    QCOMPARE(button->toolTip(), hintShown ? hint : QString());
    QCOMPARE(button->isEnabled(), enabled);
    QCOMPARE(button->text(), caption);
    if (pictureSize.isValid()) {
        // The picture comes from the resources linked into the program.
        QVERIFY(!button->icon().isNull());
        QCOMPARE(button->iconSize(), pictureSize);
    }
}

void MainWindowTest::captionButtonsUseTheirOwnFonts() {
    Window w;
    for (QToolButton* button : {w.form.OEMButton, w.form.WINButton}) {
        QCOMPARE(button->font().family(), QStringLiteral("Courier New"));
        // The sizes are set in pixels, so they do not change with the resolution of the screen as
        // point sizes would.
        QCOMPARE(button->font().pixelSize(), 11);
        QVERIFY(!button->font().bold());
    }
    QCOMPARE(w.form.FontButton->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(w.form.FontButton->font().pixelSize(), 19);
    QVERIFY(w.form.FontButton->font().bold());
    QCOMPARE(w.form.FontButton->palette().color(QPalette::ButtonText), QColor(0, 128, 128));
}

void MainWindowTest::bookmarkButtonsHaveTheirOwnDisabledPictures() {
    Window w;
    const auto image = [](const QPixmap& pixmap) {
        // Both pictures are brought to one format, so that the comparison is about their pixels
        // and not about how each was stored.
        return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const struct {
        QToolButton* button;
        const char* disabledPicture;
    } cases[] = {{w.form.wrBookmarkButton, ":/toolbar/setbookmark_disabled.xpm"},
                 {w.form.rdBookmarkButton, ":/toolbar/gotobookmark_disabled.xpm"}};
    for (const auto& c : cases) {
        const QIcon icon = c.button->icon();
        // The pixel ratio is given as 1.0, so that a screen with a higher one does not lead to a
        // larger picture.
        const QImage disabled = image(icon.pixmap(QSize(20, 20), 1.0, QIcon::Disabled));
        // For an icon without a disabled picture Qt makes a greyed one from the normal picture.
        // Equality with the resource shows that the icon carries its own.
        QCOMPARE(disabled, image(QPixmap(QString::fromLatin1(c.disabledPicture))));
        QVERIFY(disabled != image(icon.pixmap(QSize(20, 20), 1.0, QIcon::Normal)));
    }
}

void MainWindowTest::windowLayout() {
    Window w;
    TForm1& form = w.form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Folivex v0.47"));
    QCOMPARE(form.font().family(), QStringLiteral("Courier New"));
    QCOMPARE(form.font().pixelSize(), 13);
    QCOMPARE(form.formColor(), 34607120);
    QVERIFY(showAndActivate(form));

    // The client area below the menu bar.
    QCOMPARE(form.width(), 630);
    // The 414 pixels below the menu include both bars. With 36 for the strip and 19 for the status
    // bar, the view gets 359.
    QCOMPARE(form.height() - form.menuBar()->height(), 414);
    // Centred on the screen, up to the frame the window system adds, which is
    // not known before the window is shown.
    if (const QScreen* screen = form.screen()) {
        // The offset is measured from the area that panels of the desktop leave free, not from the
        // full screen. Up to 8 pixels each way are allowed for the frame.
        const QPoint offset = form.geometry().center() - screen->availableGeometry().center();
        QVERIFY2(qAbs(offset.x()) <= 8 && qAbs(offset.y()) <= 8,
                 qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
    }

    QWidget* client = form.centralWidget();
    QCOMPARE(form.CoolBar1->geometry(), QRect(0, 0, client->width(), 36));
    QCOMPARE(form.CoolBar1->width(), 630);
    QCOMPARE(form.StatusBar1->height(), 19);
    QCOMPARE(form.StatusBar1->geometry().bottom(), form.rect().bottom());
    // The view fills what is between strip and status bar.
    QCOMPARE(form.memo1->geometry(), QRect(0, 36, client->width(), client->height() - 36));
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row below it.
    // The two areas touch without a gap.
    QCOMPARE(client->geometry().bottom() + 1, form.StatusBar1->geometry().top());
    QCOMPARE(form.memo1->frameShape(), QFrame::NoFrame);
}

void MainWindowTest::hiddenBarsLeaveTheViewTheWholeClientArea() {
    Window w;
    TForm1& form = w.form;
    QVERIFY(showAndActivate(form));
    form.CoolBar1->hide();
    form.StatusBar1->hide();
    // Hiding a bar only marks the layout as out of date. The window's layout has to run first,
    // since it gives the central widget its new size, and only then can the inner one place the
    // view.
    form.layout()->activate();
    form.centralWidget()->layout()->activate();
    // The same 630 x 414 as in windowLayout(), now all of it for the view, because neither the 36
    // nor the 19 pixels are taken any more.
    const QRect belowMenu(0, form.menuBar()->height(), 630, 414);
    QCOMPARE(form.centralWidget()->geometry(), belowMenu);
    QCOMPARE(form.memo1->geometry(), QRect(QPoint(0, 0), belowMenu.size()));
}

void MainWindowTest::statusPanels() {
    Window w;
    StatusPanels* bar = w.form.StatusBar1;
    // These are the texts before the window is shown. They have to be read now, because the first
    // paint switches to notepad mode.
    QCOMPARE(bar->panelText(0), QStringLiteral("КНИГА"));
    QCOMPARE(bar->panelText(1), QStringLiteral("DOS"));
    QCOMPARE(bar->panelText(2), QString());
    QVERIFY(showAndActivate(w.form));

    QCOMPARE(bar->panel(0)->width(), 150);
    QCOMPARE(bar->panel(1)->width(), 60);
    QVERIFY(bar->panel(0)->geometry().right() < bar->panel(1)->geometry().left());
    QVERIFY(bar->panel(1)->geometry().right() < bar->panel(2)->geometry().left());

    // A message longer than the panel's share neither widens the window nor
    // is read as markup; the panel reaches to the end of the bar.
    const QString message = QStringLiteral("<b>") + QString(300, QLatin1Char('x'));
    bar->setPanelText(2, message);
    w.form.layout()->activate();
    QCOMPARE(w.form.width(), 630);
    QCOMPARE(bar->panel(2)->textFormat(), Qt::PlainText);
    QCOMPARE(bar->panelText(2), message);
    QVERIFY(bar->panel(2)->width() > 50);
    // The size grip, where there is one, takes room at the right end, so up to 20 pixels are
    // allowed for it, and 10 more for margins.
    const int grip = bar->isSizeGripEnabled() ? 20 : 0;
    QVERIFY(bar->panel(2)->geometry().right() >= bar->width() - grip - 10);
}

void MainWindowTest::pageStatusIsShownWhole_data() {
    QTest::addColumn<qint32>("pages");
    // 1 GiB is 65536 pages of 16384 bytes, and one more is counted for the empty page at the end.
    QTest::newRow("1 GiB book") << 65537;
    QTest::newRow("2^31 - 1 pages, the most a book has") << std::numeric_limits<qint32>::max();
}

void MainWindowTest::pageStatusIsShownWhole() {
    QFETCH(qint32, pages);
    Window w;
    StatusPanels* bar = w.form.StatusBar1;
    QVERIFY(showAndActivate(w.form));
    // The same number serves as page and as count, which gives the longest status that a book of
    // this size can show.
    const QString status = bookStatusText(pages, pages);
    bar->setPanelText(0, status);
    QCoreApplication::processEvents(); // the bar lays its panels out anew

    QLabel* panel = bar->panel(0);
    QVERIFY(panel->width() >= 150);
    // The room inside the label is compared with the width of the text in the label's own font, so
    // the check does not rest on a fixed number of pixels.
    QVERIFY2(panel->contentsRect().width() >= panel->fontMetrics().horizontalAdvance(status),
             qPrintable(QStringLiteral("%1 pixels for \"%2\"").arg(panel->width()).arg(status)));
    // The first panel may grow, but not at the cost of its neighbour, which keeps its 60 pixels,
    // nor by widening the window.
    QVERIFY(panel->geometry().right() < bar->panel(1)->geometry().left());
    QCOMPARE(bar->panel(1)->width(), 60);
    QCOMPARE(w.form.width(), 630);

    // Back to a short text, back to the panel's own width.
    bar->setPanelText(0, NotepadStatusText());
    QCoreApplication::processEvents();
    // A panel that only ever grew would pass everything above and fail here.
    QCOMPARE(panel->width(), 150);
}

void MainWindowTest::viewStartsWithItsDefaults() {
    Window w;
    MemoView* memo = w.form.memo1;
    // The view takes what Windows text holds, as the untitled text is.
    QCOMPARE(memo->inputEncoding(), TextEncoding::Win1251);
    QCOMPARE(memo->colorValue(), 34607120);
    QCOMPARE(memo->fontColorValue(), 50331520);
    QVERIFY(memo->wordWrap());
    QCOMPARE(memo->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(memo->font().pixelSize(), 13);
    // The same limit decides in the loader tests whether a text fits the notepad or opens as a
    // book.
    QCOMPARE(memo->maxLength(), 65535);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!memo->isReadOnly());
    QVERIFY(memo->text().isEmpty());
    // The timer has its interval from the start but runs only once auto-scroll is switched on.
    QVERIFY(!w.form.AStimer->isEnabled());
    QCOMPARE(w.form.AStimer->interval(), 100u);

    // The Tab key stays in the view as a character.
    QVERIFY(showAndActivate(w.form));
    QCOMPARE(QApplication::focusWidget(), memo);
    QTest::keyClick(memo, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), memo);
    QCOMPARE(memo->text(), QStringLiteral("\t"));
}

void MainWindowTest::printDoesNothingAndLanguagesComeBack() {
    Window w;
    TForm1& form = w.form;
    QVERIFY(showAndActivate(form));
    form.bookmode();
    // The panels are noted after bookmode(), which may change them, so the comparison at the end
    // covers the language items alone.
    const QStringList panels{form.StatusBar1->panelText(0), form.StatusBar1->panelText(1),
                             form.StatusBar1->panelText(2)};
    const bool dosChecked = form.DOS1->isChecked();

    QSignalSpy printed(form.Print1, &QAction::triggered);
    QTest::keyClick(form.memo1, Qt::Key_P, Qt::ControlModifier);
    // A disabled action does not answer its shortcut, so the spy has to stay empty. The button is
    // tested apart, as it has a signal of its own.
    QCOMPARE(printed.count(), 0);
    QSignalSpy clicked(form.PrintButton, &QToolButton::clicked);
    QTest::mouseClick(form.PrintButton, Qt::LeftButton);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!form.PrintButton->isEnabled());
    // The language items change the texts alone: back in Russian the
    // panels say what they said.
    for (QAction* item : {form.Ukrainian, form.English, form.Russian})
        item->trigger();

    // Russian was triggered last, and it is the language in which the texts were noted. Another
    // order of the three items would compare different languages.
    QCOMPARE(QStringList({form.StatusBar1->panelText(0), form.StatusBar1->panelText(1),
                          form.StatusBar1->panelText(2)}),
             panels);
    QCOMPARE(form.DOS1->isChecked(), dosChecked);
    QVERIFY(w.log.errors.isEmpty());
    QVERIFY(form.isVisible());
}

void MainWindowTest::encodingItemsKeepTheirRadioMarks_data() {
    QTest::addColumn<ActionMember>("item");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("panel");
    // Each row gives the item, the encoding the document should then have, and the text of panel
    // 1, which is shorter than the item's caption for several of them.
    QTest::newRow("DOS1") << &TForm1::DOS1 << TextEncoding::Dos866 << "DOS";
    QTest::newRow("WIN1") << &TForm1::WIN1 << TextEncoding::Win1251 << "WIN";
    QTest::newRow("KOI8R1") << &TForm1::KOI8R1 << TextEncoding::Koi8R << "KOI8-R";
    QTest::newRow("KOI8U1") << &TForm1::KOI8U1 << TextEncoding::Koi8U << "KOI8-U";
    QTest::newRow("CP11251") << &TForm1::CP11251 << TextEncoding::Cp1125 << "CP1125";
    QTest::newRow("ISO885951") << &TForm1::ISO885951 << TextEncoding::Iso88595 << "ISO-8859-5";
    QTest::newRow("MAC1") << &TForm1::MAC1 << TextEncoding::MacCyrillic << "MAC";
    QTest::newRow("UTF81") << &TForm1::UTF81 << TextEncoding::Utf8 << "UTF-8";
    // Without a byte-order mark that says otherwise, UTF-16 is little-endian.
    QTest::newRow("UTF161") << &TForm1::UTF161 << TextEncoding::Utf16LE << "UTF-16LE";
}

void MainWindowTest::encodingItemsKeepTheirRadioMarks() {
    QFETCH(ActionMember, item);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, panel);
    Window w;
    TForm1& form = w.form;
    QVERIFY(showAndActivate(form));
    // The items belong to no action group, so nothing in Qt clears the other marks. The window has
    // to do that itself, and the list has to name all nine for the check to be complete.
    QAction* const items[] = {form.DOS1,      form.WIN1, form.KOI8R1, form.KOI8U1, form.CP11251,
                              form.ISO885951, form.MAC1, form.UTF81,  form.UTF161};

    // Choosing the checked item again keeps its mark: a plain checkable
    // action would have lost it.
    for (int again = 0; again < 2; ++again) {
        (form.*item)->trigger();
        for (QAction* other : items)
            QCOMPARE(other->isChecked(), other == form.*item);
        // The document, the panel and the view each hold the encoding on their own, so a change
        // that reached only one of them would be seen here.
        QCOMPARE(form.document.format().read().encoding, encoding);
        QCOMPARE(form.StatusBar1->panelText(1), panel);
        QCOMPARE(form.memo1->inputEncoding(), encoding);
    }
    QVERIFY(w.log.errors.isEmpty());
}

void MainWindowTest::encodingButtonsServeBothModes() {
    Window w;
    TForm1& form = w.form;
    QVERIFY(showAndActivate(form));
    // The start without a file is the notepad's Windows text; DOS text is
    // offered there too.
    QVERIFY(form.WIN1->isChecked());
    QVERIFY(form.OEMButton->isEnabled());
    // The click starts from the marks that the start-up work left, WIN1 set and DOS1 clear, so
    // both have to change.
    QTest::mouseClick(form.OEMButton, Qt::LeftButton);
    QVERIFY(form.DOS1->isChecked());
    QVERIFY(!form.WIN1->isChecked());
    QCOMPARE(form.StatusBar1->panelText(1), QStringLiteral("DOS"));

    // The mode is switched without loading a file. The buttons then have to work for a book just
    // as they did in the notepad.
    form.bookmode();
    QTest::mouseClick(form.WINButton, Qt::LeftButton);
    QVERIFY(form.WIN1->isChecked());
    QVERIFY(!form.DOS1->isChecked());
    QCOMPARE(form.StatusBar1->panelText(1), QStringLiteral("WIN"));
    QTest::mouseClick(form.OEMButton, Qt::LeftButton);
    QVERIFY(form.DOS1->isChecked());
    QCOMPARE(form.StatusBar1->panelText(1), QStringLiteral("DOS"));
    // The buttons never take the focus from the view.
    QCOMPARE(QApplication::focusWidget(), form.memo1);
    QVERIFY(w.log.errors.isEmpty());
}

// Ctrl+E in the view goes on to the next encoding item, after UTF-16 back
// to DOS; the text typed stays as it is, and what typing can insert follows.
void MainWindowTest::ctrlEGoesThroughEveryEncoding() {
    Window w;
    TForm1& form = w.form;
    QVERIFY(showAndActivate(form));
    QCOMPARE(QApplication::focusWidget(), form.memo1);
    QTest::keyClicks(form.memo1, "ab");
    // The window starts on WIN1, so the first step is the item after it. Nine steps go round once
    // and end on WIN1 again.
    const struct {
        QAction* item;
        QString panel;
        QString typed; // what "€" typed becomes
    } next[] = {{form.KOI8R1, u"KOI8-R"_s, u"?"_s},   {form.KOI8U1, u"KOI8-U"_s, u"?"_s},
                {form.CP11251, u"CP1125"_s, u"?"_s},  {form.ISO885951, u"ISO-8859-5"_s, u"?"_s},
                {form.MAC1, u"MAC"_s, u"€"_s},        {form.UTF81, u"UTF-8"_s, u"€"_s},
                {form.UTF161, u"UTF-16LE"_s, u"€"_s}, {form.DOS1, u"DOS"_s, u"?"_s},
                {form.WIN1, u"WIN"_s, u"€"_s}};
    QString text = form.memo1->text();
    for (const auto& step : next) {
        // The key goes to whatever has the focus, so a step that moved the focus out of the view
        // would make the next one fail.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(step.item->isChecked());
        QCOMPARE(form.StatusBar1->panelText(1), step.panel);
        // Changing the encoding leaves the characters alone. When DOS follows UTF-16, the euro
        // signs already typed stay, although DOS text cannot take a new one.
        QCOMPARE(form.memo1->text(), text);
        // The euro sign has no key code that keyClick could send on every layout, so the event
        // carries the character as its text.
        QTest::sendKeyEvent(QTest::Click, form.memo1, Qt::Key_unknown, u"€"_s, Qt::NoModifier);
        text += step.typed;
        QCOMPARE(form.memo1->text(), text);
    }
    QVERIFY(w.log.errors.isEmpty());
}

void MainWindowTest::shortcutsReachTheirItemsFromTheView_data() {
    QTest::addColumn<ActionMember>("member");
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("F1 Help") << &TForm1::Help << QKeySequence(Qt::Key_F1);
    QTest::newRow("F3 Font1") << &TForm1::Font1 << QKeySequence(Qt::Key_F3);
    QTest::newRow("F5 FontColor1") << &TForm1::FontColor1 << QKeySequence(Qt::Key_F5);
    QTest::newRow("F7 GoToBookmark1") << &TForm1::GoToBookmark1 << QKeySequence(Qt::Key_F7);
    QTest::newRow("F9 Scroll") << &TForm1::Scroll << QKeySequence(Qt::Key_F9);
    QTest::newRow("F11 FullScreen1") << &TForm1::FullScreen1 << QKeySequence(Qt::Key_F11);
    // The shortcuts are given a second time here, apart from the menu table, and the test compares
    // them with the item before it presses them.
    QTest::newRow("Ctrl+N New1") << &TForm1::New1 << QKeySequence(Qt::CTRL | Qt::Key_N);
    QTest::newRow("Ctrl+S save") << &TForm1::save << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("Ctrl+F N1") << &TForm1::N1 << QKeySequence(Qt::CTRL | Qt::Key_F);
    // Keys the text view would otherwise keep for itself.
    QTest::newRow("Ctrl+Z Undo1") << &TForm1::Undo1 << QKeySequence(Qt::CTRL | Qt::Key_Z);
    QTest::newRow("Ctrl+C EditCopyItem")
        << &TForm1::EditCopyItem << QKeySequence(Qt::CTRL | Qt::Key_C);
    QTest::newRow("Ctrl+V EditPasteItem")
        << &TForm1::EditPasteItem << QKeySequence(Qt::CTRL | Qt::Key_V);
}

void MainWindowTest::shortcutsReachTheirItemsFromTheView() {
    QFETCH(ActionMember, member);
    QFETCH(QKeySequence, key);
    Window w;
    // A stored bookmark, without which the start disables F7's item.
    QTemporaryDir store;
    // The fixture is a registry export with one bookmark, number 1, on page 1.
    const QString storePath = writeFixture(store, "registry.reg",
                                           "Windows Registry Editor Version 5.00\n\n"
                                           "[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\"
                                           "bookmarks\\1]\n\"page\"=dword:00000001\n");
    // This has to come before the window is shown, since the start-up work decides from the store
    // whether the item for F7 is enabled.
    w.form.setStorePath(storePath);
    QVERIFY(showAndActivate(w.form));
    QCOMPARE(QApplication::focusWidget(), w.form.memo1);
    QAction* item = w.form.*member;
    QCOMPARE(item->shortcut(), key);
    // The signal is counted, not the effect. Items such as the font command open dialogs, which
    // the scripted ones answer without blocking.
    QSignalSpy triggered(item, &QAction::triggered);
    QTest::keySequence(w.form.memo1, key);
    QCOMPARE(triggered.count(), 1);
    // The key went to the command, not into the text.
    QVERIFY(w.form.memo1->text().isEmpty());
}

void MainWindowTest::shortcutsOfDisabledItemsDoNothing() {
    Window w;
    TForm1& form = w.form;
    QVERIFY(showAndActivate(form));

    // Notepad mode: storing a bookmark from the menu is not offered.
    QVERIFY(!form.AddBookmark1->isEnabled());
    // The same spy serves both modes: 0 after F6 in the notepad, then 1 after F6 in the book,
    // which also shows that the key itself works.
    QSignalSpy bookmarked(form.AddBookmark1, &QAction::triggered);
    QTest::keyClick(form.memo1, Qt::Key_F6);
    QCOMPARE(bookmarked.count(), 0);

    // Book mode: saving is not offered.
    form.bookmode();
    QSignalSpy saved(form.save, &QAction::triggered);
    QTest::keyClick(form.memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saved.count(), 0);
    QTest::keyClick(form.memo1, Qt::Key_F6);
    QCOMPARE(bookmarked.count(), 1);

    // A disabled item does nothing even when triggered by program code.
    form.WIN1->setEnabled(false);
    // The mark is noted first, so the check does not depend on which of the two encodings is set
    // at this point.
    const bool dosChecked = form.DOS1->isChecked();
    form.WIN1->trigger();
    QCOMPARE(form.DOS1->isChecked(), dosChecked);
    // One of the two items still has the mark and the other has none, so the refused command did
    // not leave a half-made change.
    QCOMPARE(form.WIN1->isChecked(), !dosChecked);
}

void MainWindowTest::exitClosesTheWindow() {
    Window w;
    QVERIFY(showAndActivate(w.form));
    // The item is triggered directly because it has no shortcut. The text is empty and unchanged
    // at this point.
    w.form.exit->trigger();
    QVERIFY(!w.form.isVisible());
}

void MainWindowTest::errorOfACommandGoesToTheErrorBox() {
    Window w;
    // runCommand has to catch the exception and hand its what() to the dialogs. If it let the
    // exception through, the error checks of the loader tests could not work either.
    w.form.runCommand([] { throw std::runtime_error("Range check error"); });
    QCOMPARE(w.log.errors, QStringList{"Range check error"});
}

void MainWindowTest::accessibleNames() {
    Window w;
    TForm1& form = w.form;

    // Buttons are named by their hints, the one that shows none included.
    for (QToolButton* button : {form.NewButton, form.PrintButton, form.OEMButton}) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        QVERIFY(face);
        // For PrintButton the tool tip is empty, so its name cannot be taken from there and is
        // written out.
        QCOMPARE(face->text(QAccessible::Name), button == form.PrintButton
                                                    ? QStringLiteral("Печать (CTRL-P)")
                                                    : button->toolTip());
        QCOMPARE(face->state().disabled, !button->isEnabled());
    }

    // A screen reader speaks a panel's name: that is its text, exactly as
    // shown; what the panel is for is its description.
    form.StatusBar1->setPanelText(2, QStringLiteral("Закладка не найдена"));
    // The window has not been shown, so the first two panels still have the texts they were built
    // with.
    const QString texts[] = {"КНИГА", "DOS", "Закладка не найдена"};
    const QString titles[] = {"Режим", "Кодировка", "Сообщение"};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* panel =
            QAccessible::queryAccessibleInterface(form.StatusBar1->panel(i));
        QVERIFY(panel);
        QCOMPARE(panel->text(QAccessible::Name), texts[i]);
        QCOMPARE(panel->text(QAccessible::Description), titles[i]);
    }
    // The name goes out as the text is shown, ampersands included.
    form.StatusBar1->setPanelText(2, QStringLiteral("A & B"));
    QCOMPARE(
        QAccessible::queryAccessibleInterface(form.StatusBar1->panel(2))->text(QAccessible::Name),
        QStringLiteral("A & B"));

    // Menu items tell their enabled and checked states.
    const auto item = [](QMenu* menu, const QString& caption) -> QAccessibleInterface* {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; face && i < face->childCount(); ++i) {
            if (face->child(i)->text(QAccessible::Name) == caption) return face->child(i);
        }
        return nullptr;
    };
    QAccessibleInterface* print = item(form.file1, QStringLiteral("Печать"));
    QVERIFY(print);
    QVERIFY(print->state().disabled);
    QAccessibleInterface* oem = item(form.view1, QStringLiteral("OEM кодировка"));
    QVERIFY(oem);
    QVERIFY(oem->state().checkable);
    // As in the menu table, DOS has the mark because the start-up work has not run.
    QVERIFY(oem->state().checked);
    QVERIFY(!item(form.view1, QStringLiteral("WIN кодировка"))->state().checked);
}

void MainWindowTest::dialogObjectsStartWithTheirSettings() {
    Window w;
    const TForm1& form = w.form;
    // The dialogs are plain settings kept in the form, so they can be read without opening
    // anything. The Dialogs interface turns them into real dialogs later.
    QCOMPARE(form.OpenTXTDialog.title, QStringLiteral("Загрузка текстового файла"));
    QCOMPARE(form.OpenTXTDialog.defaultExt, QString());
    QVERIFY(form.OpenTXTDialog.readOnlyBoxShown);
    // The box is ticked at first, so a file picked without touching it opens as a book.
    QVERIFY(form.OpenTXTDialog.readOnlyChecked);
    QCOMPARE(form.SaveTXTdialog.title, QStringLiteral("Сохранение текстового файла"));
    // Open also lists zip archives, whose books it opens; a save writes text.
    QCOMPARE(form.SaveTXTdialog.filter,
             QStringLiteral("текстовые файлы|*.txt; *.oem; *.diz; *.nfo;|все файлы|*.*"));
    QCOMPARE(form.SaveTXTdialog.defaultExt, QStringLiteral("txt"));
    QVERIFY(form.SaveTXTdialog.askBeforeOverwrite);
    QCOMPARE(form.OpenBMDialog.title, QStringLiteral("Загрузка закладки из файла"));
    QCOMPARE(form.OpenBMDialog.defaultExt, QStringLiteral("zkl"));
    QVERIFY(!form.OpenBMDialog.readOnlyBoxShown);
    QCOMPARE(form.SaveBMdialog.title, QStringLiteral("Сохранение закладки в файл"));
    // Both bookmark dialogs have to list the same files, or a bookmark just saved might not show
    // up when opening one.
    QCOMPARE(form.SaveBMdialog.filter, form.OpenBMDialog.filter);
    QVERIFY(form.SaveBMdialog.askBeforeOverwrite);
    QVERIFY(form.FontDialog1.showApply);
    QVERIFY(!form.FontDialog1.showEffects);
    QCOMPARE(form.FontDialog1.font.family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form.FontDialog1.font.pixelSize(), 11);
    QVERIFY(form.ColorDialog1.fullOpen);
    // The find dialog is a window of its own, created hidden with the main
    // window and kept with it.
    QVERIFY(form.FindDialog1);
    QCOMPARE(form.FindDialog1->parentWidget(), &form);
    QVERIFY(!form.FindDialog1->isVisible());
    QVERIFY(form.FindDialog1->options().down);
    QVERIFY(form.FindDialog1->options().matchCase);
    QVERIFY(!form.FindDialog1->options().wholeWord);

    // The stored filter is turned into Qt's form, one string for each entry with its patterns in
    // brackets. "*.*" becomes "*", since in Qt the former would leave out names without a dot.
    QCOMPARE(qtNameFilters(form.OpenTXTDialog.filter),
             QStringList({"текстовые файлы (*.txt *.oem *.diz *.nfo)", "архивы zip (*.zip)",
                          "все файлы (*)"}));
    QCOMPARE(qtNameFilters(form.OpenBMDialog.filter),
             QStringList({"Закладки (*.zkl)", "все файлы (*)"}));
}

void MainWindowTest::nameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("patterns split by semicolons, trailing one dropped")
        << "Тексты|*.txt; *.oem;" << QStringList{"Тексты (*.txt *.oem)"};
    QTest::newRow("*.* is every file, also one without a dot")
        << "все файлы|*.*" << QStringList{"все файлы (*)"};
    QTest::newRow("two entries") << "A|*.a|B|*.b" << QStringList({"A (*.a)", "B (*.b)"});
    // The bar makes the difference between this row and the next. After "A|" there is a pattern
    // part, though an empty one, so the entry stays and means every file. "B" in the next row has
    // no part after it and is dropped.
    QTest::newRow("empty patterns mean every file") << "A|" << QStringList{"A (*)"};
    QTest::newRow("a name without patterns is dropped") << "A|*.a|B" << QStringList{"A (*.a)"};
    QTest::newRow("empty filter") << "" << QStringList();
}

void MainWindowTest::nameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(qtNameFilters(filter), expected);
}

void MainWindowTest::errorBoxIsHeadedWithTheApplicationTitle() {
    QtDialogs dialogs(nullptr);
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The answer has to be armed first, because showError() returns only when the box is closed.
    // The lambda just reads the box, and answerNextDialog closes it afterwards.
    answerNextDialog<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
    });
    dialogs.showError(QStringLiteral("File not found"));
    // The heading is the application name set in initTestCase(), not something passed to
    // showError().
    QCOMPARE(title, QStringLiteral("Folivex"));
    QCOMPARE(text, QStringLiteral("File not found"));
    QCOMPARE(icon, QMessageBox::Critical);
}

void MainWindowTest::errorBoxShowsMarkupAsItIs() {
    // What a file says, and its name, are shown as they are, not as markup.
    QtDialogs dialogs(nullptr);
    QStringList shown;
    answerNextDialog<QMessageBox>([&](QMessageBox* box) {
        // Only labels in plain text mode are collected. A label left to guess its format would
        // read the tags as markup, would be missing from the list and would make the comparison
        // fail.
        for (QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty() && label->textFormat() == Qt::PlainText)
                shown << label->text();
    });
    // The second argument is shown as a text of its own below the first. Both carry tags, so each
    // has to be set to plain text separately.
    dialogs.showError(QStringLiteral("<b>Файл</b> не является книгой FB2"),
                      QStringLiteral("/tmp/<i>a</i>.fb2: корневой элемент <html>"));
    QCOMPARE(shown, QStringList({QStringLiteral("<b>Файл</b> не является книгой FB2"),
                                 QStringLiteral("/tmp/<i>a</i>.fb2: корневой элемент <html>")}));
}

void MainWindowTest::closingTheQuestionAnswersNo() {
    QtDialogs dialogs(nullptr);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The lambda presses no button, so answerNextDialog closes the box, just as a user would with
    // the window's close button.
    answerNextDialog<QMessageBox>([&](QMessageBox* box) { icon = box->icon(); });
    QVERIFY(!dialogs.askYesNo(QStringLiteral("Сохранить файл?")));
    QCOMPARE(icon, QMessageBox::Question);

    // The same question is answered with Yes, to show that the result follows the button and is
    // not false in every case.
    answerNextDialog<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    QVERIFY(dialogs.askYesNo(QStringLiteral("Сохранить файл?")));
}

void MainWindowTest::openDialogKeepsTheReadOnlyBox() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("book.txt"));
    QFile file(path);
    // The file may stay empty but has to exist, because an Open dialog does not accept a name that
    // is not there.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QtDialogs dialogs(nullptr);
    OpenFileDialog dialog;
    dialog.title = QStringLiteral("Загрузка текстового файла");
    dialog.filter = QStringLiteral("текстовые файлы|*.txt|все файлы|*.*");
    // The name is chosen in advance, so the dialog can be accepted without typing anything.
    dialog.fileName = path;
    dialog.readOnlyBoxShown = true;
    dialog.readOnlyChecked = true;

    bool boxTicked = false;
    QString title;
    answerNextDialog<QFileDialog>([&](QFileDialog* box) {
        title = box->windowTitle();
        for (auto* check : box->findChildren<QCheckBox*>()) {
            // The box is found by its caption, as the dialog may hold other check boxes. It is
            // read before it is cleared, which shows that the stored setting arrived.
            if (check->text() == QStringLiteral("Только для чтения")) {
                boxTicked = check->isChecked();
                check->setChecked(false);
            }
        }
        // QFileDialog's accept() checks the chosen file, as the OK button does.
        static_cast<QDialog*>(box)->accept();
    });
    QVERIFY(dialogs.execute(dialog));
    QCOMPARE(title, dialog.title);
    QVERIFY(boxTicked);
    // The user's last choice is what the box shows next time.
    QVERIFY(!dialog.readOnlyChecked);
    // Canonical paths are compared because the folder for temporary files may be reached through a
    // symbolic link.
    QCOMPARE(QFileInfo(dialog.fileName).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    // The folder of the picked file is kept as the start of the next dialog, although the caller
    // had set none.
    QCOMPARE(QFileInfo(dialog.initialDir).canonicalFilePath(),
             QFileInfo(folder.path()).canonicalFilePath());

    // A cancelled dialog changes nothing.
    answerNextDialog<QFileDialog>([](QFileDialog* box) {
        for (auto* check : box->findChildren<QCheckBox*>())
            check->setChecked(true);
        box->reject();
    });
    QVERIFY(!dialogs.execute(dialog));
    QVERIFY(!dialog.readOnlyChecked);
}

// "Война" typed in the real Save dialog of "Сохранить закладку ..." becomes
// Война.zkl, which the Open dialog's filter shows and a start takes for a
// bookmark; it used to become Война.закладка.
void MainWindowTest::bookmarkNamedWithoutExtensionIsSavedAsZkl() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Window w;
    // The settings are copied from a real window, so the test covers the extension and filter in
    // use and not some made up here. The copy keeps the changes below out of the form.
    SaveFileDialog dialog = w.form.SaveBMdialog;
    dialog.initialDir = folder.path();
    dialog.fileName = QStringLiteral("war.zkl");

    // The window's own dialogs are scripted, so the real dialog is opened through a separate
    // object.
    QtDialogs dialogs(nullptr);
    answerNextDialog<QFileDialog>([](QFileDialog* box) {
        box->selectFile(QStringLiteral("Война"));
        static_cast<QDialog*>(box)->accept();
    });
    QVERIFY(dialogs.execute(dialog));
    // The extension is stored without a dot, and the dot has to be added along with it when the
    // typed name has none.
    QCOMPARE(QFileInfo(dialog.fileName).fileName(), QStringLiteral("Война.zkl"));
}

void MainWindowTest::saveDialogAsksBeforeReplacingAFile_data() {
    QTest::addColumn<QByteArray>("name"); // the bytes of the file that is there
    QTest::newRow("a UTF-8 name") << QByteArray("Война.txt");
    // Listed as "\uFFFD\uFFFD.txt": Qt's own question looks for a file of
    // that name, finds none, and replaces the real one without asking.
    QTest::newRow("a name in code page 1251 bytes") << QByteArray("\xC2\xEE.txt");
}

// The real dialog, its question and the answer No, which shows the dialog
// again, in the folder it was given.
void MainWindowTest::saveDialogAsksBeforeReplacingAFile() {
    QFETCH(QByteArray, name);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Paths are built as bytes here, because the name in the second row is not valid UTF-8 and
    // would not come through a QString unchanged.
    const QByteArray base = QFile::encodeName(folder.path()) + '/';
    NativeEntries made;
    QVERIFY(made.make(base + name, "old"));
    // The program has its own way to keep undecodable bytes in a QString, from which nativePath()
    // gets them back. Qt's decoding on the next line loses them to U+FFFD. In the UTF-8 row both
    // name the file in the same letters.
    const QString existing = pathFromNative(base + name);
    const QString listed = QFile::decodeName(base + name); // as the dialog lists it
    const QString fresh = folder.filePath(QStringLiteral("новый.txt"));

    QtDialogs dialogs(nullptr);
    SaveFileDialog dialog;
    dialog.askBeforeOverwrite = true;
    dialog.initialDir = folder.path();
    QString shownIn;
    QString question;
    {
        DialogsInTurn script({answer<QFileDialog>([&](QFileDialog* box) {
                                  // The folder is read before the name is set, since the name
                                  // typed is a full path.
                                  shownIn = box->directory().absolutePath();
                                  pick(listed)(box);
                              }),
                              press(QMessageBox::No, &question), pick(fresh)});
        QVERIFY(dialogs.execute(dialog));
        QCOMPARE(script.met, QStringList({"QFileDialog", "QMessageBox", "QFileDialog"}));
    }
    QCOMPARE(shownIn, folder.path());
    // The question has to name the real file as the program writes its path, although the dialog
    // was given the name as listed.
    QCOMPARE(question, overwriteQuestion(existing));
    QCOMPARE(dialog.fileName, fresh);

    {
        DialogsInTurn script({pick(listed), press(QMessageBox::Yes)});
        QVERIFY(dialogs.execute(dialog));
        QCOMPARE(script.met, QStringList({"QFileDialog", "QMessageBox"}));
    }
    // After Yes the result leads to the bytes of the file that is there, so saving replaces that
    // file and does not create another beside it.
    QCOMPARE(nativePath(dialog.fileName), base + name);

    // Told not to ask, it does not.
    dialog.askBeforeOverwrite = false;
    {
        // There is one step, and one dialog in the list below, so a question asked all the same
        // would be noticed.
        DialogsInTurn script({pick(listed)});
        QVERIFY(dialogs.execute(dialog));
        QCOMPARE(script.met, QStringList{"QFileDialog"});
    }
}

void MainWindowTest::pickThatNamesNoSingleFileIsRefused_data() {
    QTest::addColumn<ActionMember>("command");
    QTest::newRow("Save as writes nothing") << &TForm1::Save1;
    QTest::newRow("Open opens nothing") << &TForm1::Load1;
}

// Two names of a folder that the dialog lists alike: picking one of them
// used to save a new file literally named with U+FFFD, reported as saved.
void MainWindowTest::pickThatNamesNoSingleFileIsRefused() {
    QFETCH(ActionMember, command);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray base = QFile::encodeName(folder.path()) + '/';
    NativeEntries made;
    // Neither name is valid UTF-8. The dialog shows each undecodable byte as U+FFFD, so both names
    // read as two of them followed by ".txt", and the listed name no longer says which file was
    // meant.
    QVERIFY(made.make(base + "\xCA\xED.txt", "one"));
    QVERIFY(made.make(base + "\xCB\xED.txt", "two"));
    // Without a third argument the window uses the real Qt dialogs, which DialogsInTurn then
    // answers.
    TForm1 form{QStringList(), QString()};
    QVERIFY(showAndActivate(form));
    // Some text has to be there, so that an Open that went ahead would be seen to replace it.
    QTest::keyClicks(form.memo1, "text");
    form.memo1->setModified(false); // Open asks nothing first

    QString error;
    QString details;
    {
        DialogsInTurn script({pick(QFile::decodeName(base + "\xCA\xED.txt")),
                              answer<QMessageBox>([&](QMessageBox* box) {
                                  error = box->text();
                                  details = box->informativeText();
                              })});
        (form.*command)->trigger();
        // The refusal comes straight after the pick. No question about replacing a file stands
        // between them, and the file dialog does not open again.
        QCOMPARE(script.met, QStringList({"QFileDialog", "QMessageBox"}));
    }
    QCOMPARE(error, QStringLiteral("Не удаётся определить выбранный файл"));
    // The details give the folder, the number of files that share the listed name, and that name
    // as the dialog shows it.
    QCOMPARE(details, folder.path() + QString::fromUtf8(": 2 names here read as "
                                                        "\"\uFFFD\uFFFD.txt\"; rename them so "
                                                        "that they differ"));
    // EF BF BD is U+FFFD in UTF-8, so this is the listed name taken literally. A result of -1
    // shows that no file of that name was made.
    QCOMPARE(::access((base + "\xEF\xBF\xBD\xEF\xBF\xBD.txt").constData(), F_OK), -1);
    QCOMPARE(form.memo1->text(), QStringLiteral("text"));
    // The document is still the untitled one, so neither command got as far as changing its path.
    QCOMPARE(form.document.path(), UntitledName);
    QVERIFY(!form.document.isBook());
}

// Qt's Open dialog refused such a name as not found: it looked for the file
// under the name as it lists it, with U+FFFD in it.
void MainWindowTest::openDialogOpensAFileWhoseNameIsNotUtf8() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray name = QFile::encodeName(folder.path()) + "/\xCA\xED\xE8\xE3\xE0.txt";
    NativeEntries made;
    // The content is five letters in code page 1251, which the check of the view's text below
    // expects to be read as such.
    QVERIFY(made.make(name, "\xEA\xED\xE8\xE3\xE0"));
    TForm1 form{QStringList(), QString()};
    QVERIFY(showAndActivate(form));
    {
        DialogsInTurn script({answer<QFileDialog>([&](QFileDialog* box) {
            // With the read-only box cleared the file goes to the notepad and not into a book.
            for (auto* check : box->findChildren<QCheckBox*>())
                check->setChecked(false);
            pick(QFile::decodeName(name))(box);
        })});
        form.Load1->trigger();
        QCOMPARE(script.met, QStringList{"QFileDialog"});
    }
    // Comparing the bytes shows that the path kept by the document still leads to the file. A path
    // with U+FFFD in it would not.
    QCOMPARE(nativePath(form.document.path()), name);
    QCOMPARE(form.memo1->text(), QStringLiteral("книга"));
    // The path is kept in a form that can be turned back into bytes, so the title uses
    // displayPath() to get one fit for reading.
    QCOMPARE(form.windowTitle(), displayPath(form.document.path()));
}

void MainWindowTest::printDialogIsQtsPrintDialog() {
    QtDialogs dialogs(nullptr);
    bool shown = false;
    answerNextDialog<QPrintDialog>([&](QPrintDialog* box) {
        // answerNextDialog calls this only if the dialog is a QPrintDialog, so the flag proves its
        // class and not just that something opened.
        shown = true;
        box->reject();
    });
    PrintDialog dialog;
    QVERIFY(!dialogs.execute(dialog));
    QVERIFY(shown);
}

// The macro makes the QApplication that widgets need and runs the slots as tests. The file
// included below it holds the meta-object code, which has to be compiled here because the class is
// declared in a source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
