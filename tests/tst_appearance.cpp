// The appearance commands as the reader uses them: font and colour dialogs
// from the keys, buttons and menu items, word wrap, the bars and the hints
// switch, and the real Qt dialogs behind the font and colour commands.
#include "app/folxmain.h"
#include "platform/codepages.h"
#include "platform/colors.h"
#include "support/bytes.h"
#include "support/fixtures.h"
#include "support/opening.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QtMath>
#include <QToolButton>
#include <QToolTip>

#include <functional>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TextEncoding)

using ActionMember = QAction* TForm1::*;
Q_DECLARE_METATYPE(ActionMember)

namespace {

// How a command is reached: its key, its tool bar button or its menu item.
enum class Way { Key, Button, Menu };

QFont pixelFont(const QString& family, int pixelSize) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

// Runs `answer` on the next modal dialog of type Box as soon as it is open;
// whatever happens, that dialog is closed so the test cannot hang on it.
template <typename Box> void answerNextDialog(std::function<void(Box*)> answer) {
    QTimer::singleShot(0, qApp, [answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<Box*>(modal)) answer(box);
        if (modal && modal->isVisible()) modal->close();
    });
}

// Whether the pointer resting on `widget` shows the widget's own tooltip.
bool tooltipShown(QWidget* widget) {
    // QToolTip::hideText() takes its time; the label is hidden at once here.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("qtooltip_label")) window->hide();
    }
    const QPoint at(3, 3);
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() && QToolTip::text() == widget->toolTip();
}

} // namespace

class AppearanceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fontCommand_data();
    void fontCommand();
    void applyThenCancelKeepsTheAppliedFont();
    void fontTooLargeForTheLayoutIsTakenSmaller_data();
    void fontTooLargeForTheLayoutIsTakenSmaller();
    void encodingStaysAfterEveryFontChange_data();
    void encodingStaysAfterEveryFontChange();
    void colourCommands_data();
    void colourCommands();
    void realFontDialogAppliesWhileItIsOpen();
    void realFontDialogShowsTheViewsFontAndOkKeepsIt();
    void realColourDialogStartsAtTheViewsColour();

    void wordWrapKeepsTheCaret_data();
    void wordWrapKeepsTheCaret();
    void marksFollowTheirState_data();
    void marksFollowTheirState();
    void hidingBothBarsLetsTheViewFillTheWindow();
    void hintsReachTheWindowsControlsButNotTheButtons();

private:
    void openDosBook();
    void reach(Way way, QAction* item, QToolButton* button, Qt::Key key);

    QTemporaryDir m_dir;
    ScriptedDialogs::Log m_log;
    QQueue<std::function<bool(FontDialog&)>> m_fontAnswers;
    QQueue<std::function<bool(ColorDialog&)>> m_colorAnswers;
    std::unique_ptr<TForm1> m_form;
};

void AppearanceTest::init() {
    m_log = {};
    m_fontAnswers.clear();
    m_colorAnswers.clear();
    auto dialogs = std::make_unique<ScriptedDialogs>(&m_log);
    dialogs->fontAnswers = &m_fontAnswers;
    dialogs->colorAnswers = &m_colorAnswers;
    m_form = std::make_unique<TForm1>(QStringList(), m_dir.path(), std::move(dialogs));
    QVERIFY(showAndHandleCommandLine(*m_form));
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void AppearanceTest::cleanup() {
    m_form.reset();
}

void AppearanceTest::openDosBook() {
    TForm1& f = *m_form;
    QString text;
    for (int line = 0; line < 200; ++line)
        text += QStringLiteral("линия %1\r\n").arg(line);
    f.runCommand([&] {
        f.Readfile(requestIn(writeFixture(m_dir, QStringLiteral("book.nfo"), dos(text)), true,
                             TextEncoding::Dos866));
    });
    QCOMPARE(f.memo1->text(), text);
    QVERIFY(m_log.errors.isEmpty());
    QVERIFY(f.DOS1->isChecked());
}

void AppearanceTest::reach(Way way, QAction* item, QToolButton* button, Qt::Key key) {
    switch (way) {
    case Way::Key:
        QTest::keyClick(QApplication::focusWidget(), key);
        break;
    case Way::Button:
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    case Way::Menu:
        item->trigger();
        break;
    }
}

void AppearanceTest::fontCommand_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("F3, OK") << Way::Key << true;
    QTest::newRow("tool bar button, OK") << Way::Button << true;
    QTest::newRow("menu item, OK") << Way::Menu << true;
    QTest::newRow("F3, Cancel") << Way::Key << false;
}

