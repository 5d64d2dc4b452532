// The reading look without a window: its seven values as the store's file
// holds them, letter for letter and in order; values brought into range;
// the pitch of spaced lines and the room around a centred column.
#include "settings/readinglook.h"
#include "store/registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks how a reading look is stored, read, limited and turned into pixels, with no window.
// Storage tests write a registry file into a temporary folder and either compare its bytes or read
// it back through readStore; the arithmetic tests call their functions directly. LookValues and
// fixtureLook are two forms of one look, so writing and reading are checked against the same
// fixture. The metatype declaration lets ReadingLook travel through the test data tables.
Q_DECLARE_METATYPE(ReadingLook)

namespace {

// Relative to HKEY_LOCAL_MACHINE, the root that optionsStore spells out in the file; the two paths
// must stay in step or OpenKey finds nothing.
const QString OptionsKey = QStringLiteral("Software\\Zovrel\\Folivex\\Options");

QByteArray optionsStore(const QByteArray& lines) {
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\Options]\n" +
           lines;
}

// A look of one and a half spacing, 15 mm sides, 10 mm top and bottom, a
// column of 60 characters, a 7 mm indent, justified, in the night theme.
const QByteArray LookValues = "\"LineSpacing\"=dword:0000000f\n"
                              "\"MarginLeftRight\"=dword:0000000f\n"
                              "\"MarginTopBottom\"=dword:0000000a\n"
                              "\"ColumnChars\"=dword:0000003c\n"
                              "\"FirstLineIndent\"=dword:00000007\n"
                              "\"Alignment\"=dword:00000001\n"
                              "\"Theme\"=dword:00000001\n";

// Must match LookValues value for value: 0x0f is 15, 0x3c is 60, and 1 stands for both Justified
// and Night.
ReadingLook fixtureLook() {
    ReadingLook look;
    look.lineSpacing = 15;
    look.marginSides = 15;
    look.marginTopBottom = 10;
    look.columnChars = 60;
    look.firstLineIndent = 7;
    look.alignment = LookAlignment::Justified;
    look.theme = LookTheme::Night;
    return look;
}

// Fields that the lines do not set come from start. Failures end in qFatal because QVERIFY returns
// without a value and so cannot be used in a function that returns one.
LookReading readStore(const QByteArray& lines, const ReadingLook& start = {}) {
    QTemporaryDir folder;
    const QString path = folder.filePath("registry.reg");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the store");
    file.write(optionsStore(lines));
    // Closing flushes the buffered bytes, so the registry opened next sees the whole file.
    file.close();
    TRegistry reg(path);
    if (!reg.OpenKey(OptionsKey, false)) qFatal("no options key");
    return readReadingLook(reg, start);
}

} // namespace

class ReadingLookTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheValuesLetterForLetterInOrder() {
        QTemporaryDir folder;
        const QString path = folder.filePath("registry.reg");
        TRegistry reg(path);
        QVERIFY(reg.OpenKey(OptionsKey, true));
        writeReadingLook(reg, fixtureLook());
        // The registry object is still alive when the file is read, so the values must be on disk
        // once CloseKey returns.
        reg.CloseKey();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), optionsStore(LookValues));
    }

    void readsBackWhatWasWritten() {
        const LookReading read = readStore(LookValues);
        QVERIFY(!read.failure);
        QCOMPARE(read.look, fixtureLook());
    }

    // The store holds the key but no look values, which is no failure: the look passed as start
    // comes back unchanged.
    void anOlderStoreKeepsTheLookItHad() {
        const LookReading read = readStore("\"Font\"=\"Courier New\"\n", fixtureLook());
        QVERIFY(!read.failure);
        QCOMPARE(read.look, fixtureLook());
    }

    void aValueOfTheOtherTypeStopsTheReading() {
        QByteArray lines = LookValues;
        // The text replaced must match LookValues exactly, otherwise the store stays valid and the
        // expected failure never comes.
        lines.replace("\"ColumnChars\"=dword:0000003c", "\"ColumnChars\"=\"wide\"");
        const LookReading read = readStore(lines);
        QVERIFY(read.failure);
        // Values read before the bad one are kept, while the column and the theme after it stay at
        // their defaults.
        QCOMPARE(read.look.lineSpacing, 15);
        QCOMPARE(read.look.marginTopBottom, 10);
        QCOMPARE(read.look.columnChars, 0);
        QCOMPARE(read.look.theme, LookTheme::Own);
    }

    // Each row copies look as it is at that moment, so look is reset or altered between rows
    // without touching earlier ones.
    void storedValuesAreBroughtIntoRange_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<ReadingLook>("expected");
        ReadingLook look;
        look.lineSpacing = 20;
        QTest::newRow("spacing past double")
            << QByteArray("\"LineSpacing\"=dword:00000064\n") << look;
        look = {};
        QTest::newRow("spacing below single")
            << QByteArray("\"LineSpacing\"=dword:00000003\n") << look;
        // The dword ffffffff is read as -1, so the top and bottom margin stays at none while the
        // sides stop at MaxMargin.
        look.marginSides = ReadingLook::MaxMargin;
        QTest::newRow("negative margins are none, huge ones the largest")
            << QByteArray(
                   "\"MarginLeftRight\"=dword:7fffffff\n\"MarginTopBottom\"=dword:ffffffff\n")
            << look;
        look = {};
        QTest::newRow("a column too narrow is no limit")
            << QByteArray("\"ColumnChars\"=dword:00000005\n") << look;
        look.columnChars = ReadingLook::MaxColumn;
        QTest::newRow("a column too wide is the widest")
            << QByteArray("\"ColumnChars\"=dword:00100000\n") << look;
        look = {};
        QTest::newRow("unknown alignment and theme")
            << QByteArray("\"Alignment\"=dword:00000007\n\"Theme\"=dword:ffffffff\n") << look;
    }
    void storedValuesAreBroughtIntoRange() {
        QFETCH(QByteArray, line);
        QFETCH(ReadingLook, expected);
        const LookReading read = readStore(line);
        QVERIFY(!read.failure);
        QCOMPARE(read.look, expected);
    }

    void themesCycleThroughAllFour() {
        QCOMPARE(nextTheme(LookTheme::Day), LookTheme::Night);
        QCOMPARE(nextTheme(LookTheme::Night), LookTheme::Sepia);
        QCOMPARE(nextTheme(LookTheme::Sepia), LookTheme::Own);
        QCOMPARE(nextTheme(LookTheme::Own), LookTheme::Day);
        QCOMPARE(themeName(LookTheme::Day), u"День"_qs);
        QCOMPARE(themeName(LookTheme::Night), u"Ночь"_qs);
        QCOMPARE(themeName(LookTheme::Sepia), u"Сепия"_qs);
        QCOMPARE(themeName(LookTheme::Own), u"Свои"_qs);
    }

    // Spacing is in tenths: 17 * 15 / 10 is 25.5, which becomes 26. Doubling 100 gives 200, cut to
    // 127, but a font pitch of 130 is never pushed below itself.
    void spacedPitchIsWholePixelsAndBounded_data() {
        QTest::addColumn<int>("fontPitch");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<int>("pitch");
        QTest::newRow("single") << 17 << 10 << 17;
        QTest::newRow("one and a half rounds up") << 17 << 15 << 26;
        QTest::newRow("double") << 17 << 20 << 34;
        QTest::newRow("bounded by the largest pitch") << 100 << 20 << 127;
        QTest::newRow("a font already past the bound keeps its own") << 130 << 20 << 130;
    }
    void spacedPitchIsWholePixelsAndBounded() {
        QFETCH(int, fontPitch);
        QFETCH(int, spacing);
        QFETCH(int, pitch);
        QCOMPARE(spacedPitch(fontPitch, spacing, 127), pitch);
    }

    void aColumnIsCentred_data() {
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::newRow("no column: the margins") << 1000 << 20 << 0 << 20 << 20;
        QTest::newRow("a column wider than the room") << 500 << 20 << 600 << 20 << 20;
        QTest::newRow("a narrow column in a wide window") << 1001 << 20 << 601 << 200 << 200;
        // The room left is 1000 - 601 = 399, and the odd pixel goes to the right: 199 and 200.
        QTest::newRow("odd room") << 1000 << 4 << 601 << 199 << 200;
    }
    void aColumnIsCentred() {
        QFETCH(int, room);
        QFETCH(int, margin);
        QFETCH(int, column);
        QFETCH(int, left);
        QFETCH(int, right);
        const SideRoom sides = sideRoom(room, margin, column);
        QCOMPARE(sides.left, left);
        QCOMPARE(sides.right, right);
    }

    void millimetresAtTheScreensResolution() {
        QCOMPARE(millimetresToPixels(0, 96), 0);
        // 254 mm is ten inches, hence exactly 960 pixels at 96 per inch; 10 mm is about 37.8 and
        // rounds to 38.
        QCOMPARE(millimetresToPixels(254, 96), 960);
        QCOMPARE(millimetresToPixels(10, 96), 38);
    }
};

// Runs on a core application only, so no display is needed.
QTEST_GUILESS_MAIN(ReadingLookTest)
#include "tst_readinglook.moc"
