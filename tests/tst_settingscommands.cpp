// Stored settings as the reader meets them: "Сохранить настройки" from the
// Сервис menu, the look coming back at the next start, the go-to controls of
// the bookmark following the store, every failure of a read with what stays
// applied, and damaged or unusable stores that bring a message or a clear
// error and are never overwritten. Each window uses a store of its own in a
// temporary folder.
#include "app/folxmain.h"
#include "autoscroll/intervaltimer.h"
#include "platform/colors.h"
#include "platform/nativepath.h"
#include "settings/storedsettings.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "support/viewfont.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Header = "Windows Registry Editor Version 5.00\n\n";
const QByteArray OptionsSection = "[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\Options]\n";
const QByteArray BookmarkSection =
    "[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\bookmarks\\1]\n\"page\"=dword:00000002\n\n";

// Settings that differ from the window's layout in every value: a light
// background, dark blue bold text of 16 pixels at 96 dots per inch, both
// bars hidden, every switch the other way round, a speed of 50 ms.
QByteArray otherLook(const QByteArray& leaveOut = {}) {
    QByteArray lines = "\"BGColor\"=dword:00f0f0f0\n"
                       "\"FontColor\"=dword:00800000\n"
                       "\"Font\"=\"Liberation Mono\"\n"
                       "\"FontSize\"=dword:0000000c\n"
                       "\"FontStyleBold\"=dword:00000001\n"
                       "\"FontStyleItalic\"=dword:00000000\n"
                       "\"FontStyleBoldItalic\"=dword:00000000\n"
                       "\"ToolBar\"=dword:00000000\n"
                       "\"statusbar\"=dword:00000000\n"
                       "\"Wordwrap\"=dword:00000000\n"
                       "\"ShowHints\"=dword:00000000\n"
                       "\"ShowTime\"=dword:00000001\n"
                       "\"MultiPageScroll\"=dword:00000001\n"
                       "\"ScrollSpeed\"=dword:00000032\n"
                       "\"WindowState\"=dword:00000001\n";
    if (!leaveOut.isEmpty()) {
        const qsizetype start = lines.indexOf("\"" + leaveOut + "\"=");
        lines.remove(start, lines.indexOf('\n', start) - start + 1);
    }
    return Header + OptionsSection + lines;
}

QFont pixelFont(const QString& family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

class SettingsCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lookComesBackAtTheNextStart_data();
    void lookComesBackAtTheNextStart();
    void storedLookIsAppliedOverTheLoadedDocument();
    void failedLoadStillGetsTheStoredLook();
    void newTextGetsTheStoredLookAgain_data();
    void newTextGetsTheStoredLookAgain();
    void missingValuesAndSwitches_data();
    void missingValuesAndSwitches();
    void failedReadKeepsWhatWasAppliedBeforeIt_data();
    void failedReadKeepsWhatWasAppliedBeforeIt();
    void goToControlsFollowTheStoredBookmark_data();
    void goToControlsFollowTheStoredBookmark();
    void storedFontSizesAreBounded_data();
    void storedFontSizesAreBounded();
    void damagedStoresGiveAMessageOrAnErrorAndStayWhole_data();
    void damagedStoresGiveAMessageOrAnErrorAndStayWhole();
    void storeThatCannotBeWritten();
    void storeLockedByAnotherCopy();

private:
    TForm1& start(const QStringList& arguments = {});
    QString storePath() const { return m_dir.filePath("config/folivex/registry.reg"); }
    void writeStore(const QByteArray& bytes) {
        writeFixture(m_dir, "config/folivex/registry.reg", bytes);
    }

    QTemporaryDir m_dir;
    ScriptedDialogs::Log m_log;
    QQueue<std::function<bool(FontDialog&)>> m_fontAnswers;
    QQueue<std::function<bool(ColorDialog&)>> m_colorAnswers;
    std::vector<std::unique_ptr<TForm1>> m_forms;
};

void SettingsCommandsTest::initTestCase() {
    // Run by hand, too, the test never reaches the user's own folders.
    static QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(".local/share")));
}

void SettingsCommandsTest::init() {
    m_log = {};
    m_fontAnswers.clear();
    m_colorAnswers.clear();
    m_dir.remove();
    m_dir = QTemporaryDir();
    QVERIFY(m_dir.isValid());
}

void SettingsCommandsTest::cleanup() {
    m_forms.clear();
    ::chmod(QFile::encodeName(storePath()).constData(), 0600);
}

