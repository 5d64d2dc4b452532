// The reading look in the window: the dialog "Оформление ..." applied while
// it is open and put back by Cancel, scripted and with keys on the real
// dialog; the look stored and restored at the next start; Ctrl+D through the
// themes; the text, its offsets and the whole-line pitch unchanged by any
// look; and pictures of the page in each theme and alignment.
#include "app/folxmain.h"
#include "settings/readinglook.h"
#include "store/registry.h"
#include "support/fixtures.h"
#include "support/opening.h"
#include "support/scripteddialogs.h"
#include "support/shownpicture.h"
#include "support/showwindow.h"
#include "widgets/finddialog.h"
#include "widgets/lookbox.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontMetricsF>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>

#include <functional>

Q_DECLARE_METATYPE(ReadingLook)
Q_DECLARE_METATYPE(LookTheme)
Q_DECLARE_METATYPE(LookAlignment)

namespace {

const QString OptionsKey = QStringLiteral("Software\\Zovrel\\Folivex\\Options");

// The user's own colours of a first start: RGB (16, 16, 16) on which the
// text is RGB (128, 255, 255).
const QRgb OwnBackground = qRgb(16, 16, 16);
const QRgb OwnText = qRgb(128, 255, 255);

ReadingLook wideLook() {
    ReadingLook look;
    look.lineSpacing = 15;
    look.marginSides = 12;
    look.marginTopBottom = 6;
    look.columnChars = 40;
    look.firstLineIndent = 8;
    look.alignment = LookAlignment::Justified;
    look.theme = LookTheme::Sepia;
    return look;
}

int fontPitch(const QFont& font) {
    return std::max(1, qCeil(QFontMetricsF(font).lineSpacing()));
}

// Paragraphs of words of many lengths, each paragraph several lines long at
// a column of 40 characters.
QString paragraphs(int count) {
    const QStringList words{"и",
                            "книга",
                            "перенос",
                            "выравнивание",
                            "по",
                            "ширине",
                            "строка",
                            "сон",
                            "достопримечательность",
                            "в",
                            "читатель",
                            "лес",
                            "обыкновенный",
                            "на"};
    QString text;
    int at = 0;
    for (int paragraph = 0; paragraph < count; ++paragraph) {
        for (int word = 0; word < 40; ++word, at = (at * 7 + 3) % words.size())
            text += words[at] + (word == 39 ? QString() : QStringLiteral(" "));
        text += QStringLiteral("\r\n");
    }
    return text;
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

bool nearColour(QRgb pixel, QRgb colour, int tolerance) {
    return std::abs(qRed(pixel) - qRed(colour)) + std::abs(qGreen(pixel) - qGreen(colour)) +
               std::abs(qBlue(pixel) - qBlue(colour)) <=
           tolerance;
}

// The columns of the leftmost and rightmost pixel of ink in each pixel row
// band of a line, for every line in the picture: ink is what stands out of
// the background.
struct InkRow {
    int first = -1;
    int last = -1;
};

QList<InkRow> inkOfLines(const QImage& picture, QRgb background, int top, int pitch) {
    QList<InkRow> lines;
    for (int lineTop = top; lineTop + pitch <= picture.height(); lineTop += pitch) {
        InkRow row;
        for (int y = lineTop; y < lineTop + pitch; ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (nearColour(picture.pixel(x, y), background, 96)) continue;
                if (row.first < 0 || x < row.first) row.first = x;
                row.last = std::max(row.last, x);
            }
        }
        lines << row;
    }
    return lines;
}

// The room between the view's edges (the scroll bar left out) and its
// viewport.
QMargins marginsOf(const MemoView& view) {
    const QRect area = view.viewport()->geometry();
    return {area.left(), area.top(),
            view.width() - view.verticalScrollBar()->width() - area.right() - 1,
            view.height() - area.bottom() - 1};
}

// The view drawn afresh once the events of a change are handled, as the
// dialog's own event loop does while it is open.
QImage pictureOf(MemoView& view) {
    QCoreApplication::processEvents();
    view.document()->documentLayout()->documentSize();
    return renderedPicture(view);
}

} // namespace

class ReadingLookViewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dialogAppliesWhileOpenAndCancelPutsBack();
    void okKeepsTheLookStoresItAndTheNextStartRestoresIt();
    void realDialogFollowsKeysAndEscPutsBack();
    void ctrlDCyclesThemesLeavingTheBarsTheirColours();
    void ownColourChosenInAThemeShowsAsOwn();
    void aBookmarkKeepsTheTheme();
    void lookChangesNoCharacterNorOffsetNorPitch_data();
    void lookChangesNoCharacterNorOffsetNorPitch();
    void notepadTypingWithTheLookOn();
    void pageInEachThemeAndAlignment_data();
    void pageInEachThemeAndAlignment();
    void centredColumnLeavesEqualRoom();
    void displayHyphensAreNeverText();
    void notepadIsHyphenatedAndKeepsItsText();
    void cancelBringsBackThePictureToThePixel();

private:
    TForm1& start(bool realDialogs = false);
    QString storePath() const { return m_dir.filePath("config/folivex/registry.reg"); }
    void openBook(TForm1& form, const QString& text);

    QTemporaryDir m_dir;
    ScriptedDialogs::Log m_log;
    QQueue<std::function<bool(LookDialog&)>> m_lookAnswers;
    QQueue<std::function<bool(ColorDialog&)>> m_colorAnswers;
    std::vector<std::unique_ptr<TForm1>> m_forms;
};

void ReadingLookViewTest::init() {
    m_log = {};
    m_lookAnswers.clear();
    m_colorAnswers.clear();
    m_dir.remove();
    m_dir = QTemporaryDir();
    QVERIFY(m_dir.isValid());
}

void ReadingLookViewTest::cleanup() {
    m_forms.clear();
}

TForm1& ReadingLookViewTest::start(bool realDialogs) {
    std::unique_ptr<Dialogs> dialogs;
    if (!realDialogs) {
        auto scripted = std::make_unique<ScriptedDialogs>(&m_log);
        scripted->lookAnswers = &m_lookAnswers;
        scripted->colorAnswers = &m_colorAnswers;
        dialogs = std::move(scripted);
    }
    m_forms.push_back(std::make_unique<TForm1>(QStringList(), m_dir.path(), std::move(dialogs)));
    TForm1& form = *m_forms.back();
    form.setStorePath(storePath());
    form.resize(900, 700);
    if (!showAndHandleCommandLine(form)) qFatal("the window never got past its first paint");
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    form.memo1->setFont(font);
    form.DetectFontHeight();
    return form;
}

void ReadingLookViewTest::openBook(TForm1& form, const QString& text) {
    form.runCommand([&] {
        form.Readfile(requestIn(writeFixture(m_dir, QStringLiteral("book.txt"), text.toUtf8()),
                                true, TextEncoding::Utf8));
    });
    QVERIFY(m_log.errors.isEmpty());
}

void ReadingLookViewTest::dialogAppliesWhileOpenAndCancelPutsBack() {
    TForm1& f = start();
    const int pitch = f.memo1->linePitch();
    int pitchWhileOpen = 0;
    QColor backgroundWhileOpen;
    m_lookAnswers.enqueue([&](LookDialog& dialog) {
        dialog.look.lineSpacing = 20;
        dialog.look.theme = LookTheme::Night;
        dialog.changed();
        pitchWhileOpen = f.memo1->linePitch();
        backgroundWhileOpen = f.memo1->palette().color(QPalette::Base);
        return false;
    });
    f.Look1->trigger();
    QCOMPARE(m_log.lookDialogs, 1);
    QCOMPARE(pitchWhileOpen, spacedPitch(pitch, 20, MemoView::MaxLinePitch));
    QCOMPARE(f.state.LineHeight, f.memo1->linePitch());
    QCOMPARE(backgroundWhileOpen.rgb(),
             QColor::fromRgb(themeColors(LookTheme::Night).background).rgb());
    // Cancel: what was, and nothing stored.
    QCOMPARE(f.readingLook(), ReadingLook());
    QCOMPARE(f.memo1->linePitch(), pitch);
    QCOMPARE(f.memo1->palette().color(QPalette::Base).rgb(), OwnBackground);
    QVERIFY(!readBytes(storePath()).contains("LineSpacing"));
    QVERIFY(m_log.errors.isEmpty());
}