void AppearanceTest::fontCommand() {
    QFETCH(Way, way);
    QFETCH(bool, confirmed);
    TForm1& f = *m_form;
    const QFont before = f.memo1->font();
    const qint32 lineHeightBefore = f.state.LineHeight;
    QFont given;
    int givenCharset = -1;
    m_fontAnswers.enqueue([&](FontDialog& dialog) {
        given = dialog.font;
        givenCharset = dialog.charset;
        dialog.font = pixelFont(QStringLiteral("Courier New"), 26);
        return confirmed;
    });
    reach(way, f.Font1, f.FontButton, Qt::Key_F3);

    QCOMPARE(m_log.fontDialogs, 1);
    // The dialog opened with the view's font.
    QCOMPARE(given, before);
    // The untitled text is Windows text.
    QCOMPARE(givenCharset, RussianCharset);
    // The dialog object holds the chosen font after OK. It holds it after
    // Cancel too here, as after an Apply: either way the view takes it.
    QCOMPARE(f.memo1->font().pixelSize(), 26);
    // The line metrics of auto-scroll follow the new font.
    QCOMPARE(f.state.LineHeight, f.memo1->linePitch());
    QVERIFY(f.state.LineHeight > lineHeightBefore);
    QCOMPARE(f.state.LinesPerScreen, f.memo1->viewport()->height() / f.state.LineHeight);
    QVERIFY(m_log.errors.isEmpty());
}

void AppearanceTest::applyThenCancelKeepsTheAppliedFont() {
    TForm1& f = *m_form;
    f.state.ScrollPixel = 3;
    int pixelSizeWhileOpen = 0;
    qint32 lineHeightWhileOpen = 0;
    qint32 scrollPixelWhileOpen = -1;
    m_fontAnswers.enqueue([&](FontDialog& dialog) {
        dialog.font = pixelFont(QStringLiteral("Courier New"), 30);
        dialog.applied();
        pixelSizeWhileOpen = f.memo1->font().pixelSize();
        lineHeightWhileOpen = f.state.LineHeight;
        scrollPixelWhileOpen = f.state.ScrollPixel;
        return false; // Cancel
    });
    QTest::keyClick(f.memo1, Qt::Key_F3);
    QCOMPARE(pixelSizeWhileOpen, 30);
    QCOMPARE(lineHeightWhileOpen, f.memo1->linePitch());
    QCOMPARE(scrollPixelWhileOpen, 0); // Apply redraws the view
    QCOMPARE(f.memo1->font().pixelSize(), 30);
    QCOMPARE(f.state.LineHeight, f.memo1->linePitch());

    // Cancel with no Apply leaves the font as it was.
    m_fontAnswers.enqueue([](FontDialog&) { return false; });
    QTest::keyClick(f.memo1, Qt::Key_F3);
    QCOMPARE(f.memo1->font().pixelSize(), 30);
    QVERIFY(m_log.errors.isEmpty());
}

void AppearanceTest::fontTooLargeForTheLayoutIsTakenSmaller_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QFont>("chosen");
    QTest::addColumn<bool>("apply");
    QTest::addColumn<bool>("reduced");
    QFont points(QStringLiteral("Courier New"));
    points.setPointSize(512);
    const QString words = u"линия линия\r\n"_s.repeated(16384 / 13 + 1).left(16384);
    // Each of these once left the window laying the text out for good: a
    // glyph wider than the view is a line of its own, and 16384 or 65535
    // lines of that pitch make a document taller than Qt's layout can reach.
    QTest::newRow("512 points on a page of short lines, OK") << words << points << false << true;
    QTest::newRow("900 pixels, Apply")
        << words << pixelFont(QStringLiteral("Courier New"), 900) << true << true;
    QTest::newRow("150 pixels on 65535 lone LFs")
        << QString(65535, u'\n') << pixelFont(QStringLiteral("Courier New"), 150) << false << true;
    QTest::newRow("a large font that fits is taken as chosen")
        << QString(65535, u'\n') << pixelFont(QStringLiteral("Courier New"), 60) << false << false;
}