TForm1& SettingsCommandsTest::start(const QStringList& arguments) {
    auto dialogs = std::make_unique<ScriptedDialogs>(&m_log);
    dialogs->fontAnswers = &m_fontAnswers;
    dialogs->colorAnswers = &m_colorAnswers;
    m_forms.push_back(std::make_unique<TForm1>(arguments, m_dir.path(), std::move(dialogs)));
    TForm1& form = *m_forms.back();
    form.setStorePath(storePath());
    if (!showAndHandleCommandLine(form)) qFatal("the window never got past its first paint");
    return form;
}

void SettingsCommandsTest::lookComesBackAtTheNextStart_data() {
    QTest::addColumn<QFont>("font");     // chosen in the font dialog
    QTest::addColumn<QFont>("restored"); // what the next start shows
    QTest::addColumn<bool>("otherSwitches");
    QTest::addColumn<int>("windowState");

    const QFont layout = pixelFont("Courier New", 13);
    // The view's own 13-pixel font is stored as 10 points and comes back in
    // pixels, the same font.
    QTest::newRow("the layout's look") << layout << layout << false << int(Qt::WindowNoState);
    QFont bold("Liberation Mono", 14);
    bold.setBold(true);
    QFont boldPixels = pixelFont("Liberation Mono", 19);
    boldPixels.setBold(true);
    QTest::newRow("bold, every switch turned, maximised")
        << bold << boldPixels << true << int(Qt::WindowMaximized);
    QFont italic("DejaVu Sans", 11);
    italic.setItalic(true);
    QFont italicPixels = pixelFont("DejaVu Sans", 15);
    italicPixels.setItalic(true);
    QTest::newRow("italic") << italic << italicPixels << false << int(Qt::WindowNoState);
    QFont boldItalic = italic;
    boldItalic.setBold(true);
    QFont boldItalicPixels = italicPixels;
    boldItalicPixels.setBold(true);
    QTest::newRow("bold italic") << boldItalic << boldItalicPixels << true
                                 << int(Qt::WindowNoState);
    // No flag is stored for an underlined style: the next start keeps the
    // style it has.
    QFont underlined("DejaVu Sans", 11);
    underlined.setBold(true);
    underlined.setUnderline(true);
    QTest::newRow("underlined") << underlined << pixelFont("DejaVu Sans", 15) << false
                                << int(Qt::WindowNoState);
}

void SettingsCommandsTest::lookComesBackAtTheNextStart() {
    QFETCH(QFont, font);
    QFETCH(QFont, restored);
    QFETCH(bool, otherSwitches);
    QFETCH(int, windowState);

    TForm1& first = start();
    QCOMPARE(first.memo1->logicalDpiY(), 96); // the pixel sizes above count on it
    m_fontAnswers.enqueue([&font](FontDialog& dialog) {
        dialog.font = font;
        return true;
    });
    QTest::keyClick(&first, Qt::Key_F3);
    m_colorAnswers.enqueue([](ColorDialog& dialog) {
        dialog.color = QColor(240, 240, 240);
        return true;
    });
    first.BGcolorButton->click();
    m_colorAnswers.enqueue([](ColorDialog& dialog) {
        dialog.color = QColor(0, 0, 128);
        return true;
    });
    QTest::keyClick(&first, Qt::Key_F5);
    if (otherSwitches) {
        for (QAction* item : {first.ToolShow, first.StatusShow, first.hints1, first.Wordwrap1,
                              first.RemainTimeShow, first.multipageScroll})
            item->trigger();
        first.AStimer->setInterval(50); // the scroll-speed dialog's own tests drive it
    }
    first.setWindowState(Qt::WindowState(windowState));
    first.SaveSetting1->trigger();
    QCOMPARE(first.StatusBar1->panelText(2), "Установки сохранены");

    TForm1& next = start();
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join('\n')));
    QCOMPARE(next.StatusBar1->panelText(2), "Установки прочтены");
    QCOMPARE(next.memo1->font(), restored);
    QCOMPARE(next.memo1->colorValue(), storedColor(240, 240, 240));
    QCOMPARE(next.memo1->fontColorValue(), storedColor(0, 0, 128));
    QCOMPARE(next.document.format().read(), first.document.format().read());
    QCOMPARE(next.CoolBar1->isHidden(), otherSwitches);
    QCOMPARE(next.ToolShow->isChecked(), !otherSwitches);
    QCOMPARE(next.StatusBar1->isHidden(), otherSwitches);
    QCOMPARE(next.StatusShow->isChecked(), !otherSwitches);
    QCOMPARE(next.hints1->isChecked(), !otherSwitches);
    QCOMPARE(next.Wordwrap1->isChecked(), !otherSwitches);
    QCOMPARE(next.memo1->wordWrap(), !otherSwitches);
    QCOMPARE(next.RemainTimeShow->isChecked(), otherSwitches);
    QCOMPARE(next.multipageScroll->isChecked(), otherSwitches);
    QCOMPARE(next.AStimer->interval(), otherSwitches ? 50u : 100u);
    QCOMPARE(next.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized),
             Qt::WindowStates(windowState));
    // The auto-scroll measurements follow the font read.
    QCOMPARE(next.state.LineHeight, next.memo1->linePitch());
    QCOMPARE(next.state.LinesPerScreen, next.memo1->viewport()->height() / next.memo1->linePitch());

    // Stored again from that start, the store stays the same.
    const QByteArray stored = readBytes(storePath());
    next.SaveSetting1->trigger();
    QCOMPARE(readBytes(storePath()), stored);
}

