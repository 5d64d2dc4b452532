// The window-state code and the three font-style flags that settings and
// bookmarks store.
#include "settings/storedlook.h"

#include <QTest>

// Qt Test fills the table for a slot from the slot of the same name ending in _data, then runs the
// test once for each row.
class StoredLookTest : public QObject {
    Q_OBJECT

private slots:
    void windowStateCodes();
    void fontStyleFlagsAreExact_data();
    void fontStyleFlagsAreExact();
    void appliedFlagsReplaceTheWholeStyle_data();
    void appliedFlagsReplaceTheWholeStyle();
};

// A stored number comes back as an optional, and the comparisons with 1, 2 and 3 pass only if it
// is filled.
void StoredLookTest::windowStateCodes() {
    QCOMPARE(windowStateCode(Qt::WindowNoState), WindowStateCode::Normal);
    QCOMPARE(windowStateCode(Qt::WindowMinimized), WindowStateCode::Minimised);
    QCOMPARE(windowStateCode(Qt::WindowMaximized), WindowStateCode::Maximised);
    // Both Qt flags can be set at once. The code has room for one state, and minimised wins over
    // maximised.
    QCOMPARE(windowStateCode(Qt::WindowMinimized | Qt::WindowMaximized),
             WindowStateCode::Minimised);
    QCOMPARE(windowStateFor(1), Qt::WindowNoState);
    QCOMPARE(windowStateFor(2), Qt::WindowMinimized);
    QCOMPARE(windowStateFor(3), Qt::WindowMaximized);
    // Outside 1 to 3 the optional is empty, so a useless stored number is not mistaken for the
    // normal state, which is 1 and not 0.
    for (qint32 other : {0, 4, 5, 9, -1})
        QVERIFY(!windowStateFor(other));
}

void StoredLookTest::fontStyleFlagsAreExact_data() {
    QTest::addColumn<FontStyle>("style");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("boldItalic");

    QTest::newRow("plain") << FontStyle{} << false << false << false;
    QTest::newRow("bold") << FontStyle{true} << true << false << false;
    QTest::newRow("italic") << FontStyle{false, true} << false << true << false;
    QTest::newRow("bold italic") << FontStyle{true, true} << false << false << true;
    // A flag is true only if the style is exactly bold, exactly italic or exactly both. Bold with
    // an underline is none of these, so all three come out false, the same as for plain.
    QTest::newRow("bold underlined") << FontStyle{true, false, true} << false << false << false;
    QTest::newRow("italic struck out")
        << FontStyle{false, true, false, true} << false << false << false;
}

void StoredLookTest::fontStyleFlagsAreExact() {
    QFETCH(FontStyle, style);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, boldItalic);
    const FontStyleFlags flags = fontStyleFlags(style);
    QCOMPARE(flags.bold, bold);
    QCOMPARE(flags.italic, italic);
    QCOMPARE(flags.boldItalic, boldItalic);
}

void StoredLookTest::appliedFlagsReplaceTheWholeStyle_data() {
    QTest::addColumn<FontStyle>("before");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("boldItalic");
    QTest::addColumn<FontStyle>("after");

    const FontStyle underlined{false, false, true};
    QTest::newRow("none true keeps the style")
        << underlined << false << false << false << underlined;
    // A true flag sets a whole style and adds nothing to the old one, so the underline is lost.
    QTest::newRow("bold drops the underline")
        << underlined << true << false << false << FontStyle{true};
    QTest::newRow("italic") << FontStyle{true} << false << true << false << FontStyle{false, true};
    // The flags are taken in the order bold, italic, bold italic, and each true one replaces the
    // result so far. Bold and italic both true therefore end as italic alone, not as bold italic.
    QTest::newRow("the last true one wins")
        << FontStyle{} << true << true << false << FontStyle{false, true};
    QTest::newRow("all three true: bold italic")
        << FontStyle{} << true << true << true << FontStyle{true, true};
}

void StoredLookTest::appliedFlagsReplaceTheWholeStyle() {
    QFETCH(FontStyle, before);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, boldItalic);
    QFETCH(FontStyle, after);
    QCOMPARE(applyFontStyleFlags(before, {bold, italic, boldItalic}), after);
}

QTEST_GUILESS_MAIN(StoredLookTest)
#include "tst_storedlook.moc"
