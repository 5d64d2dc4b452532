// The stored settings without a window: the fifteen values of the original
// and "KeepPlaces" as the store's file holds them, letter for letter and in
// order; reading in the order they are applied, stopping at the first value
// that fails; and font sizes that come back as they went.
#include "settings/storedsettings.h"
#include "store/registry.h"
#include "support/fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The key as the tests hand it to OpenKey, without a root. optionsStore spells the same path again
// under HKEY_LOCAL_MACHINE, so a change to one has to be made in the other, or the reading tests
// would not find their key.
const QString OptionsKey = QStringLiteral("Software\\Zovrel\\Folivex\\Options");

// A store holding the settings key with the given lines.
QByteArray optionsStore(const QByteArray& lines) {
    // The heading, the blank line and the bracketed key are compared byte for byte in the writing
    // test, so they have to match what TRegistry puts in its file. The lines follow directly and
    // bring their own newlines.
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\Options]\n" +
           lines;
}

// Every value, as a store written by the program holds them.
const QByteArray AllValues = "\"BGColor\"=dword:02101010\n"
                             "\"FontColor\"=dword:02ffff80\n"
                             "\"Font\"=\"Courier New\"\n"
                             "\"FontSize\"=dword:0000000a\n"
                             "\"FontStyleBold\"=dword:00000000\n"
                             "\"FontStyleItalic\"=dword:00000001\n"
                             "\"FontStyleBoldItalic\"=dword:00000000\n"
                             "\"ToolBar\"=dword:00000001\n"
                             "\"statusbar\"=dword:00000000\n"
                             "\"Wordwrap\"=dword:00000001\n"
                             "\"ShowHints\"=dword:00000000\n"
                             "\"ShowTime\"=dword:00000001\n"
                             "\"MultiPageScroll\"=dword:00000000\n"
                             "\"ScrollSpeed\"=dword:00000032\n"
                             "\"WindowState\"=dword:00000003\n"
                             "\"KeepPlaces\"=dword:00000000\n";

// Cuts from the opening quote of the name through the newline, which is what the + 1 takes in. The
// quotes and the equals sign in the search keep "Font" from finding "FontColor" or "FontSize". The
// name has to be present, since the result of the search is used as it comes. The lines are a
// copy, so AllValues stays whole for the next row.
QByteArray without(QByteArray lines, const QByteArray& name) {
    const qsizetype start = lines.indexOf("\"" + name + "\"=");
    return lines.remove(start, lines.indexOf('\n', start) - start + 1);
}

// Swaps the same stretch that without would cut. The new line is given whole, name and quotes
// included, but without its newline, which is added here to keep the next value on a line of its
// own.
QByteArray replaced(QByteArray lines, const QByteArray& name, const QByteArray& line) {
    const qsizetype start = lines.indexOf("\"" + name + "\"=");
    return lines.replace(start, lines.indexOf('\n', start) - start + 1, line + "\n");
}

// The names of the values a reading holds, in the order they are applied.
QStringList namesRead(const SettingsReading& read) {
    using namespace OptionNames;
    // The list is built in this fixed order whatever order the reading took. The order of reading
    // shows through the failures instead: when a value stops the reading, those that come later
    // here have to be empty, although the file may hold them.
    QStringList names;
    const auto note = [&names](bool present, const QString& name) {
        if (present) names << name;
    };
    note(read.windowState.has_value(), WindowState);
    note(read.font.has_value(), Font);
    note(read.fontColor.has_value(), FontColor);
    note(read.bgColor.has_value(), BGColor);
    note(read.fontSize.has_value(), FontSize);
    note(read.bold.has_value(), FontStyleBold);
    note(read.italic.has_value(), FontStyleItalic);
    note(read.boldItalic.has_value(), FontStyleBoldItalic);
    note(read.toolBar.has_value(), ToolBar);
    note(read.statusBar.has_value(), StatusBar);
    note(read.wordWrap.has_value(), Wordwrap);
    note(read.showHints.has_value(), ShowHints);
    note(read.showTime.has_value(), ShowTime);
    note(read.multiPageScroll.has_value(), MultiPageScroll);
    note(read.scrollSpeed.has_value(), ScrollSpeed);
    note(read.keepPlaces.has_value(), KeepPlaces);
    return names;
}

