// The text between the view and the system clipboard, both ways.
#include "editing/clipboardtext.h"
#include "platform/textcodec.h"

#include <QTest>

using namespace Qt::StringLiterals;

class ClipboardTextTest : public QObject {
    Q_OBJECT

private slots:
    void copiedText_data();
    void copiedText();
    void pastedText_data();
    void pastedText();
    void windowsTextComesBackByteForByte();
};

void ClipboardTextTest::copiedText_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Cyrillic") << u"Привет, ёж"_s << u"Привет, ёж"_s;
    // The view holds a DOS text's frames as the characters they are, and
    // the clipboard takes them so.
    QTest::newRow("frame characters of a DOS text as they are") << u"╔═╗\r\n║░║"_s << u"╔═╗\n║░║"_s;
    QTest::newRow("every line break becomes LF") << u"a\r\nb\rc\nd\r\n"_s << u"a\nb\nc\nd\n"_s;
    QTest::newRow("CR before CR LF is two breaks") << u"a\r\r\nb"_s << u"a\n\nb"_s;
    QTest::newRow("nothing selected") << QString() << QString();
    QTest::newRow("the byte code page 1251 leaves undefined") << u"a\uF898"_s << u"a\uF898"_s;
    QTest::newRow("an emoji and kept UTF-8 bytes as they are")
        << u"\U0001F600"_s + QChar(0xDC80) << u"\U0001F600"_s + QChar(0xDC80);
}

void ClipboardTextTest::copiedText() {
    QFETCH(QString, selected);
    QFETCH(QString, expected);
    QCOMPARE(clipboardTextOf(selected), expected);
}

void ClipboardTextTest::pastedText_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");

    // What the text's encoding holds and which line breaks it takes is the
    // view's to decide: the pasted text comes as it is, up to a NUL.
    QTest::newRow("Cyrillic") << u"Привет, ёж"_s << u"Привет, ёж"_s;
    QTest::newRow("line breaks of every kind") << u"a\r\r\nb\n\rc"_s << u"a\r\r\nb\n\rc"_s;
    QTest::newRow("ends at a NUL") << u"ab\0cd"_s << u"ab"_s;
    QTest::newRow("only NUL") << QString(3, QChar(0)) << QString();
    QTest::newRow("an emoji and CJK letters") << u"a\U0001F600b 中文"_s << u"a\U0001F600b 中文"_s;
    QTest::newRow("empty") << QString() << QString();
}

void ClipboardTextTest::pastedText() {
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);
    QCOMPARE(pastedTextOf(clipboard), expected);
}

// Copied out of the notepad and pasted back, a Windows text writes back to
// the bytes it came from; only lone breaks come back as LF, which the view
// makes its own.
void ClipboardTextTest::windowsTextComesBackByteForByte() {
    QByteArray bytes;
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n') bytes += char(b);
    }
    bytes += "\r\nend";
    const QString text = decodeText(bytes, TextEncoding::Win1251);
    const QString pasted = pastedTextOf(clipboardTextOf(text));
    QCOMPARE(encodeText(QString(pasted).replace(u'\n', u"\r\n"_s), TextEncoding::Win1251), bytes);
    QCOMPARE(pastedTextOf(clipboardTextOf(u"a\rb\r\nc"_s)), u"a\nb\nc"_s);
}

QTEST_APPLESS_MAIN(ClipboardTextTest)
#include "tst_clipboardtext.moc"
