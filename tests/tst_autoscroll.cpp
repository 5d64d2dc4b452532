// Auto-scroll on the real window: what reaches the screen tick by tick, and
// the engine's waits and page turns with a real text view. The ticks are run
// by calling AStimerTimer() directly; the timer itself never runs here.
#include "app/folxmain.h"
#include "autoscroll/intervaltimer.h"
#include "platform/codepages.h"
#include "support/opening.h"
#include "support/scripteddialogs.h"
#include "support/shownpicture.h"
#include "support/showwindow.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

namespace {

constexpr qsizetype PageSize = ReaderState::PageSize;

// A line of a DOS book: Cyrillic words between frame characters. Every ninth
// line is long enough to wrap.
QByteArray bookLine(int number) {
    QString line = QStringLiteral("║ %1 Глава, в которой ").arg(number, 4, 10, QLatin1Char('0'));
    for (int word = 0; word < number % 9; ++word)
        line += QStringLiteral("слово ");
    if (number % 9 == 8) line += QString(12, QChar(u'═')) + QStringLiteral(" и ещё слова");
    line += QStringLiteral(" ═╗");
    return encode(line, CodePage::Dos866) + "\r\n";
}

QByteArray bookLines(qsizetype size, int firstNumber = 0) {
    QByteArray bytes;
    for (int number = firstNumber; bytes.size() < size; ++number)
        bytes += bookLine(number);
    bytes.truncate(size);
    return bytes;
}

// What the screen shows of the text view, and the view drawn afresh.
QImage shownView(TForm1& form) {
    return shownPicture(*form.memo1->viewport());
}

QImage renderedView(TForm1& form) {
    return renderedPicture(*form.memo1->viewport());
}

// The first row of `after` that is not the row below it in `before`; -1 when
// `after` is `before` moved up by one pixel.
int firstRowNotMovedUp(const QImage& before, const QImage& after) {
    if (before.size() != after.size()) return 0;
    const auto rowBytes = size_t(after.width()) * 4;
    for (int y = 0; y + 1 < after.height(); ++y) {
        if (std::memcmp(after.constScanLine(y), before.constScanLine(y + 1), rowBytes) != 0)
            return y;
    }
    return -1;
}

// Counts the paints of the view made while its text was laid out at another
// width than the view's: frames drawn with the old wrap width.
class StaleWidthPaints : public QObject {
public:
    explicit StaleWidthPaints(MemoView& view)
        : m_view(view) {
        view.viewport()->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_view.wordWrap() &&
            m_view.document()->textWidth() != qreal(m_view.viewport()->width()))
            ++count;
        return false;
    }

private:
    MemoView& m_view;
};

struct CharacterFont {
    QString family;
    int pixelSize;
};

} // namespace

Q_DECLARE_METATYPE(CharacterFont)

class AutoScrollTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pictureMovesOnePixelPerTick_data();
    void pictureMovesOnePixelPerTick();
    void startAndStopKeepTheCounters();
    void statusTextsLeaveTheMoveCount_data();
    void statusTextsLeaveTheMoveCount();
    void endOfPageStopsMoving();
    void multiPageTurnsAfterTheEndWait();
    void lastPageStaysIdle();
    void shortPageIsTurnedAfterTheStartWait();
    void pageEndingInsideCrLf();
    void resizeCountsLinesAndRedrawsAligned();
    void fontChangeWhileScrolling_data();
    void fontChangeWhileScrolling();
    void resizeWhileScrolling();
    void notepadTextAtTheTypingLimit_data();
    void notepadTextAtTheTypingLimit();

private:
    void openBook(const QString& path);
    void setViewFont(const CharacterFont& font);
    void turnOn();
    void toLastLines(int linesBeforeEnd);
    void tickAndCheckEachFrame(int ticks);
    void tickUntilAtEnd();

    TForm1& form() { return *m_form; }
    MemoView& view() { return *m_form->memo1; }

    QTemporaryDir m_dir;
    QString m_bookPath; // three pages, the last one part-filled
    // Page 2 holds two lines, then spaces, which hang past the line's end
    // instead of wrapping.
    QString m_shortPagePath;
    QString m_splitCrLfPath; // page 1 ends with CR, page 2 starts with its LF
    ScriptedDialogs::Log m_log;
    std::unique_ptr<TForm1> m_form;
};