void SettingsCommandsTest::storedLookIsAppliedOverTheLoadedDocument() {
    writeStore(otherLook());
    const QString book = writeFixture(m_dir, "book.nfo", "\xae\xad\xa5\xae DOS text\r\n");
    TForm1& f = start({book});
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join('\n')));
    QCOMPARE(f.StatusBar1->panelText(0), "КНИГА стр[1/1]");
    QCOMPARE(f.StatusBar1->panelText(1), "DOS");
    QCOMPARE(f.StatusBar1->panelText(2), "Установки прочтены");
    // The DOS text stays DOS text with the new font.
    QCOMPARE(f.memo1->text(), QStringLiteral("онео DOS text\r\n"));
    QCOMPARE(f.document.format().read().encoding, TextEncoding::Dos866);
    QCOMPARE(f.memo1->font().family(), "Liberation Mono");
    QCOMPARE(f.memo1->colorValue(), storedColor(240, 240, 240));
    QVERIFY(!f.memo1->wordWrap());
}

void SettingsCommandsTest::failedLoadStillGetsTheStoredLook() {
    writeStore(otherLook());
    TForm1& f = start({m_dir.filePath("missing.txt")});
    // The load's box first; then the untitled text of a start without a
    // document, in the stored look.
    QCOMPARE(m_log.errors, QStringList{"File not found"});
    QCOMPARE(f.document.path(), QStringLiteral("безымянный.txt"));
    QCOMPARE(f.StatusBar1->panelText(0), "БЛОКНОТ");
    QCOMPARE(f.StatusBar1->panelText(2), "Установки прочтены");
    QCOMPARE(f.memo1->colorValue(), storedColor(240, 240, 240));
    QVERIFY(f.RemainTimeShow->isChecked());
}

void SettingsCommandsTest::newTextGetsTheStoredLookAgain_data() {
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QString>("report");

    QTest::newRow("a whole store") << otherLook() << QStringList() << "Установки прочтены";
    // A failed read writes no report: the start's one stays.
    QTest::newRow("a value missing")
        << otherLook("Wordwrap") << QStringList{"Failed to get data for 'Wordwrap'"}
        << "Установки не прочтены";
}

