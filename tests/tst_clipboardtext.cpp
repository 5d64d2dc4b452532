// The text between the view's bytes and the system clipboard, both ways.
#include "editing/clipboardtext.h"
#include "platform/codepages.h"
#include "support/bytes.h"

#include <QTest>

class ClipboardTextTest : public QObject {
    Q_OBJECT

private slots:
    void copiedText_data();
    void copiedText();
    void pastedBytes_data();
    void pastedBytes();
    void windowsTextComesBackByteForByte();
};

void ClipboardTextTest::copiedText_data() {
    QTest::addColumn<QByteArray>("selected");
    QTest::addColumn<int>("charset");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Windows text") << "\xCF\xF0\xE8\xE2\xE5\xF2, \xB8\xE6"_bytes << RussianCharset
                                  << QStringLiteral("Привет, ёж");
    QTest::newRow("DOS text, converted first")
        << "\x8F\xE0\xA8\xA2\xA5\xE2, \xF1\xA6"_bytes << OemCharset << QStringLiteral("Привет, ёж");
    QTest::newRow("the same bytes under the other charset")
        << "\x8F\xE0\xA8"_bytes << RussianCharset << QStringLiteral("ЏаЁ");
    QTest::newRow("DOS frame characters become look-alikes")
        << "\xC9\xCD\xBB\r\n\xBA\xB0\xBA"_bytes << OemCharset << QStringLiteral("+=+\n|#|");
    QTest::newRow("every line break becomes LF")
        << "a\r\nb\rc\nd\r\n"_bytes << RussianCharset << QStringLiteral("a\nb\nc\nd\n");
    QTest::newRow("CR before CR LF is two breaks")
        << "a\r\r\nb"_bytes << RussianCharset << QStringLiteral("a\n\nb");
    QTest::newRow("nothing selected") << QByteArray() << OemCharset << QString();
    QTest::newRow("the byte code page 1251 leaves undefined")
        << "a\x98"_bytes << RussianCharset << QStringLiteral("a") + QChar(0xF898);
}

void ClipboardTextTest::copiedText() {
    QFETCH(QByteArray, selected);
    QFETCH(int, charset);
    QFETCH(QString, expected);
    QCOMPARE(clipboardTextOf(selected, charset), expected);
}

void ClipboardTextTest::pastedBytes_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("Cyrillic") << QStringLiteral("Привет, ёж")
                              << "\xCF\xF0\xE8\xE2\xE5\xF2, \xB8\xE6"_bytes;
    QTest::newRow("LF-only text") << QStringLiteral("a\nb\n") << "a\r\nb\r\n"_bytes;
    QTest::newRow("CR-only text") << QStringLiteral("a\rb\r") << "a\r\nb\r\n"_bytes;
    QTest::newRow("CR LF stays") << QStringLiteral("a\r\nb") << "a\r\nb"_bytes;
    QTest::newRow("CR then CR LF, LF then CR")
        << QStringLiteral("a\r\r\nb\n\rc") << "a\r\n\r\nb\r\n\r\nc"_bytes;
    QTest::newRow("ends at a NUL")
        << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << "ab"_bytes;
    QTest::newRow("only NUL") << QString(3, QChar(0)) << QByteArray();
    QTest::newRow("an emoji is one question mark")
        << QStringLiteral("a\U0001F600b\U0001F44D") << "a?b?"_bytes;
    QTest::newRow("CJK letters become question marks")
        << QStringLiteral("中文 text") << "?? text"_bytes;
    QTest::newRow("a lone surrogate half")
        << QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b") << "a?b"_bytes;
    QTest::newRow("signs code page 1251 has")
        << QStringLiteral("€№«»—") << "\x88\xB9\xAB\xBB\x97"_bytes;
    QTest::newRow("empty") << QString() << QByteArray();
}

void ClipboardTextTest::pastedBytes() {
    QFETCH(QString, clipboard);
    QFETCH(QByteArray, expected);
    QCOMPARE(pastedBytesOf(clipboard), expected);
}

// Copied out of the notepad and pasted back, every byte is what it was; only
// lone breaks come back as CR LF.
void ClipboardTextTest::windowsTextComesBackByteForByte() {
    QByteArray bytes;
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n') bytes += char(b);
    }
    bytes += "\r\nend";
    QCOMPARE(pastedBytesOf(clipboardTextOf(bytes, RussianCharset)), bytes);
    QCOMPARE(pastedBytesOf(clipboardTextOf("a\rb\nc"_bytes, RussianCharset)), "a\r\nb\r\nc"_bytes);
}

QTEST_APPLESS_MAIN(ClipboardTextTest)
#include "tst_clipboardtext.moc"