void AutoScrollTest::initTestCase() {
    // Where the caret is in sight (the end of a notepad text), a blink
    // between the look at the screen and the fresh rendering would tell
    // them apart whenever a tick takes long, as under the sanitizers. A
    // caret that does not blink is in both.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    auto write = [this](const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QString();
        return path;
    };
    m_bookPath = write("book.txt", bookLines(2 * PageSize + 3000));
    m_shortPagePath =
        write("short.txt", bookLines(PageSize) +
                               encode(u"Короткая страница\r\nиз двух строк\r\n", CodePage::Dos866)
                                   .leftJustified(PageSize, ' ') +
                               bookLines(2000, 500));
    m_splitCrLfPath =
        write("split.txt", bookLines(PageSize - 1) + "\r\n" + bookLines(PageSize, 700));
    QVERIFY(!m_bookPath.isEmpty() && !m_shortPagePath.isEmpty() && !m_splitCrLfPath.isEmpty());
}

void AutoScrollTest::init() {
    m_log = {};
    m_form = std::make_unique<TForm1>(QStringList(), m_dir.path(),
                                      std::make_unique<ScriptedDialogs>(&m_log));
    QVERIFY(showAndHandleCommandLine(*m_form));
    if (shownView(form()).isNull()) QSKIP("the platform's back buffer is not an image");
}

void AutoScrollTest::cleanup() {
    m_form.reset();
}

void AutoScrollTest::openBook(const QString& path) {
    TForm1& f = form();
    f.runCommand([&] {
        f.Readfile(requestIn(path, true, TextEncoding::Dos866));
        f.DetectFontHeight();
        f.RedrawMemo();
    });
    QVERIFY(m_log.errors.isEmpty());
    QVERIFY(f.document.isBook());
}

// As the font dialog's Apply does it.
void AutoScrollTest::setViewFont(const CharacterFont& characterFont) {
    QFont font(characterFont.family);
    font.setPixelSize(characterFont.pixelSize);
    view().setFont(font);
    form().DetectFontHeight();
    form().RedrawMemo();
}

// Auto-scroll switched on with a timer that never ticks by itself.
void AutoScrollTest::turnOn() {
    form().AStimer->setInterval(0);
    form().AutoScrollClick();
    QVERIFY(form().AStimer->isEnabled());
    // Its status text is drawn before anything moves.
    QCoreApplication::processEvents();
    // The caret stays out of sight, so that its blinking cannot change the
    // picture between two looks at the screen.
    view().setSelStart(view().textLength());
}

// Puts the last line `linesBeforeEnd` lines below the view's bottom line.
void AutoScrollTest::toLastLines(int linesBeforeEnd) {
    const qint32 lines = form().state.LinesPerScreen;
    view().verticalScrollBar()->setValue((view().scrollMax() - lines + 1 - linesBeforeEnd) *
                                         view().linePitch());
    form().RedrawMemo();
    QCOMPARE(view().scrollPos() + lines - 1, view().scrollMax() - linesBeforeEnd);
}

// Runs `ticks` ticks of a scrolling view and checks every picture that
// reaches the screen: it is the one before moved up by exactly one pixel,
// and it is what a fresh rendering at that position shows, so the uncovered
// row is drawn right and a realigned picture is the aligned one.
void AutoScrollTest::tickAndCheckEachFrame(int ticks) {
    TForm1& f = form();
    QImage before = shownView(f);
    QCOMPARE(before, renderedView(f));
    for (int tick = 1; tick <= ticks; ++tick) {
        const qint32 line = view().scrollPos();
        const qint32 pixel = f.state.ScrollPixel;
        const bool realigns = pixel + 1 >= f.state.LineHeight;

        f.AStimerTimer();
        const QImage after = shownView(f);

        const QByteArray where = "tick " + QByteArray::number(tick);
        QVERIFY2(f.state.ScrollPixel == (realigns ? 0 : pixel + 1), where);
        QVERIFY2(view().scrollPos() == line + (realigns ? 1 : 0), where);
        QVERIFY2(view().verticalScrollBar()->value() ==
                     view().scrollPos() * f.state.LineHeight + f.state.ScrollPixel,
                 where);
        const int row = firstRowNotMovedUp(before, after);
        QVERIFY2(row == -1, where + ": row " + QByteArray::number(row) + " did not move up");
        QVERIFY2(after == renderedView(f), where + ": the screen differs from a fresh rendering");
        before = after;
    }
}