// An exception_ptr cannot be looked into, so it is thrown again to reach the message. No failure
// gives an empty string, which the rows write as QString(). An exception of another type is not
// caught here and leaves the function.
QString failureOf(const SettingsReading& read) {
    if (!read.failure) return {};
    try {
        std::rethrow_exception(read.failure);
    } catch (const FolivexError& error) {
        return error.message();
    }
}

// The rows below take the front of this list, so an entry's index is the number of values that
// come before it: Wordwrap is at 10, and a failure there leaves mid(0, 10), WindowState to
// statusbar. The order differs from the file's, where BGColor comes first and WindowState last but
// one.
const QStringList ApplyOrder{"WindowState",     "Font",
                             "FontColor",       "BGColor",
                             "FontSize",        "FontStyleBold",
                             "FontStyleItalic", "FontStyleBoldItalic",
                             "ToolBar",         "statusbar",
                             "Wordwrap",        "ShowHints",
                             "ShowTime",        "MultiPageScroll",
                             "ScrollSpeed",     "KeepPlaces"};

} // namespace

// Qt Test runs a slot once for each row added by the slot of the same name ending in _data, so the
// two names have to change together.
class StoredSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheValuesLetterForLetterInOrder();
    void readsBackWhatWasWritten();
    void readsInApplyOrderAndStopsAtTheFirstFailure_data();
    void readsInApplyOrderAndStopsAtTheFirstFailure();
    void fontSizesComeBackAsTheyWent_data();
    void fontSizesComeBackAsTheyWent();
    void storedFontSizesAreBounded_data();
    void storedFontSizesAreBounded();
};

void StoredSettingsTest::writesTheValuesLetterForLetterInOrder() {
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.reg");
    StoredSettings settings;
    settings.bgColor = 0x02101010;
    settings.fontColor = 0x02FFFF80;
    settings.font = "Courier New";
    settings.fontSize = 10;
    settings.style = {false, true, false};
    settings.toolBar = true;
    settings.statusBar = false;
    settings.wordWrap = true;
    settings.showHints = false;
    settings.showTime = true;
    settings.multiPageScroll = false;
    settings.scrollSpeed = 50;
    settings.windowState = WindowStateCode::Maximised;
    settings.keepPlaces = false;
    TRegistry reg(path);
    QVERIFY(reg.OpenKey(OptionsKey, true));
    writeStoredSettings(reg, settings);
    // Closed before the file is read back, because the comparison goes through a separate QFile
    // and sees just what has reached the disk.
    reg.CloseKey();

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), optionsStore(AllValues));
}

void StoredSettingsTest::readsBackWhatWasWritten() {
    QTemporaryDir folder;
    // A fixture and not the writing test's output, so an error made alike in writing and reading
    // still shows.
    TRegistry reg(writeFixture(folder, "registry.reg", optionsStore(AllValues)));
    QVERIFY(reg.OpenKey(OptionsKey, false));
    const SettingsReading read = readStoredSettings(reg);
    QVERIFY(!read.failure);
    QCOMPARE(read.windowState, 3);
    QCOMPARE(read.font, "Courier New");
    QCOMPARE(read.fontColor, 0x02FFFF80);
    QCOMPARE(read.bgColor, 0x02101010);
    QCOMPARE(read.fontSize, 10);
    QCOMPARE(read.bold, false);
    QCOMPARE(read.italic, true);
    QCOMPARE(read.boldItalic, false);
    QCOMPARE(read.toolBar, true);
    QCOMPARE(read.statusBar, false);
    QCOMPARE(read.wordWrap, true);
    QCOMPARE(read.showHints, false);
    QCOMPARE(read.showTime, true);
    QCOMPARE(read.multiPageScroll, false);
    QCOMPARE(read.scrollSpeed, 50);
    QCOMPARE(read.keepPlaces, false);
}