void SettingsCommandsTest::newTextGetsTheStoredLookAgain() {
    QFETCH(QByteArray, store);
    QFETCH(QStringList, errors);
    QFETCH(QString, report);
    const QString book = writeFixture(m_dir, "book.nfo", "\xae\xad\xa5\xae DOS text\r\n");
    TForm1& f = start({book});
    QCOMPARE(f.StatusBar1->panelText(2), "Установки не прочтены");
    writeStore(store);

    QTest::keyClick(f.memo1, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(m_log.errors, errors);
    QCOMPARE(f.StatusBar1->panelText(2), report);
    QCOMPARE(f.memo1->colorValue(), storedColor(240, 240, 240));
    // Whether the settings read or not, the result is the empty notepad.
    QCOMPARE(f.document.path(), QStringLiteral("безымянный.txt"));
    QCOMPARE(f.StatusBar1->panelText(0), "БЛОКНОТ");
    QCOMPARE(f.StatusBar1->panelText(1), "WIN");
    QVERIFY(!f.memo1->isReadOnly());
    QCOMPARE(f.memo1->text(), QString());
}

void SettingsCommandsTest::missingValuesAndSwitches_data() {
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<bool>("showTime");
    QTest::addColumn<unsigned>("interval");
    QTest::addColumn<int>("windowState");

    // The four values read only when present keep the window's state.
    QByteArray fourMissing = otherLook();
    for (const char* name : {"ShowTime", "MultiPageScroll", "ScrollSpeed", "WindowState"}) {
        const qsizetype at = fourMissing.indexOf(QByteArray("\"") + name);
        fourMissing.remove(at, fourMissing.indexOf('\n', at) - at + 1);
    }
    QTest::newRow("the four optional values missing")
        << fourMissing << false << false << 100u << int(Qt::WindowNoState);
    // A switch equal to its mark is left; one that differs runs its command
    // once, which leaves it the other way round.
    QByteArray sameWrap = otherLook();
    sameWrap.replace("\"Wordwrap\"=dword:00000000", "\"Wordwrap\"=dword:00000001");
    QTest::newRow("word wrap as it is")
        << sameWrap << true << true << 50u << int(Qt::WindowNoState);
    QByteArray maximised = otherLook();
    maximised.replace("\"WindowState\"=dword:00000001", "\"WindowState\"=dword:00000003");
    QTest::newRow("maximised") << maximised << false << true << 50u << int(Qt::WindowMaximized);
    QByteArray unknownState = maximised;
    unknownState.replace("\"WindowState\"=dword:00000003", "\"WindowState\"=dword:00000005");
    QTest::newRow("window state 5 is ignored")
        << unknownState << false << true << 50u << int(Qt::WindowNoState);
    QByteArray zeroSpeed = otherLook();
    zeroSpeed.replace("\"ScrollSpeed\"=dword:00000032", "\"ScrollSpeed\"=dword:00000000");
    // The timer then gives no ticks at all (autoscroll/intervaltimer.h).
    QTest::newRow("speed 0") << zeroSpeed << false << true << 0u << int(Qt::WindowNoState);
}

void SettingsCommandsTest::missingValuesAndSwitches() {
    QFETCH(QByteArray, store);
    QFETCH(bool, wordWrap);
    QFETCH(bool, showTime);
    QFETCH(unsigned, interval);
    QFETCH(int, windowState);
    writeStore(store);
    TForm1& f = start();
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join('\n')));
    QCOMPARE(f.StatusBar1->panelText(2), "Установки прочтены");
    QCOMPARE(f.Wordwrap1->isChecked(), wordWrap);
    QCOMPARE(f.memo1->wordWrap(), wordWrap);
    QCOMPARE(f.RemainTimeShow->isChecked(), showTime);
    QCOMPARE(f.multipageScroll->isChecked(), showTime);
    QCOMPARE(f.AStimer->interval(), interval);
    QCOMPARE(f.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized),
             Qt::WindowStates(windowState));
}

void SettingsCommandsTest::failedReadKeepsWhatWasAppliedBeforeIt_data() {
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("barsApplied");

    QTest::newRow("Wordwrap missing")
        << otherLook("Wordwrap") << "Failed to get data for 'Wordwrap'" << true;
    QTest::newRow("ShowHints missing")
        << otherLook("ShowHints") << "Failed to get data for 'ShowHints'" << true;
    QByteArray textSize = otherLook();
    textSize.replace("\"FontSize\"=dword:0000000c", "\"FontSize\"=\"12\"");
    QTest::newRow("font size of the text type")
        << textSize << "Invalid data type for 'FontSize'" << false;
    QByteArray negative = otherLook();
    negative.replace("\"ScrollSpeed\"=dword:00000032", "\"ScrollSpeed\"=dword:fffffff6");
    QTest::newRow("negative scroll speed") << negative << "Range check error" << true;
}

void SettingsCommandsTest::failedReadKeepsWhatWasAppliedBeforeIt() {
    QFETCH(QByteArray, store);
    QFETCH(QString, error);
    QFETCH(bool, barsApplied);
    writeStore(store + "\n" + BookmarkSection);
    TForm1& f = start();

    QCOMPARE(m_log.errors, QStringList{error});
    QCOMPARE(f.StatusBar1->panelText(2), QString()); // not "Установки прочтены"
    // Applied before the failing value.
    QCOMPARE(f.memo1->colorValue(), storedColor(240, 240, 240));
    QCOMPARE(f.memo1->font().family(), "Liberation Mono");
    QCOMPARE(f.CoolBar1->isHidden(), barsApplied);
    QCOMPARE(f.ToolShow->isChecked(), !barsApplied);
    QCOMPARE(f.AStimer->interval(), 100u);
    // Still tested and still measured, and the untitled text is there to
    // type in.
    QVERIFY(f.rdBookmarkButton->isEnabled() && f.GoToBookmark1->isEnabled());
    QCOMPARE(f.state.LineHeight, f.memo1->linePitch());
    QCOMPARE(f.StatusBar1->panelText(0), "БЛОКНОТ");
    QCOMPARE(f.document.path(), QStringLiteral("безымянный.txt"));
    QVERIFY(!f.memo1->isReadOnly());
    QCOMPARE(readBytes(storePath()), store + "\n" + BookmarkSection);
}