// The view takes the largest size of the chosen font whose lines it can lay
// out, in the unit the font was chosen in, and says so; the window answers
// at once.
void AppearanceTest::fontTooLargeForTheLayoutIsTakenSmaller() {
    QFETCH(QString, text);
    QFETCH(QFont, chosen);
    QFETCH(bool, apply);
    QFETCH(bool, reduced);
    TForm1& f = *m_form;
    f.memo1->setText(text);
    f.StatusBar1->setPanelText(2, QString());
    m_fontAnswers.enqueue([&](FontDialog& dialog) {
        dialog.font = chosen;
        if (apply) dialog.applied();
        return !apply;
    });
    QTest::keyClick(f.memo1, Qt::Key_F3);

    const QFont taken = f.memo1->font();
    const qint32 pitch = f.memo1->linePitch();
    QVERIFY(pitch <= MemoView::MaxLinePitch);
    QCOMPARE(f.state.LineHeight, pitch);
    QCOMPARE(taken.pixelSize() > 0, chosen.pixelSize() > 0);
    QCOMPARE(taken.family(), chosen.family());
    const QString message = f.StatusBar1->panelText(2);
    if (reduced) {
        QVERIFY(taken.pixelSize() > 0 ? taken.pixelSize() < chosen.pixelSize()
                                      : taken.pointSize() < chosen.pointSize());
        // One size larger would not fit.
        QFont larger = taken;
        if (larger.pixelSize() > 0)
            larger.setPixelSize(taken.pixelSize() + 1);
        else
            larger.setPointSize(taken.pointSize() + 1);
        QVERIFY(qCeil(QFontMetricsF(larger).lineSpacing()) > MemoView::MaxLinePitch);
        QVERIFY2(message.startsWith(QStringLiteral("шрифт уменьшен до ")), qPrintable(message));
    } else {
        QCOMPARE(taken, chosen);
        QCOMPARE(message, QString());
    }
    // The whole text is laid out, every line at the pitch.
    const qreal height = f.memo1->document()->documentLayout()->documentSize().height();
    QVERIFY(height < (1 << 23));
    QVERIFY(height >= f.memo1->document()->blockCount() * pitch);
    QCOMPARE(f.memo1->text(), text);
    QVERIFY(m_log.errors.isEmpty());
}

void AppearanceTest::encodingStaysAfterEveryFontChange_data() {
    QTest::addColumn<bool>("dosBook");
    QTest::addColumn<int>("charset"); // the one the dialog opens with
    QTest::addColumn<TextEncoding>("encoding");
    QTest::newRow("DOS book: OEM") << true << OemCharset << TextEncoding::Dos866;
    QTest::newRow("untitled Windows text: Russian")
        << false << RussianCharset << TextEncoding::Win1251;
}

// The dialog opens with the character set of the text's encoding, and
// whatever script it is left at, the text and its encoding stay as they
// were, so DOS text stays readable.
void AppearanceTest::encodingStaysAfterEveryFontChange() {
    QFETCH(bool, dosBook);
    QFETCH(int, charset);
    QFETCH(TextEncoding, encoding);
    TForm1& f = *m_form;
    if (dosBook) openDosBook();
    const QString text = f.memo1->text();
    int charsetGiven = -1;
    QString textAfterApply;
    TextFormat formatAfterApply;
    m_fontAnswers.enqueue([&](FontDialog& dialog) {
        charsetGiven = dialog.charset;
        dialog.charset = 0; // a Western script chosen in the dialog
        dialog.font = pixelFont(QStringLiteral("Courier New"), 17);
        dialog.applied();
        textAfterApply = f.memo1->text();
        formatAfterApply = f.document.format().read();
        dialog.charset = 1;
        return true;
    });
    QTest::keyClick(f.memo1, Qt::Key_F3);
    QCOMPARE(charsetGiven, charset);
    QCOMPARE(textAfterApply, text);
    QCOMPARE(formatAfterApply.encoding, encoding);
    QCOMPARE(f.memo1->text(), text);
    QCOMPARE(f.document.format().read().encoding, encoding);
    QCOMPARE(f.memo1->font().pixelSize(), 17);
}