// Ticks until the view reports its last line in sight.
void AutoScrollTest::tickUntilAtEnd() {
    TForm1& f = form();
    for (int guard = 0; view().scrollPos() + f.state.LinesPerScreen - 1 < view().scrollMax();
         ++guard) {
        QVERIFY(guard < 100000);
        f.AStimerTimer();
        QCoreApplication::processEvents();
    }
}

void AutoScrollTest::pictureMovesOnePixelPerTick_data() {
    QTest::addColumn<CharacterFont>("font");
    QTest::addColumn<bool>("wordWrap");
    const CharacterFont monospace{QStringLiteral("Courier New"), 13};
    const CharacterFont proportional{QStringLiteral("DejaVu Sans"), 13};
    QTest::newRow("monospace, word wrap") << monospace << true;
    QTest::newRow("monospace, no wrap") << monospace << false;
    QTest::newRow("proportional, word wrap") << proportional << true;
    QTest::newRow("proportional, no wrap") << proportional << false;
    // Its frame characters reach a pixel above their lines.
    QTest::newRow("proportional 12 px, word wrap")
        << CharacterFont{QStringLiteral("DejaVu Sans"), 12} << true;
    // No Cyrillic in it: the letters come from a fallback font.
    QTest::newRow("Latin-only font, word wrap")
        << CharacterFont{QStringLiteral("DejaVu Math TeX Gyre"), 13} << true;
}

void AutoScrollTest::pictureMovesOnePixelPerTick() {
    QFETCH(CharacterFont, font);
    QFETCH(bool, wordWrap);
    openBook(m_bookPath);
    view().setWordWrap(wordWrap);
    setViewFont(font);
    TForm1& f = form();
    QCOMPARE(f.state.LineHeight, view().linePitch());
    QCOMPARE(f.state.LinesPerScreen, view().viewport()->height() / f.state.LineHeight);
    turnOn();
    // Start a few lines down, away from the start of the page.
    view().verticalScrollBar()->setValue(5 * f.state.LineHeight);
    f.RedrawMemo();

    // Three lines: two realigns and the moves in between.
    tickAndCheckEachFrame(3 * f.state.LineHeight);
    QCOMPARE(view().scrollPos(), 8);
    QCOMPARE(f.state.ScrollPixel, 0);
}

void AutoScrollTest::startAndStopKeepTheCounters() {
    openBook(m_bookPath);
    TForm1& f = form();
    turnOn();
    QVERIFY(f.Scroll->isChecked());
    QVERIFY(view().doubleBuffered());
    QCOMPARE(f.StatusBar1->panelText(2), QStringLiteral("Скроллинг включен"));
    for (int tick = 0; tick < 5; ++tick)
        f.AStimerTimer();
    QCOMPARE(f.state.ScrollPixel, 5);

    f.AutoScrollClick();
    QVERIFY(!f.AStimer->isEnabled());
    QVERIFY(!f.Scroll->isChecked());
    QVERIFY(!view().doubleBuffered());
    QCOMPARE(f.StatusBar1->panelText(2), QString());
    // Stopped mid-line the picture stays moved; starting again goes on from there.
    QCOMPARE(f.state.ScrollPixel, 5);
    QCOMPARE(view().verticalScrollBar()->value(), 5);
}