void StoredSettingsTest::readsInApplyOrderAndStopsAtTheFirstFailure_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QString>("failure");

    QTest::newRow("every value") << AllValues << ApplyOrder << QString();
    QByteArray optionalMissing = AllValues;
    for (const char* name :
         {"ShowTime", "MultiPageScroll", "ScrollSpeed", "WindowState", "KeepPlaces"})
        optionalMissing = without(optionalMissing, name);
    // mid(1, 11) drops WindowState at 0 and runs from Font to ShowHints at 11.
    QTest::newRow("the five optional values missing")
        << optionalMissing << ApplyOrder.mid(1, 11) << QString();
    // Read as an empty name, which leaves the face as it is.
    QTest::newRow("no face name") << without(AllValues, "Font") << ApplyOrder << QString();
    QTest::newRow("Wordwrap missing, after font, style and bars")
        << without(AllValues, "Wordwrap") << ApplyOrder.mid(0, 10)
        << "Failed to get data for 'Wordwrap'";
    QTest::newRow("ShowHints missing") << without(AllValues, "ShowHints") << ApplyOrder.mid(0, 11)
                                       << "Failed to get data for 'ShowHints'";
    // Font comes before FontColor, but its absence is no failure, so two values are read first.
    QTest::newRow("the first required value missing")
        << without(AllValues, "FontColor") << ApplyOrder.mid(0, 2)
        << "Failed to get data for 'FontColor'";
    QTest::newRow("face name of the number type")
        << replaced(AllValues, "Font", "\"Font\"=dword:00000001") << ApplyOrder.mid(0, 1)
        << "Invalid data type for 'Font'";
    QTest::newRow("font size of the text type")
        << replaced(AllValues, "FontSize", "\"FontSize\"=\"12\"") << ApplyOrder.mid(0, 4)
        << "Invalid data type for 'FontSize'";
    // WindowState may be missing, but a wrong type is a failure, and being first it leaves nothing
    // read.
    QTest::newRow("window state of the text type")
        << replaced(AllValues, "WindowState", "\"WindowState\"=\"3\"") << QStringList()
        << "Invalid data type for 'WindowState'";
    // ffffffff is -1 as a signed 32-bit number. The type is right and the range is not;
    // ScrollSpeed is at 14, so KeepPlaces after it stays unread.
    QTest::newRow("negative scroll speed")
        << replaced(AllValues, "ScrollSpeed", "\"ScrollSpeed\"=dword:ffffffff")
        << ApplyOrder.mid(0, 14) << "Range check error";
}

void StoredSettingsTest::readsInApplyOrderAndStopsAtTheFirstFailure() {
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, read);
    QFETCH(QString, failure);
    QTemporaryDir folder;
    TRegistry reg(writeFixture(folder, "registry.reg", optionsStore(lines)));
    QVERIFY(reg.OpenKey(OptionsKey, false));
    const SettingsReading reading = readStoredSettings(reg);
    QCOMPARE(namesRead(reading), read);
    QCOMPARE(failureOf(reading), failure);
}

void StoredSettingsTest::fontSizesComeBackAsTheyWent_data() {
    QTest::addColumn<int>("dotsPerInch");
    for (int dpi : {72, 96, 120, 144, 192})
        QTest::addRow("%d dots per inch", dpi) << dpi;
}

void StoredSettingsTest::fontSizesComeBackAsTheyWent() {
    QFETCH(int, dotsPerInch);
    // The view's default of 13 pixels stores as 10 points, as it did on the
    // original platform at 96 dots per inch.
    if (dotsPerInch == 96) QCOMPARE(pointsForPixels(13, 96), 10);
    // A size read from the store into a font set in pixels stores again as
    // the same number of points, so a second round trip changes nothing.
    for (qint32 points = 1; points <= MaxFontPoints; ++points) {
        // A point is 1/72 inch, so 10 points at 96 dots per inch are 13.33 pixels; 13 whole pixels
        // are 9.75 points and have to come back as 10. Below 72 dots per inch two point sizes
        // could share one pixel size, and no way back could tell them apart.
        const qint32 pixels = pixelsForPoints(points, dotsPerInch);
        QCOMPARE(pointsForPixels(pixels, dotsPerInch), points);
    }
}

void StoredSettingsTest::storedFontSizesAreBounded_data() {
    QTest::addColumn<qint32>("stored");
    QTest::addColumn<qint32>("taken"); // 0: the size stays as it is
    QTest::newRow("0 leaves the size") << 0 << 0;
    QTest::newRow("negative leaves the size") << -12 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("the largest") << 300 << 300;
    QTest::newRow("100000 is taken as the largest") << 100000 << 300;
    QTest::newRow("the largest integer") << qint32(0x7FFFFFFF) << 300;
}

void StoredSettingsTest::storedFontSizesAreBounded() {
    QFETCH(qint32, stored);
    QFETCH(qint32, taken);
    // No usable size becomes 0 here, to match the rows that leave the size alone.
    QCOMPARE(usableFontPoints(stored).value_or(0), taken);
}

QTEST_GUILESS_MAIN(StoredSettingsTest)
#include "tst_storedsettings.moc"