void ReadingLookViewTest::okKeepsTheLookStoresItAndTheNextStartRestoresIt() {
    {
        TForm1& f = start();
        m_lookAnswers.enqueue([](LookDialog& dialog) {
            dialog.look = wideLook();
            dialog.changed();
            return true;
        });
        f.Look1->trigger();
        QCOMPARE(f.readingLook(), wideLook());
        TRegistry reg(storePath());
        QVERIFY(reg.OpenKey(OptionsKey, false));
        const LookReading stored = readReadingLook(reg, {});
        QVERIFY(!stored.failure);
        QCOMPARE(stored.look, wideLook());
        // "Сохранить настройки" writes the look with the font and colours.
        f.SaveSetting1->trigger();
        m_forms.clear();
    }
    TForm1& next = start();
    QCOMPARE(next.readingLook(), wideLook());
    QCOMPARE(next.memo1->lineSpacing(), 15);
    QCOMPARE(next.memo1->linePitch(),
             spacedPitch(fontPitch(next.memo1->font()), 15, MemoView::MaxLinePitch));
    QCOMPARE(next.memo1->palette().color(QPalette::Base).rgb(),
             QColor::fromRgb(themeColors(LookTheme::Sepia).background).rgb());
    QVERIFY(m_log.errors.isEmpty());
}