void AutoScrollTest::statusTextsLeaveTheMoveCount_data() {
    QTest::addColumn<bool>("readout");
    QTest::newRow("remaining-time readout written every tick") << true;
    QTest::newRow("stopped and started again mid-line") << false;
}

// While the picture stands moved inside a line, texts are written into the
// status bar; drawing them must leave ScrollPixel equal to the pixels the
// picture has moved, or the next realign makes the picture jump back.
void AutoScrollTest::statusTextsLeaveTheMoveCount() {
    QFETCH(bool, readout);
    openBook(m_bookPath);
    TForm1& f = form();
    f.RemainTimeShow->setChecked(readout);
    turnOn();
    for (int tick = 0; tick < 5; ++tick)
        f.AStimerTimer();
    if (!readout) {
        f.AutoScrollClick();
        f.AutoScrollClick();
    }
    QCOMPARE(f.state.ScrollPixel, 5);
    shownView(f);
    const int moved = view().verticalScrollBar()->value() - view().scrollPos() * view().linePitch();
    QCOMPARE(moved, 5);
    QCOMPARE(f.state.ScrollPixel, moved);
}

void AutoScrollTest::endOfPageStopsMoving() {
    openBook(m_bookPath);
    TForm1& f = form();
    turnOn();
    toLastLines(1);
    tickAndCheckEachFrame(f.state.LineHeight);
    const QImage atEnd = shownView(f);
    const int value = view().verticalScrollBar()->value();

    // Multi-page scrolling is off: the ticks go on and change nothing.
    for (int tick = 0; tick < 3 * f.state.LinesPerScreen * f.state.LineHeight; ++tick)
        f.AStimerTimer();
    QCOMPARE(shownView(f), atEnd);
    QCOMPARE(view().verticalScrollBar()->value(), value);
    QCOMPARE(f.state.ScrollPixel, 0);
    QCOMPARE(f.document.page(), 1);
    QVERIFY(f.AStimer->isEnabled());
}

void AutoScrollTest::multiPageTurnsAfterTheEndWait() {
    openBook(m_bookPath);
    TForm1& f = form();
    f.multipageScrollClick();
    QVERIFY(f.multipageScroll->isChecked());
    turnOn();
    toLastLines(1);
    tickAndCheckEachFrame(f.state.LineHeight);
    const qint32 screenful = f.state.LinesPerScreen * f.state.LineHeight;
    QCOMPARE(f.state.EndPause, screenful);

    struct RightKeys : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Right)
                ++count;
            return false;
        }
    } rightKeys;
    view().installEventFilter(&rightKeys);

    const QImage atEnd = shownView(f);
    for (int tick = 0; tick < screenful; ++tick)
        f.AStimerTimer();
    QCOMPARE(f.state.EndPause, 0);
    QCOMPARE(f.document.page(), 1);
    QCOMPARE(shownView(f), atEnd);
    QCOMPARE(rightKeys.count, 0);

    f.AStimerTimer(); // the turn
    QCOMPARE(rightKeys.count, 1);
    QCOMPARE(f.document.page(), 2);
    QCOMPARE(f.state.StartPause, screenful / 2);
    QCOMPARE(f.state.ScrollPixel, 0);
    QCOMPARE(view().scrollPos(), 0);
    QVERIFY(view().text().startsWith(
        decode(bookLines(2 * PageSize).mid(PageSize, 100), CodePage::Dos866)));
    const QImage turned = shownView(f);
    QCOMPARE(turned, renderedView(f));

    // Half a screenful of ticks at the top of the new page, then on.
    for (int tick = 0; tick < screenful / 2; ++tick)
        f.AStimerTimer();
    QCOMPARE(shownView(f), turned);
    QCOMPARE(f.state.StartPause, 0);
    view().setSelStart(view().textLength());
    tickAndCheckEachFrame(f.state.LineHeight + 1);
    QCOMPARE(view().scrollPos(), 1);
}