void AppearanceTest::colourCommands_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("background");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("F4, OK") << Way::Key << true << true;
    QTest::newRow("background button, OK") << Way::Button << true << true;
    QTest::newRow("background menu item, Cancel") << Way::Menu << true << false;
    QTest::newRow("F5, OK") << Way::Key << false << true;
    QTest::newRow("font colour button, Cancel") << Way::Button << false << false;
    QTest::newRow("font colour menu item, OK") << Way::Menu << false << true;
}

void AppearanceTest::colourCommands() {
    QFETCH(Way, way);
    QFETCH(bool, background);
    QFETCH(bool, confirmed);
    TForm1& f = *m_form;
    const auto value = [&] {
        return background ? f.memo1->colorValue() : f.memo1->fontColorValue();
    };
    const qint32 before = value();
    // The layout's palette-relative defaults.
    QCOMPARE(before, background ? 34607120 : 50331520);
    QColor given;
    m_colorAnswers.enqueue([&](ColorDialog& dialog) {
        given = dialog.color;
        dialog.color = QColor(1, 2, 3);
        return confirmed;
    });
    f.state.ScrollPixel = 5;
    if (background)
        reach(way, f.Color1, f.BGcolorButton, Qt::Key_F4);
    else
        reach(way, f.FontColor1, f.FontColorButton, Qt::Key_F5);

    QCOMPARE(m_log.colorDialogs, 1);
    QCOMPARE(given, background ? QColor(16, 16, 16) : QColor(128, 255, 255));
    // A chosen colour is stored with a top byte of 0; Cancel keeps the
    // stored value itself.
    QCOMPARE(value(), confirmed ? storedColor(1, 2, 3) : before);
    QCOMPARE(value(), confirmed ? 0x030201 : before);
    const QPalette::ColorRole role = background ? QPalette::Base : QPalette::Text;
    QCOMPARE(f.memo1->palette().color(role), confirmed ? QColor(1, 2, 3) : given);
    // Redrawn either way.
    QCOMPARE(f.state.ScrollPixel, 0);
    // The other colour is untouched.
    QCOMPARE(background ? f.memo1->fontColorValue() : f.memo1->colorValue(),
             background ? 50331520 : 34607120);
}

// Qt's font dialog has no Apply button of its own: the one added to it runs
// the Apply method while the dialog stays open, and Cancel afterwards keeps
// what was applied.
void AppearanceTest::realFontDialogAppliesWhileItIsOpen() {
    m_form.reset();
    TForm1 form(QStringList(), m_dir.path());
    QVERIFY(showAndHandleCommandLine(form));
    const QString family = form.memo1->font().family() == QStringLiteral("DejaVu Serif")
                               ? QStringLiteral("DejaVu Sans")
                               : QStringLiteral("DejaVu Serif");
    if (!QFontDatabase::families().contains(family)) QSKIP("no DejaVu fonts installed");

    QFont applied;
    QFont viewWhileOpen;
    bool effectsShown = true;
    answerNextDialog<QFontDialog>([&](QFontDialog* box) {
        // No strike-out or underline part.
        effectsShown = false;
        for (QCheckBox* check : box->findChildren<QCheckBox*>())
            effectsShown = effectsShown || check->isVisibleTo(box);
        QFont wanted(family);
        wanted.setPointSize(20);
        box->setCurrentFont(wanted);
        applied = box->currentFont();
        QPushButton* apply = box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply);
        QVERIFY(apply);
        apply->click();
        QVERIFY(box->isVisible());
        viewWhileOpen = form.memo1->font();
        box->reject();
    });
    QTest::keyClick(form.memo1, Qt::Key_F3);

    QVERIFY(!effectsShown);
    QCOMPARE(applied.family(), family);
    QCOMPARE(viewWhileOpen.family(), family);
    QCOMPARE(viewWhileOpen.pointSize(), 20);
    QCOMPARE(form.memo1->font().family(), family);
    QCOMPARE(form.memo1->font().pointSize(), 20);
    QCOMPARE(form.state.LineHeight, form.memo1->linePitch());
    QCOMPARE(form.document.format().read().encoding, TextEncoding::Win1251);
}