void ReadingLookViewTest::realDialogFollowsKeysAndEscPutsBack() {
    TForm1& f = start(true);
    const int pitch = f.memo1->linePitch();
    int pitchWhileOpen = 0;
    int themeWhileOpen = -1;
    answerNextDialog<LookBox>([&](LookBox* box) {
        box->spacingField()->setFocus();
        for (int step = 0; step < 10; ++step)
            QTest::keyClick(box->spacingField(), Qt::Key_Up);
        QTest::keyClick(box->themeField(), Qt::Key_Up); // Свои to Сепия
        pitchWhileOpen = f.memo1->linePitch();
        themeWhileOpen = int(f.readingLook().theme);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    f.Look1->trigger();
    QCOMPARE(pitchWhileOpen, spacedPitch(pitch, 20, MemoView::MaxLinePitch));
    QCOMPARE(themeWhileOpen, int(LookTheme::Sepia));
    QCOMPARE(f.readingLook(), ReadingLook());
    QCOMPARE(f.memo1->linePitch(), pitch);

    answerNextDialog<LookBox>([&](LookBox* box) {
        box->spacingField()->setFocus();
        for (int step = 0; step < 5; ++step)
            QTest::keyClick(box->spacingField(), Qt::Key_Up);
        box->alignmentField()->setFocus();
        QTest::keyClick(box->alignmentField(), Qt::Key_Down);
        QTest::keyClick(box->spacingField(), Qt::Key_Return);
    });
    f.Look1->trigger();
    QCOMPARE(f.readingLook().lineSpacing, 15);
    QCOMPARE(f.readingLook().alignment, LookAlignment::Justified);
    QCOMPARE(f.memo1->linePitch(), spacedPitch(pitch, 15, MemoView::MaxLinePitch));
}

void ReadingLookViewTest::ctrlDCyclesThemesLeavingTheBarsTheirColours() {
    TForm1& f = start();
    const QPalette statusBar = f.StatusBar1->palette();
    const QPalette toolBar = f.CoolBar1->palette();
    f.memo1->setFocus();
    struct Step {
        LookTheme theme;
        QRgb background;
        QRgb text;
    };
    const auto themed = [](LookTheme theme) {
        const ThemeColors colours = themeColors(theme);
        return Step{theme, QColor::fromRgb(colours.background).rgb(),
                    QColor::fromRgb(colours.text).rgb()};
    };
    const Step steps[] = {themed(LookTheme::Day),
                          themed(LookTheme::Night),
                          themed(LookTheme::Sepia),
                          {LookTheme::Own, OwnBackground, OwnText}};
    for (const Step& step : steps) {
        QTest::keyClick(f.memo1, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(f.readingLook().theme, step.theme);
        QCOMPARE(f.memo1->palette().color(QPalette::Base).rgb(), step.background);
        QCOMPARE(f.memo1->palette().color(QPalette::Text).rgb(), step.text);
        QCOMPARE(f.StatusBar1->palette(), statusBar);
        QCOMPARE(f.CoolBar1->palette(), toolBar);
        TRegistry reg(storePath());
        QVERIFY(reg.OpenKey(OptionsKey, false));
        QCOMPARE(readReadingLook(reg, {}).look.theme, step.theme);
    }
    QVERIFY(m_log.errors.isEmpty());
}

void ReadingLookViewTest::ownColourChosenInAThemeShowsAsOwn() {
    TForm1& f = start();
    f.memo1->setFocus();
    QTest::keyClick(f.memo1, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(f.readingLook().theme, LookTheme::Day);
    m_colorAnswers.enqueue([](ColorDialog& dialog) {
        dialog.color = QColor(0, 40, 0);
        return true;
    });
    QTest::keyClick(f.memo1, Qt::Key_F4);
    QCOMPARE(f.readingLook().theme, LookTheme::Own);
    QCOMPARE(f.memo1->palette().color(QPalette::Base).rgb(), qRgb(0, 40, 0));
    QCOMPARE(f.memo1->palette().color(QPalette::Text).rgb(), OwnText);
    QVERIFY(m_log.errors.isEmpty());
}

// A bookmark brings back the user's own colours as they were; the theme
// chosen since stays on the page, and "Свои" shows them again.
void ReadingLookViewTest::aBookmarkKeepsTheTheme() {
    TForm1& f = start();
    openBook(f, paragraphs(40));
    ReadingLook look = wideLook();
    look.theme = LookTheme::Own;
    f.applyLook(look);
    f.memo1->setFocus();
    f.memo1->setSelStart(3000);
    QTest::keyClick(f.memo1, Qt::Key_F6);
    f.memo1->setSelStart(0);
    QTest::keyClick(f.memo1, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(f.memo1, Qt::Key_D, Qt::ControlModifier); // Ночь
    QCOMPARE(f.readingLook().theme, LookTheme::Night);
    QTest::keyClick(f.memo1, Qt::Key_F7);
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join(u'\n')));
    // The bookmark's place, under the spacing and column of the look.
    QCOMPARE(f.memo1->selStart(), 3000);
    const int caretTop = f.memo1->cursorRect().top();
    QVERIFY(caretTop >= 0 && caretTop < f.memo1->viewport()->height());
    const ThemeColors night = themeColors(LookTheme::Night);
    QCOMPARE(f.memo1->palette().color(QPalette::Base).rgb(),
             QColor::fromRgb(night.background).rgb());
    QCOMPARE(f.memo1->palette().color(QPalette::Text).rgb(), QColor::fromRgb(night.text).rgb());
    QTest::keyClick(f.memo1, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(f.memo1, Qt::Key_D, Qt::ControlModifier); // Свои
    QCOMPARE(f.memo1->palette().color(QPalette::Base).rgb(), OwnBackground);
}

void ReadingLookViewTest::lookChangesNoCharacterNorOffsetNorPitch_data() {
    QTest::addColumn<ReadingLook>("look");
    ReadingLook look;
    look.lineSpacing = 13;
    QTest::newRow("spacing 1.3") << look;
    look = wideLook();
    QTest::newRow("justified, indented, column of 40, margins") << look;
    look.lineSpacing = 20;
    look.columnChars = 0;
    QTest::newRow("double spacing, justified, no column") << look;
}

void ReadingLookViewTest::lookChangesNoCharacterNorOffsetNorPitch() {
    QFETCH(ReadingLook, look);
    TForm1& f = start();
    const QString text = paragraphs(150);
    openBook(f, text);
    const QString shown = f.memo1->text();
    f.memo1->setSelStart(1234);
    f.memo1->scrollToOffset(2000);
    const qsizetype top = f.memo1->firstVisibleOffset();
    f.applyLook(look);
    QCOMPARE(f.memo1->text(), shown);
    QCOMPARE(f.memo1->selStart(), 1234);
    QVERIFY(!f.memo1->isModified());
    // The same line stays at the top: places and bookmarks find the same text.
    QVERIFY(f.memo1->firstVisibleOffset() <= top);
    f.memo1->scrollToOffset(top);
    QVERIFY(f.memo1->firstVisibleOffset() <= top);

    // Every line, each wrapped piece, at one whole pitch: each drawn at the
    // same height in its slot, the slots one under the other.
    const int pitch = f.memo1->linePitch();
    QCOMPARE(pitch,
             spacedPitch(fontPitch(f.memo1->font()), look.lineSpacing, MemoView::MaxLinePitch));
    QCOMPARE(f.state.LineHeight, pitch);
    QCOMPARE(f.memo1->viewport()->height() % pitch, 0);
    QTextDocument* document = f.memo1->document();
    const qreal height = document->documentLayout()->documentSize().height();
    int lines = 0;
    const qreal inSlot = document->begin().layout()->lineAt(0).y();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const qreal blockTop = document->documentLayout()->blockBoundingRect(block).top();
        for (int line = 0; line < block.layout()->lineCount(); ++line, ++lines) {
            const QTextLine piece = block.layout()->lineAt(line);
            QCOMPARE(blockTop + piece.y(), qreal(lines) * pitch + inSlot);
        }
    }
    QCOMPARE(qRound(height), lines * pitch);
    // Page keys land on line tops.
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(f.memo1, Qt::Key_PageDown);
        QCOMPARE(f.memo1->verticalScrollBar()->value() % pitch, 0);
    }
    // Auto-scroll's pixel moves: a pitch of them is one line.
    f.memo1->scrollToOffset(0);
    const qint32 line = f.memo1->scrollPos();
    QVERIFY(f.memo1->verticalScrollBar()->value() + pitch <=
            f.memo1->verticalScrollBar()->maximum());
    for (int move = 0; move < pitch; ++move)
        f.memo1->scrollPictureUp();
    f.memo1->lineDown();
    QCOMPARE(f.memo1->scrollPos(), line + 1);
    QCOMPARE(f.memo1->text(), shown);
}

void ReadingLookViewTest::notepadTypingWithTheLookOn() {
    TForm1& f = start();
    f.applyLook(wideLook());
    f.memo1->setFocus();
    const QString line = QStringLiteral("the first line of the notepad is longer than a column "
                                        "of forty characters and then some");
    QTest::keyClicks(f.memo1, line);
    QTest::keyClick(f.memo1, Qt::Key_Return);
    QTest::keyClick(f.memo1, Qt::Key_End); // ends the run of typing
    QTest::keyClicks(f.memo1, QStringLiteral("second"));
    // A notepad text keeps its own line breaks, whatever the layout wraps.
    QCOMPARE(f.memo1->text(), line + QStringLiteral("\r\nsecond"));
    f.memo1->undoLastChange();
    QCOMPARE(f.memo1->text(), line + QStringLiteral("\r\n"));
}

void ReadingLookViewTest::pageInEachThemeAndAlignment_data() {
    QTest::addColumn<LookTheme>("theme");
    QTest::addColumn<LookAlignment>("alignment");
    for (const LookTheme theme :
         {LookTheme::Day, LookTheme::Night, LookTheme::Sepia, LookTheme::Own}) {
        for (const LookAlignment alignment : {LookAlignment::Left, LookAlignment::Justified}) {
            const QString name = themeName(theme) + (alignment == LookAlignment::Left
                                                         ? QStringLiteral(", left")
                                                         : QStringLiteral(", justified"));
            QTest::newRow(name.toUtf8()) << theme << alignment;
        }
    }
}

// The picture the widget really draws: its background and ink in the
// theme's colours, and the right edge of a paragraph's lines ragged or
// straight as its alignment says.
void ReadingLookViewTest::pageInEachThemeAndAlignment() {
    QFETCH(LookTheme, theme);
    QFETCH(LookAlignment, alignment);
    TForm1& f = start();
    openBook(f, paragraphs(20));
    ReadingLook look;
    look.theme = theme;
    look.alignment = alignment;
    look.marginSides = 5;
    look.marginTopBottom = 3;
    look.columnChars = 50;
    f.applyLook(look);
    const QImage picture = renderedPicture(*f.memo1);
    const QRgb background = theme == LookTheme::Own
                                ? OwnBackground
                                : QColor::fromRgb(themeColors(theme).background).rgb();
    const QRgb ink =
        theme == LookTheme::Own ? OwnText : QColor::fromRgb(themeColors(theme).text).rgb();
    QCOMPARE(picture.pixel(1, 1), background);
    QCOMPARE(picture.pixel(picture.width() / 2, 1), background); // the top margin
    int inkPixels = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            inkPixels += nearColour(picture.pixel(x, y), ink, 30);
    }
    QVERIFY2(inkPixels > 500, qPrintable(QString::number(inkPixels)));

    // The lines of the first paragraph but its last one.
    const QMargins margins = marginsOf(*f.memo1);
    const int pitch = f.memo1->linePitch();
    const QList<InkRow> lines =
        inkOfLines(picture.copy(0, 0, picture.width() - f.memo1->verticalScrollBar()->width(),
                                picture.height()),
                   background, margins.top(), pitch);
    const QTextBlock first = f.memo1->document()->begin();
    const int paragraphLines = first.layout()->lineCount();
    QVERIFY(paragraphLines >= 4);
    int lowest = INT_MAX;
    int highest = 0;
    for (int line = 0; line < paragraphLines - 1; ++line) {
        QVERIFY(lines[line].last > 0);
        lowest = std::min(lowest, lines[line].last);
        highest = std::max(highest, lines[line].last);
    }
    const int textRight =
        f.memo1->width() - margins.right() - f.memo1->verticalScrollBar()->width();
    if (alignment == LookAlignment::Justified) {
        QVERIFY2(highest - lowest <= 3,
                 qPrintable(QStringLiteral("%1..%2").arg(lowest).arg(highest)));
        QVERIFY(textRight - highest <= 4);
    } else {
        QVERIFY2(highest - lowest > 10,
                 qPrintable(QStringLiteral("%1..%2").arg(lowest).arg(highest)));
    }
    // Nothing is drawn in the side margins.
    for (const InkRow& row : lines) {
        if (row.first >= 0) QVERIFY(row.first >= margins.left() - 1);
    }
}

void ReadingLookViewTest::centredColumnLeavesEqualRoom() {
    TForm1& f = start();
    openBook(f, paragraphs(5));
    ReadingLook look;
    look.columnChars = 30;
    f.applyLook(look);
    const QMargins margins = marginsOf(*f.memo1);
    const int column = 30 * f.memo1->fontMetrics().averageCharWidth();
    QVERIFY(std::abs(f.memo1->viewport()->width() - column) <= 1);
    QVERIFY(std::abs(margins.left() - margins.right()) <= 1);
    // The column follows the font and stays centred in a resized window.
    QFont larger = f.memo1->font();
    larger.setPixelSize(20);
    f.memo1->setFont(larger);
    QVERIFY(std::abs(f.memo1->viewport()->width() -
                     30 * f.memo1->fontMetrics().averageCharWidth()) <= 1);
    f.resize(1100, 700);
    QVERIFY(QTest::qWaitFor([&] { return f.width() == 1100; }));
    QVERIFY(std::abs(f.memo1->viewport()->width() -
                     30 * f.memo1->fontMetrics().averageCharWidth()) <= 1);
    QVERIFY(std::abs(marginsOf(*f.memo1).left() - marginsOf(*f.memo1).right()) <= 1);
    QCOMPARE(f.memo1->viewport()->height() % f.memo1->linePitch(), 0);
    // A window narrower than the column: the margins alone.
    look.columnChars = 500;
    f.applyLook(look);
    QCOMPARE(marginsOf(*f.memo1).left(), 4);
}

// The page before the dialog is the reference: every change in it shows,
// and Cancel gives back that very picture.
void ReadingLookViewTest::cancelBringsBackThePictureToThePixel() {
    TForm1& f = start();
    openBook(f, paragraphs(20));
    f.applyLook(wideLook());
    const QImage reference = pictureOf(*f.memo1);
    QList<QImage> changed;
    m_lookAnswers.enqueue([&](LookDialog& dialog) {
        const auto change = [&](const std::function<void(ReadingLook&)>& edit) {
            edit(dialog.look);
            dialog.changed();
            changed << pictureOf(*f.memo1);
        };
        change([](ReadingLook& look) { look.lineSpacing = 16; });
        change([](ReadingLook& look) { look.columnChars = 50; });
        // Without a column the side margins show.
        change([](ReadingLook& look) { look.columnChars = 0; });
        change([](ReadingLook& look) { look.marginSides = 20; });
        change([](ReadingLook& look) { look.marginTopBottom = 12; });
        change([](ReadingLook& look) { look.firstLineIndent = 15; });
        change([](ReadingLook& look) { look.alignment = LookAlignment::Left; });
        change([](ReadingLook& look) { look.theme = LookTheme::Night; });
        return false;
    });
    f.Look1->trigger();
    for (qsizetype at = 0; at < changed.size(); ++at)
        QVERIFY2(changed[at] != (at == 0 ? reference : changed[at - 1]),
                 qPrintable(QStringLiteral("change %1 shows no difference").arg(at)));
    QCOMPARE(pictureOf(*f.memo1), reference);
}

namespace {

// The words of `view` whose hyphen is shown at a line's end: each as the
// offset of its first letter in the text and the word.
QList<std::pair<qsizetype, QString>> wordsBrokenAtLineEnds(MemoView& view) {
    QList<std::pair<qsizetype, QString>> words;
    const QString text = view.text();
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        const QString shown = block.text();
        for (int i = 0; i + 1 < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            const int end = line.textStart() + line.textLength();
            if (end < 1 || shown[end - 1] != QChar(0x00AD)) continue;
            // The letters of the word on both sides of the break.
            int first = end - 1;
            while (first > 0 && (shown[first - 1].isLetter() || shown[first - 1] == QChar(0x00AD)))
                --first;
            int last = end;
            while (last < shown.size() && (shown[last].isLetter() || shown[last] == QChar(0x00AD)))
                ++last;
            QString word = shown.mid(first, last - first);
            word.remove(QChar(0x00AD));
            QTextCursor at(view.document());
            at.setPosition(block.position() + first);
            view.setTextCursor(at);
            words.append({view.selStart(), word});
        }
    }
    return words;
}

} // namespace