void AutoScrollTest::lastPageStaysIdle() {
    openBook(m_bookPath);
    TForm1& f = form();
    f.multipageScrollClick();
    turnOn();
    f.runCommand([&] {
        f.Readpage(f.document.pageCount());
        f.RedrawMemo();
    });
    view().setSelStart(view().textLength());
    tickUntilAtEnd();
    QCOMPARE(f.state.EndPause, f.state.LinesPerScreen * f.state.LineHeight);
    const QString page = view().text();
    const QImage atEnd = shownView(f);
    const int ticks = 2 * f.state.EndPause + 10;
    for (int tick = 0; tick < ticks; ++tick)
        f.AStimerTimer();
    QCOMPARE(f.state.EndPause, 0);
    QCOMPARE(f.document.page(), f.document.pageCount());
    QCOMPARE(view().text(), page);
    QCOMPARE(shownView(f), atEnd);
}

void AutoScrollTest::shortPageIsTurnedAfterTheStartWait() {
    openBook(m_shortPagePath);
    TForm1& f = form();
    QCOMPARE(f.document.pageCount(), 3);
    f.multipageScrollClick();
    turnOn();
    toLastLines(0);
    const qint32 screenful = f.state.LinesPerScreen * f.state.LineHeight;
    f.state.EndPause = 0;
    f.AStimerTimer();
    QCOMPARE(f.document.page(), 2);

    // The whole page fits: at the end from the first tick, and the end wait
    // the turn left at 0 is not armed again.
    QVERIFY(view().scrollMax() < f.state.LinesPerScreen);
    QCOMPARE(view().scrollPos(), 0);
    const QImage shortPage = shownView(f);
    for (int tick = 0; tick < screenful / 2; ++tick)
        f.AStimerTimer();
    QCOMPARE(f.document.page(), 2);
    QCOMPARE(f.state.EndPause, 0);
    QCOMPARE(shownView(f), shortPage);
    f.AStimerTimer();
    QCOMPARE(f.document.page(), 3);
}

void AutoScrollTest::pageEndingInsideCrLf() {
    openBook(m_splitCrLfPath);
    TForm1& f = form();
    // The page's last byte is the CR: the view shows an empty line after it.
    QVERIFY(view().text().endsWith(u'\r'));
    f.multipageScrollClick();
    turnOn();
    toLastLines(0);
    f.state.EndPause = 0;
    f.AStimerTimer();
    QCOMPARE(f.document.page(), 2);
    // The next page starts with the pair's LF: an empty first line.
    QVERIFY(view().text().startsWith(u'\n'));
    QCOMPARE(view().scrollPos(), 0);
    QCOMPARE(shownView(f), renderedView(f));

    f.state.StartPause = 0;
    view().setSelStart(view().textLength());
    tickAndCheckEachFrame(f.state.LineHeight + 2);
    QCOMPARE(view().scrollPos(), 1);
}

void AutoScrollTest::resizeCountsLinesAndRedrawsAligned() {
    openBook(m_bookPath);
    TForm1& f = form();
    turnOn();
    for (int tick = 0; tick < 4; ++tick)
        f.AStimerTimer();
    const qint32 linesBefore = f.state.LinesPerScreen;

    f.resize(f.width(), f.height() + 5 * f.state.LineHeight + 3);
    QCoreApplication::processEvents();
    QVERIFY(f.state.LinesPerScreen >= linesBefore + 5);
    QCOMPARE(view().viewport()->height(), f.state.LinesPerScreen * f.state.LineHeight);
    QCOMPARE(f.state.ScrollPixel, 0);
    QCOMPARE(view().verticalScrollBar()->value() % f.state.LineHeight, 0);
    QCOMPARE(shownView(f), renderedView(f));
}

void AutoScrollTest::fontChangeWhileScrolling_data() {
    QTest::addColumn<CharacterFont>("font");
    QTest::addColumn<int>("movedBefore");
    QTest::newRow("taller lines") << CharacterFont{QStringLiteral("DejaVu Sans"), 17} << 7;
    QTest::newRow("lower lines") << CharacterFont{QStringLiteral("Courier New"), 10} << 4;
    QTest::newRow("lower lines than the moves made")
        << CharacterFont{QStringLiteral("Courier New"), 10} << 13;
}