void SettingsCommandsTest::goToControlsFollowTheStoredBookmark_data() {
    QTest::addColumn<QByteArray>("store"); // empty: no store file at all
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("panel");

    QTest::newRow("no store") << QByteArray() << false << "Установки не прочтены";
    QTest::newRow("settings without a bookmark") << otherLook() << false << "Установки прочтены";
    // Key names compare without regard to case: "bookmarks\1" makes
    // "Bookmarks" exist.
    QTest::newRow("a bookmark and no settings")
        << Header + BookmarkSection << true << "Установки не прочтены";
    QTest::newRow("a bookmark and settings")
        << otherLook() + "\n" + BookmarkSection << true << "Установки прочтены";
}

void SettingsCommandsTest::goToControlsFollowTheStoredBookmark() {
    QFETCH(QByteArray, store);
    QFETCH(bool, enabled);
    QFETCH(QString, panel);
    if (!store.isEmpty()) writeStore(store);
    TForm1& f = start();
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join('\n')));
    QCOMPARE(f.rdBookmarkButton->isEnabled(), enabled);
    QCOMPARE(f.GoToBookmark1->isEnabled(), enabled);
    QCOMPARE(f.StatusBar1->panelText(2), panel);
    // F7 follows its item.
    QCOMPARE(f.GoToBookmark1->shortcut(), QKeySequence(Qt::Key_F7));
}

void SettingsCommandsTest::storedFontSizesAreBounded_data() {
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<int>("pixels");
    QTest::newRow("0 keeps the size") << QByteArray("00000000") << 13;
    QTest::newRow("negative keeps the size") << QByteArray("fffffff4") << 13;
    // Taken as 300 points, 400 pixels at 96 dots per inch, and then as the
    // largest size the view lays out (-1).
    QTest::newRow("100000 is taken as the largest size") << QByteArray("000186a0") << -1;
}

void SettingsCommandsTest::storedFontSizesAreBounded() {
    QFETCH(QByteArray, size);
    QFETCH(int, pixels);
    QByteArray store = otherLook();
    store.replace("\"FontSize\"=dword:0000000c", "\"FontSize\"=dword:" + size);
    writeStore(store);
    TForm1& f = start();
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join('\n')));
    if (pixels > 0)
        QCOMPARE(f.memo1->font().pixelSize(), pixels);
    else
        QVERIFY(isLargestPixelSizeTheViewTakes(f.memo1->font()));
    QCOMPARE(f.state.LineHeight, f.memo1->linePitch());
    QVERIFY(f.state.LinesPerScreen >= 0);
    // The window goes on: a page key and a repaint of the text.
    QTest::keyClick(f.memo1, Qt::Key_PageDown);
    f.memo1->viewport()->repaint();
}