// Justified book pages break long words with hyphens that only the picture
// holds: the text, the selection by keys, Copy and Find see the words whole.
void ReadingLookViewTest::displayHyphensAreNeverText() {
    TForm1& f = start();
    // One page: Right and Left would turn pages of a longer book.
    const QString text = paragraphs(12);
    openBook(f, text);
    QCOMPARE(f.document.pageCount(), 1);
    const QString shown = f.memo1->text();
    f.applyLook(wideLook());
    QCOMPARE(f.memo1->text(), shown);
    QVERIFY(!f.memo1->text().contains(QChar(0x00AD)));
    QCOMPARE(f.memo1->textLength(), shown.size());
    const QList<std::pair<qsizetype, QString>> broken = wordsBrokenAtLineEnds(*f.memo1);
    QVERIFY2(broken.size() >= 5, qPrintable(QString::number(broken.size())));

    for (const auto& [offset, word] : broken.mid(0, 5)) {
        QCOMPARE(shown.mid(offset, word.size()), word);
        // Shift+Right a letter a press: the hidden hyphens take no press.
        f.memo1->setSelStart(offset);
        for (qsizetype i = 0; i < word.size(); ++i)
            QTest::keyClick(f.memo1, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(f.memo1->selText(), word);
        QCOMPARE(f.memo1->selLength(), word.size());
        // The Copy command puts the word on the clipboard as it is.
        if (QGuiApplication::clipboard()) {
            QGuiApplication::clipboard()->setText(QStringLiteral("-"));
            f.EditCopyItem->trigger();
            QCOMPARE(QGuiApplication::clipboard()->text(), word);
        }
        // Find finds the word where it is broken, from the page's top.
        f.memo1->setSelStart(0);
        f.N1->trigger();
        f.FindDialog1->setFindText(word + QLatin1Char(' '));
        QTest::mouseClick(f.FindDialog1->findNextButton(), Qt::LeftButton);
        QVERIFY(m_log.errors.isEmpty());
        QCOMPARE(f.memo1->selText(), word + QLatin1Char(' '));
        QCOMPARE(f.memo1->selText(), shown.mid(f.memo1->selStart(), word.size() + 1));
        f.FindDialog1->hide();
    }
    // The whole page copied is the text, line breaks as LF.
    if (QGuiApplication::clipboard()) {
        f.memo1->selectAll();
        f.EditCopyItem->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString(shown).replace("\r\n", "\n"));
    }
    // Left aligned again, the page has no hyphen left.
    ReadingLook left = wideLook();
    left.alignment = LookAlignment::Left;
    f.applyLook(left);
    QVERIFY(!f.memo1->document()->toRawText().contains(QChar(0x00AD)));
    QCOMPARE(f.memo1->text(), shown);
}