// "Courier New" is seldom installed on Linux: the dialog must still show the
// font the view is drawn with, not its own default, and OK with nothing
// changed must not swap the view's font for that default.
void AppearanceTest::realFontDialogShowsTheViewsFontAndOkKeepsIt() {
    m_form.reset();
    TForm1 form(QStringList(), m_dir.path());
    QVERIFY(showAndHandleCommandLine(form));
    const QFont before = form.memo1->font();
    QFont shown;
    answerNextDialog<QFontDialog>([&](QFontDialog* box) {
        shown = box->currentFont();
        box->accept();
    });
    QTest::keyClick(form.memo1, Qt::Key_F3);
    QCOMPARE(shown.family(), QFontInfo(before).family());
    QCOMPARE(form.memo1->font(), before);
    QCOMPARE(form.memo1->font().pixelSize(), 13);
}

void AppearanceTest::realColourDialogStartsAtTheViewsColour() {
    m_form.reset();
    TForm1 form(QStringList(), m_dir.path());
    QVERIFY(showAndHandleCommandLine(form));
    QColor shown;
    answerNextDialog<QColorDialog>([&](QColorDialog* box) {
        shown = box->currentColor();
        box->setCurrentColor(QColor(200, 100, 50));
        box->accept();
    });
    QTest::keyClick(form.memo1, Qt::Key_F4);
    QCOMPARE(shown, QColor(16, 16, 16));
    QCOMPARE(form.memo1->colorValue(), storedColor(200, 100, 50));

    answerNextDialog<QColorDialog>([&](QColorDialog* box) {
        box->setCurrentColor(QColor(1, 1, 1));
        box->reject();
    });
    QTest::keyClick(form.memo1, Qt::Key_F5);
    QCOMPARE(form.memo1->fontColorValue(), 50331520);
}

void AppearanceTest::wordWrapKeepsTheCaret_data() {
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<qsizetype>("selected");
    // 60,000 characters: 600 lines of 98 that wrap in the view, and CR LF.
    QTest::newRow("caret at the end") << qsizetype(60000) << qsizetype(0);
    QTest::newRow("caret deep in the text") << qsizetype(41234) << qsizetype(0);
    QTest::newRow("a selection: its start stays, unselected") << qsizetype(30100) << qsizetype(50);
    QTest::newRow("caret at the start") << qsizetype(0) << qsizetype(0);
}