void SettingsCommandsTest::damagedStoresGiveAMessageOrAnErrorAndStayWhole_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("folder");   // a folder where the store's file should be
    QTest::addColumn<QString>("error"); // at start-up; "@" is the store's path
    QTest::addColumn<QString>("panel"); // status panel 2 after start-up
    QTest::addColumn<bool>("saveWorks"); // "Сохранить настройки" then stores the look
    QTest::addColumn<QByteArray>("kept"); // what stays of the old file beside it

    QTest::newRow("empty file") << QByteArray() << false << QString() << "Установки не прочтены"
                                << true << QByteArray();
    QTest::newRow("truncated in the middle of a line")
        << Header + OptionsSection + "\"BGColor\"=dword:00f0f0f0\n\"Font\"=\"Couri" << false
        << "Ошибка в файле настроек @, строка 5"
        << "Установки не прочтены" << false << QByteArray();
    QTest::newRow("binary") << QByteArray("\x7f"
                                          "ELF\x02\x01\x01\0\0\0\xff\xfe",
                                          12)
                            << false << "Ошибка в файле настроек @, строка 1"
                            << "Установки не прочтены" << false << QByteArray();
    QTest::newRow("a value of the wrong type")
        << otherLook().replace("\"BGColor\"=dword:00f0f0f0", "\"BGColor\"=\"white\"") << false
        << "Invalid data type for 'BGColor'" << QString() << true << QByteArray();
    // Read as an import reads it: the later value wins.
    QTest::newRow("duplicate keys and values")
        << otherLook() + "\n" + OptionsSection + "\"ScrollSpeed\"=dword:00000064\n" +
               "\"ScrollSpeed\"=dword:0000004b\n"
        << false << QString() << "Установки прочтены" << true << QByteArray();
    QByteArray deep = Header + "[HKEY_LOCAL_MACHINE";
    for (int level = 0; level < 10000; ++level)
        deep += "\\k";
    deep += "]\n\"v\"=dword:00000001\n";
    QTest::newRow("a key path 10,000 levels deep")
        << deep << false << QString() << "Установки не прочтены" << true
        << QByteArray("\\k\\k]\n\"v\"=dword:00000001\n");
    // 50 MB in another program's value: read whole, kept whole.
    QTest::newRow("50 MB") << Header + "[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"big\"=\"" +
                                  QByteArray(50'000'000, 'x') + "\"\n\n" +
                                  otherLook().mid(Header.size())
                           << false << QString() << "Установки прочтены" << true
                           << "\"big\"=\"" + QByteArray(50'000'000, 'x') + "\"\n";
    QTest::newRow("a folder") << QByteArray() << true << "Не удаётся прочесть файл настроек @"
                              << "Установки не прочтены" << false << QByteArray();
}

void SettingsCommandsTest::damagedStoresGiveAMessageOrAnErrorAndStayWhole() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, folder);
    QFETCH(QString, error);
    QFETCH(QString, panel);
    QFETCH(bool, saveWorks);
    QFETCH(QByteArray, kept);
    if (folder)
        QVERIFY(QDir().mkpath(storePath()));
    else
        writeStore(bytes);
    error.replace('@', storePath());

    TForm1& f = start();
    QCOMPARE(m_log.errors, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(f.StatusBar1->panelText(2), panel);
    // Whatever the store, the window is the untitled text to type in.
    QCOMPARE(f.StatusBar1->panelText(0), "БЛОКНОТ");
    QVERIFY(!f.memo1->isReadOnly());

    m_log.errors.clear();
    f.SaveSetting1->trigger();
    if (saveWorks) {
        QCOMPARE(m_log.errors, QStringList());
        QCOMPARE(f.StatusBar1->panelText(2), "Установки сохранены");
        QVERIFY(readBytes(storePath()).contains(kept));
        TForm1& next = start();
        QCOMPARE(next.StatusBar1->panelText(2), "Установки прочтены");
    } else {
        QCOMPARE(m_log.errors, QStringList{error});
        if (!folder) QCOMPARE(readBytes(storePath()), bytes);
        QVERIFY(QFileInfo(storePath()).isDir() == folder);
    }
}

void SettingsCommandsTest::storeThatCannotBeWritten() {
    // A file where the config folder should be: the store can be neither
    // read (there is none) nor created.
    writeFixture(m_dir, "config", "not a folder");
    TForm1& f = start();
    QCOMPARE(m_log.errors, QStringList());
    QCOMPARE(f.StatusBar1->panelText(2), "Установки не прочтены");
    f.SaveSetting1->trigger();
    QCOMPARE(m_log.errors, QStringList());
    QCOMPARE(f.StatusBar1->panelText(2), "Установки не сохранены");
    QCOMPARE(readBytes(m_dir.filePath("config")), "not a folder");
}

void SettingsCommandsTest::storeLockedByAnotherCopy() {
    writeStore(otherLook());
    TForm1& f = start();
    const QByteArray before = readBytes(storePath());
    // Another running copy in the middle of its own commit, for longer than
    // the store waits.
    QLockFile held(storePath() + ".lock");
    QVERIFY(held.lock());
    f.SaveSetting1->trigger();
    QCOMPARE(m_log.errors, QStringList{"Failed to set data for 'BGColor'"});
    QVERIFY(m_log.errorDetails.first().contains("held by another running copy"));
    QCOMPARE(f.StatusBar1->panelText(2), "Установки прочтены");
    QCOMPARE(readBytes(storePath()), before);
}

QTEST_MAIN(SettingsCommandsTest)
#include "tst_settingscommands.moc"