// The notepad is hyphenated too and edited with the look on: keys next to
// a hidden hyphen, undo, Copy and Save see the text alone.
void ReadingLookViewTest::notepadIsHyphenatedAndKeepsItsText() {
    TForm1& f = start();
    const QString text = paragraphs(6);
    const QString path = writeFixture(m_dir, QStringLiteral("notes.txt"), text.toUtf8());
    f.runCommand([&] { f.Readfile(requestIn(path, false, TextEncoding::Utf8)); });
    QVERIFY(m_log.errors.isEmpty());
    QVERIFY(!f.document.isBook());
    f.applyLook(wideLook());
    f.memo1->setFocus();
    QCOMPARE(f.memo1->text(), text);
    QString model = text;
    const auto typeLetter = [&](const QString& letter) {
        QTest::sendKeyEvent(QTest::Click, f.memo1, Qt::Key_unknown, letter, Qt::NoModifier);
    };
    // The caret on each side of a hidden hyphen in turn, a few times over.
    for (int round = 0; round < 6; ++round) {
        const int hyphen = int(f.memo1->document()->toRawText().indexOf(QChar(0x00AD), 40 * round));
        QVERIFY(hyphen > 0);
        for (const int side : {0, 1}) {
            QTextCursor at(f.memo1->document());
            at.setPosition(hyphen + side);
            f.memo1->setTextCursor(at);
            const qsizetype offset = f.memo1->selStart();
            switch ((round + side) % 3) {
            case 0:
                typeLetter(QStringLiteral("ю"));
                model.insert(offset, u'ю');
                QCOMPARE(f.memo1->selStart(), offset + 1);
                break;
            case 1:
                QTest::keyClick(f.memo1, Qt::Key_Backspace);
                model.remove(offset - 1, 1);
                QCOMPARE(f.memo1->selStart(), offset - 1);
                break;
            default:
                QTest::keyClick(f.memo1, Qt::Key_Delete);
                model.remove(offset, 1);
                QCOMPARE(f.memo1->selStart(), offset);
                break;
            }
            QCOMPARE(f.memo1->text(), model);
        }
    }
    // The hyphens are those of the words as they are now.
    MemoView fresh;
    fresh.setParagraphLook(Qt::AlignJustify, 0);
    fresh.setText(model);
    QCOMPARE(f.memo1->document()->toRawText(), fresh.document()->toRawText());
    QVERIFY(fresh.document()->toRawText().contains(QChar(0x00AD)));
    // Undo takes back the last key, and again brings it back.
    const QString last = model;
    f.memo1->undoLastChange();
    QVERIFY(f.memo1->text() != last);
    f.memo1->undoLastChange();
    QCOMPARE(f.memo1->text(), last);
    // Copy of the whole text, and Save.
    if (QGuiApplication::clipboard()) {
        f.memo1->selectAll();
        f.EditCopyItem->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString(model).replace("\r\n", "\n"));
    }
    QTest::keyClick(f.memo1, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(m_log.errors.isEmpty());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), model.toUtf8());
}

QTEST_MAIN(ReadingLookViewTest)
#include "tst_readinglookview.moc"