// Font1Click measures the new font and leaves the pixel count as it was.
void AutoScrollTest::fontChangeWhileScrolling() {
    QFETCH(CharacterFont, font);
    QFETCH(int, movedBefore);
    openBook(m_bookPath);
    TForm1& f = form();
    turnOn();
    view().verticalScrollBar()->setValue(10 * f.state.LineHeight);
    f.RedrawMemo();
    for (int tick = 0; tick < movedBefore; ++tick)
        f.AStimerTimer();

    QFont changed(font.family);
    changed.setPixelSize(font.pixelSize);
    view().setFont(changed);
    f.DetectFontHeight();
    QCOMPARE(f.state.LineHeight, view().linePitch());
    QCOMPARE(view().viewport()->height() % f.state.LineHeight, 0);
    // A count past the new line's height realigns on the next tick.
    if (f.state.ScrollPixel + 1 >= f.state.LineHeight) f.AStimerTimer();
    view().setSelStart(view().textLength());
    tickAndCheckEachFrame(2 * f.state.LineHeight);
}

void AutoScrollTest::resizeWhileScrolling() {
    openBook(m_bookPath);
    TForm1& f = form();
    turnOn();
    for (int tick = 0; tick < 3 * f.state.LineHeight + 6; ++tick)
        f.AStimerTimer();
    QVERIFY(view().wordWrap());
    // The engine redraws once the view has laid its text out anew, never
    // before with the old width.
    const StaleWidthPaints stale(view());

    f.resize(f.width() - 50, f.height() - 2 * f.state.LineHeight);
    QCoreApplication::processEvents();
    QCOMPARE(f.state.ScrollPixel, 0);
    tickAndCheckEachFrame(2 * f.state.LineHeight);
    f.resize(f.width() + 80, f.height() + 7);
    QCoreApplication::processEvents();
    tickAndCheckEachFrame(2 * f.state.LineHeight);
    QCOMPARE(stale.count, 0);
}

void AutoScrollTest::notepadTextAtTheTypingLimit_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("65535 lone LFs") << QByteArray(65535, '\n');
    QByteArray lines;
    for (int number = 0; lines.size() < 65535; ++number)
        lines += bookLine(number).chopped(2) + "\n";
    QTest::newRow("Unix text of 65535 bytes") << lines.left(65535);
}

// A notepad text as long as the view's typing limit, its lone line breaks
// kept, scrolls to its last line like any other, and a book opened after it
// turns its pages as usual.
void AutoScrollTest::notepadTextAtTheTypingLimit() {
    QFETCH(QByteArray, bytes);
    TForm1& f = form();
    const QString path = m_dir.filePath("grown.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    f.runCommand([&] {
        f.Readfile(requestIn(path, false, TextEncoding::Win1251));
        f.DetectFontHeight();
        f.RedrawMemo();
    });
    QVERIFY(m_log.errors.isEmpty());
    QVERIFY(!f.document.isBook());
    QCOMPARE(view().textLength(), bytes.size());
    QCOMPARE(view().document()->blockCount(), bytes.count('\n') + 1);

    f.multipageScrollClick();
    turnOn();
    toLastLines(1);
    tickAndCheckEachFrame(f.state.LineHeight);
    const QImage atEnd = shownView(f);
    for (int tick = 0; tick < f.state.LinesPerScreen * f.state.LineHeight + 10; ++tick)
        f.AStimerTimer();
    QCOMPARE(f.document.page(), 1);
    QCOMPARE(shownView(f), atEnd);

    openBook(m_bookPath);
    view().sendKeyDown(Qt::Key_Right);
    QCOMPARE(f.document.page(), 2);
    QCOMPARE(view().scrollPos(), 0);
    QVERIFY(view().text().startsWith(
        decode(bookLines(2 * PageSize).mid(PageSize, 100), CodePage::Dos866)));
    QCOMPARE(shownView(f), renderedView(f));
}

QTEST_MAIN(AutoScrollTest)
#include "tst_autoscroll.moc"