void AppearanceTest::wordWrapKeepsTheCaret() {
    QFETCH(qsizetype, caret);
    QFETCH(qsizetype, selected);
    TForm1& f = *m_form;
    QString text;
    for (int line = 0; line < 600; ++line)
        text += u"word "_s.repeated(19) + QString::number(line % 100).rightJustified(3, u'0') +
                u"\r\n"_s;
    QCOMPARE(text.size(), 60000);
    f.memo1->setText(text);
    f.memo1->setModified(true);
    f.memo1->setSelStart(caret);
    f.memo1->setSelLength(selected);

    for (const bool wrap : {false, true}) {
        f.state.ScrollPixel = 4;
        f.Wordwrap1->trigger();
        QCOMPARE(f.Wordwrap1->isChecked(), wrap);
        QCOMPARE(f.memo1->wordWrap(), wrap);
        QCOMPARE(f.memo1->horizontalScrollBarPolicy(),
                 wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
        QCOMPARE(f.memo1->horizontalScrollBar()->isVisible(), !wrap);
        QCOMPARE(f.memo1->selStart(), caret);
        QCOMPARE(f.memo1->selLength(), 0);
        // The view rests on whole lines, so a line whose middle is in view is
        // wholly in view.
        QVERIFY(f.memo1->viewport()->rect().contains(f.memo1->cursorRect().center()));
        QCOMPARE(f.state.ScrollPixel, 0);
        QCOMPARE(f.memo1->text(), text);
        QVERIFY(f.memo1->isModified());
    }
}

void AppearanceTest::marksFollowTheirState_data() {
    QTest::addColumn<ActionMember>("item");
    QTest::addColumn<std::function<bool(TForm1&)>>("state");
    using State = std::function<bool(TForm1&)>;
    QTest::newRow("Панель инструментов")
        << &TForm1::ToolShow << State([](TForm1& f) { return f.CoolBar1->isVisible(); });
    QTest::newRow("Строка состояния")
        << &TForm1::StatusShow << State([](TForm1& f) { return f.StatusBar1->isVisible(); });
    QTest::newRow("Перенос по словам")
        << &TForm1::Wordwrap1 << State([](TForm1& f) { return f.memo1->wordWrap(); });
    QTest::newRow("Всплывающие подсказки")
        << &TForm1::hints1 << State([](TForm1& f) { return f.showHint(); });
}

// Each click toggles the mark once and brings the state with it, so that
// loading settings can click an item to reach a stored state.
void AppearanceTest::marksFollowTheirState() {
    QFETCH(ActionMember, item);
    QFETCH(std::function<bool(TForm1&)>, state);
    TForm1& f = *m_form;
    QAction* action = f.*item;
    QVERIFY(action->isChecked());
    // The hints item alone starts checked while the window's flag is off.
    QCOMPARE(state(f), item != &TForm1::hints1);
    for (const bool expected : {false, true, false}) {
        action->trigger();
        QCOMPARE(action->isChecked(), expected);
        QCOMPARE(state(f), expected);
    }
}

void AppearanceTest::hidingBothBarsLetsTheViewFillTheWindow() {
    TForm1& f = *m_form;
    const QSize client = f.centralWidget()->size();
    f.ToolShow->trigger();
    f.StatusShow->trigger();
    QTRY_COMPARE(f.centralWidget()->geometry(), QRect(0, f.menuBar()->height(), 630, 414));
    QCOMPARE(f.memo1->geometry(), QRect(0, 0, 630, 414));
    QVERIFY(!f.ToolShow->isChecked());
    QVERIFY(!f.StatusShow->isChecked());

    f.ToolShow->trigger();
    f.StatusShow->trigger();
    QTRY_COMPARE(f.centralWidget()->size(), client);
    QCOMPARE(f.memo1->geometry().top(), 36);
}

// The tool bar buttons keep their own hint setting: they show their hints
// whatever the window's flag says. The window's other controls follow the
// flag; none of them carries a hint yet, so the test gives one a hint.
void AppearanceTest::hintsReachTheWindowsControlsButNotTheButtons() {
    TForm1& f = *m_form;
    QLabel* panel = f.StatusBar1->panel(0);
    panel->setToolTip(QStringLiteral("режим"));
    if (!tooltipShown(f.FindButton)) QSKIP("this platform shows no tooltips");

    QVERIFY(!f.showHint());
    QVERIFY(!tooltipShown(panel));
    QVERIFY(tooltipShown(f.FindButton));
    QVERIFY(!tooltipShown(f.PrintButton)); // its own setting: no hint shown

    f.hints1->trigger(); // the mark goes off; the flag was off already
    QVERIFY(!f.showHint());
    QVERIFY(!tooltipShown(panel));

    f.hints1->trigger();
    QVERIFY(f.showHint());
    QVERIFY(tooltipShown(panel));
    QVERIFY(tooltipShown(f.FindButton));
    QVERIFY(!tooltipShown(f.PrintButton));
}

QTEST_MAIN(AppearanceTest)
#include "tst_appearance.moc"
