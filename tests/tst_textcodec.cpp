/*
 * Checks that bytes decoded to text and encoded again come back unchanged, in single-byte
 * encodings, UTF-8 and UTF-16. The rows rest on one convention: a byte that cannot be decoded is
 * kept as the character U+DC00 plus the byte, so FF becomes U+DCFF and can be written back. Other
 * tests cover what happens to characters an encoding lacks, in saved text and in typed text, and
 * how a text cut into pages is joined again. The last one ties names and byte order marks to the
 * encodings.
 */
#include "platform/textcodec.h"
#include "support/bytes.h"

#include <QtTest>

// Lets Qt's meta-type system hold a TextEncoding, which addColumn and QFETCH need for the encoding
// columns. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TextEncoding)

namespace {

// The box drawing at the end exists in cp866 and KOI8-R but not in cp1251, which is why the cp1251
// row has a text of its own.
const QString Russian = QStringLiteral("Съешь же ещё этих мягких французских булок, Ёж! ╔═╗");
const QString Ukrainian = QStringLiteral("Їжак, ґедзь і Єва: \"Щастя\" ═╗");
const QString Belarusian = QStringLiteral("Ў лесе ўсё і Ё");

// Writes the units by hand, without the codec, so the expected bytes do not depend on the code
// under test. П is U+041F: big-endian gives 04 1F, little-endian 1F 04. Halves of pairs, lone ones
// too, go out as ordinary units, and no byte order mark is added. An encoding other than Utf16BE
// is written as little-endian.
QByteArray utf16(const QString& text, TextEncoding encoding) {
    QByteArray bytes;
    for (QChar unit : text) {
        const char high = char(unit.unicode() >> 8), low = char(unit.unicode() & 0xFF);
        bytes += encoding == TextEncoding::Utf16BE ? high : low;
        bytes += encoding == TextEncoding::Utf16BE ? low : high;
    }
    return bytes;
}

} // namespace

class TestTextCodec : public QObject {
    Q_OBJECT

private slots:
    void bytesRoundTrip_data();
    void bytesRoundTrip();
    void unencodableCharacters_data();
    void unencodableCharacters();
    void representableForInput_data();
    void representableForInput();
    void pagesJoinToTheWholeText_data();
    void pagesJoinToTheWholeText();
    void namesAndMarks();
};

// What a file holds comes back as the same bytes, broken UTF-8 included,
// and decodes to the text it says.
void TestTextCodec::bytesRoundTrip_data() {
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // The № is added for this row alone: cp866 has it, KOI8-R does not.
    QTest::newRow("cp866") << TextEncoding::Dos866 << dos(Russian + u'№') << Russian + u'№';
    QTest::newRow("cp1251") << TextEncoding::Win1251 << win(QStringLiteral("Ёлка «ёж» — да"))
                            << QStringLiteral("Ёлка «ёж» — да");
    QTest::newRow("koi8-r") << TextEncoding::Koi8R << koi8(Russian) << Russian;
    QTest::newRow("koi8-u") << TextEncoding::Koi8U << encode(Ukrainian, CodePage::Koi8U)
                            << Ukrainian;
    QTest::newRow("cp1125") << TextEncoding::Cp1125 << encode(Ukrainian, CodePage::Cp1125)
                            << Ukrainian;
    QTest::newRow("iso-8859-5") << TextEncoding::Iso88595 << encode(Belarusian, CodePage::Iso88595)
                                << Belarusian;
    QTest::newRow("mac-cyrillic") << TextEncoding::MacCyrillic
                                  << encode(QStringLiteral("Ґедзь «Щастя» — €5"),
                                            CodePage::MacCyrillic)
                                  << QStringLiteral("Ґедзь «Щастя» — €5");
    QTest::newRow("utf-8") << TextEncoding::Utf8 << Russian.toUtf8() << Russian;
    QTest::newRow("utf-8 with an emoji")
        << TextEncoding::Utf8 << "x\xF0\x9F\x98\x80y"_bytes << QStringLiteral("x\U0001F600y");
    // D0 B0 is the one whole character. After it come a lead byte without its second byte, a byte
    // that UTF-8 never uses, an overlong form (C0 AF), an encoded surrogate (ED A0 80) and a
    // character cut short (E2 82). Each of these nine bytes is kept on its own, giving nine
    // characters.
    QTest::newRow("utf-8, broken bytes kept")
        << TextEncoding::Utf8 << "\xD0\xB0\xD0\xFF\xC0\xAF\xED\xA0\x80\xE2\x82"_bytes
        << QStringLiteral("а") + QChar(0xDCD0) + QChar(0xDCFF) + QChar(0xDCC0) + QChar(0xDCAF) +
               QChar(0xDCED) + QChar(0xDCA0) + QChar(0xDC80) + QChar(0xDCE2) + QChar(0xDC82);
    QTest::newRow("utf-8, a mark inside stays a character")
        << TextEncoding::Utf8 << "a\xEF\xBB\xBF"_bytes << QStringLiteral("a\uFEFF");
    QTest::newRow("utf-16le") << TextEncoding::Utf16LE << utf16(Russian, TextEncoding::Utf16LE)
                              << Russian;
    QTest::newRow("utf-16be, a pair and a lone half")
        << TextEncoding::Utf16BE
        << utf16(QStringLiteral("\U0001F600") + QChar(0xD800) + u'z', TextEncoding::Utf16BE)
        << QStringLiteral("\U0001F600") + QChar(0xD800) + u'z';
    // decodeText strips no mark: FF FE is an ordinary U+FEFF to it, since the bytes may be a page
    // from the middle of a file.
    QTest::newRow("utf-16le, a page starting with U+FEFF")
        << TextEncoding::Utf16LE << "\xFF\xFE\x41\x00"_bytes << QStringLiteral("\uFEFFA");
    // A file cut short: its odd last byte is kept as one character and
    // written back as that one byte.
    QTest::newRow("utf-16le, odd last byte") << TextEncoding::Utf16LE
                                             << "a\x00"
                                                "b\x00"
                                                "c"_bytes
                                             << QStringLiteral("ab") + QChar(0xDC63);
    QTest::newRow("utf-16be, odd last byte")
        << TextEncoding::Utf16BE << "\x04\x1F\xFF"_bytes << QStringLiteral("П") + QChar(0xDCFF);
    // In UTF-16 the odd byte can have any value, so kept bytes start at U+DC00 here, while in
    // UTF-8 a broken byte is at least 80.
    QTest::newRow("utf-16le, one byte alone")
        << TextEncoding::Utf16LE << "\x00"_bytes << QString(QChar(0xDC00));
    // The unit 63 DC would read as the kept byte 63: it is kept as its two
    // bytes, so that it cannot be taken for a last byte 63.
    QTest::newRow("utf-16le, lone U+DC63 at the end")
        << TextEncoding::Utf16LE << "a\x00\x63\xDC"_bytes
        << QStringLiteral("a") + QChar(0xDC63) + QChar(0xDCDC);
    // The splitting is not limited to the end of the text. The two kept bytes stand side by side
    // and are written back as DC FF, the unit they came from.
    QTest::newRow("utf-16be, lone U+DCFF inside") << TextEncoding::Utf16BE << "\xDC\xFF\x00z"_bytes
                                                  << QString(QChar(0xDCDC)) + QChar(0xDCFF) + u'z';
    // U+DD00 lies above U+DCFF, the highest kept byte, so it cannot be mistaken for one and needs
    // no splitting.
    QTest::newRow("utf-16le, a lone low half above the kept bytes stays")
        << TextEncoding::Utf16LE << "\x00\xDDz\x00"_bytes << QString(QChar(0xDD00)) + u'z';
    // Kept as itself, the high half would pair with the odd byte's U+DC41.
    QTest::newRow("utf-16le, lone high half before an odd last byte")
        << TextEncoding::Utf16LE << "\x3D\xD8\x41"_bytes
        << QString(QChar(0xDC3D)) + QChar(0xDCD8) + QChar(0xDC41);
    // The splitting has to run backwards through the whole row of high halves. Once D802 is split
    // it begins with U+DCD8, a low half, and D801 left as itself would pair with that.
    QTest::newRow("utf-16be, lone high halves before an odd last byte")
        << TextEncoding::Utf16BE << "\xD8\x01\xD8\x02\x41"_bytes
        << QString(QChar(0xDCD8)) + QChar(0xDC01) + QChar(0xDCD8) + QChar(0xDC02) + QChar(0xDC41);
    // The high half already has its partner, so the pair stays whole and the last byte alone is
    // kept.
    QTest::newRow("utf-16be, a pair before an odd last byte")
        << TextEncoding::Utf16BE << "\xD8\x3D\xDE\x00\x41"_bytes
        << QStringLiteral("\U0001F600") + QChar(0xDC41);
}

void TestTextCodec::bytesRoundTrip() {
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString decoded = decodeText(bytes, encoding);
    QCOMPARE(decoded, text);
    // -1 means that nothing would be lost. Kept bytes have to count as encodable too, or a broken
    // file could not be saved unchanged.
    QCOMPARE(firstUnencodable(decoded, encoding), -1);
    QCOMPARE(encodeText(decoded, encoding), bytes);
}

void TestTextCodec::unencodableCharacters_data() {
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("text");
    // An index in UTF-16 units, or -1. It is what tells a lost character from a real question
    // mark, as both are the same byte in the result.
    QTest::addColumn<int>("first");
    QTest::addColumn<QByteArray>("encoded");

    QTest::newRow("euro in DOS") << TextEncoding::Dos866 << QStringLiteral("a?€") << 2
                                 << "a??"_bytes;
    QTest::newRow("box drawing in Windows")
        << TextEncoding::Win1251 << QStringLiteral("ж╬") << 1 << "\xE6?"_bytes;
    QTest::newRow("a question mark is no failure")
        << TextEncoding::Koi8R << QStringLiteral("?ё") << -1 << "?\xA3"_bytes;
    QTest::newRow("« in KOI8-R") << TextEncoding::Koi8R << QStringLiteral("я«") << 1
                                 << "\xD1?"_bytes;
    // U+D83D is outside the range of the kept bytes, so UTF-8 has no bytes for it.
    QTest::newRow("lone high half in UTF-8")
        << TextEncoding::Utf8 << QStringLiteral("a") + QChar(0xD83D) << 1 << "a?"_bytes;
    // UTF-16 can write a lone half as a plain unit, here 3D D8, so nothing is replaced.
    QTest::newRow("everything in UTF-16")
        << TextEncoding::Utf16LE << QStringLiteral("€") + QChar(0xD83D) << -1
        << "\xAC\x20\x3D\xD8"_bytes;
    // Broken UTF-8 saved as UTF-16: an odd run of kept bytes inside the
    // text stays units, so the text after it keeps its units whole.
    QTest::newRow("one kept byte inside UTF-16")
        << TextEncoding::Utf16LE << QString(QChar(0xDCD0)) + u'z' << -1 << "\xD0\xDCz\x00"_bytes;
}

void TestTextCodec::unencodableCharacters() {
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, text);
    QFETCH(int, first);
    QFETCH(QByteArray, encoded);
    QCOMPARE(firstUnencodable(text, encoding), first);
    QCOMPARE(encodeText(text, encoding), encoded);
}

void TestTextCodec::representableForInput_data() {
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    // The emoji is two units in the string but one character, so it leaves one question mark, not
    // two.
    QTest::newRow("emoji in KOI8-R is one ?")
        << TextEncoding::Koi8R << QStringLiteral("Я\U0001F600я") << QStringLiteral("Я?я");
    QTest::newRow("box drawing stays in DOS")
        << TextEncoding::Dos866 << QStringLiteral("╬€") << QStringLiteral("╬?");
    QTest::newRow("emoji stays in UTF-8")
        << TextEncoding::Utf8 << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F600");
    // In decoded text U+DC90 would stand for the kept byte 90. In typed text it is replaced, so
    // typing cannot put a raw byte into the file.
    QTest::newRow("a lone half is no character")
        << TextEncoding::Utf8 << QStringLiteral("a") + QChar(0xDC90) << QStringLiteral("a?");
}

void TestTextCodec::representableForInput() {
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QCOMPARE(representable(typed, encoding), kept);
}

// Cut a text's bytes at every even offset: each piece takes the character
// cut at its end and leaves the one cut at its start, and the pieces join
// to the whole text, nothing lost, doubled or broken.
void TestTextCodec::pagesJoinToTheWholeText_data() {
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");

    // Holds characters of one, two, three and four bytes in UTF-8, and pairs in UTF-16, so that
    // cuts fall inside each length.
    const QString mixed = QStringLiteral("ab ё\U0001F600Жж€x\U0001F44D");
    QTest::newRow("utf-8") << TextEncoding::Utf8 << mixed.toUtf8();
    // E2 82 80 is a whole character, the next 80 a stray byte, and F0 9F the start of a four-byte
    // character that the я breaks off.
    QTest::newRow("utf-8 with broken bytes")
        << TextEncoding::Utf8
        << mixed.toUtf8() + "\xE2\x82\x80\x80\xF0\x9F"_bytes + QStringLiteral("я").toUtf8();
    QTest::newRow("utf-16le") << TextEncoding::Utf16LE << utf16(mixed, TextEncoding::Utf16LE);
    QTest::newRow("utf-16be") << TextEncoding::Utf16BE << utf16(mixed, TextEncoding::Utf16BE);
    QTest::newRow("koi8-r") << TextEncoding::Koi8R << koi8(Russian);
}

void TestTextCodec::pagesJoinToTheWholeText() {
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, bytes);
    const QString whole = decodeText(bytes, encoding);
    // A character that spans a cut has at least one byte on each side, so at most its length less
    // one on either. For four bytes that is 3.
    const qsizetype look = longestCharacter(encoding) - 1;
    // Steps of two keep the cuts between UTF-16 units; an odd offset would split a unit and shift
    // the bytes after it.
    for (qsizetype cut = 2; cut < bytes.size(); cut += 2) {
        auto across = [&](qsizetype at) {
            if (at == 0 || at >= bytes.size()) return qsizetype(0);
            // Near the start there are fewer bytes than the look-back asks for: at 2 with a look
            // of 3 the slice begins at 0 and holds two bytes.
            const qsizetype from = qMax<qsizetype>(0, at - look);
            return bytesAcrossCut(QByteArrayView(bytes).sliced(from, at - from),
                                  QByteArrayView(bytes).sliced(at, qMin(look, bytes.size() - at)),
                                  encoding);
        };
        // In the UTF-8 row the first emoji takes bytes 5 to 8. A cut at 6 leaves one of its bytes
        // before and three after, so the first piece ends at 9 and the second starts with Ж. Both
        // pieces use this same end, so no byte is doubled or skipped.
        const qsizetype firstEnd = cut + across(cut);
        const QString first = decodeText(QByteArrayView(bytes).first(firstEnd), encoding);
        const QString second = decodeText(QByteArrayView(bytes).sliced(firstEnd), encoding);
        QVERIFY2(first + second == whole, qPrintable(QStringLiteral("cut at %1").arg(cut)));
        // Comparing with the whole would not notice a replacement character that the whole
        // decoding has in the same place, so the joint is checked for one as well.
        QVERIFY2(!first.endsWith(QChar(0xFFFD)) && !second.startsWith(QChar(0xFFFD)),
                 qPrintable(QStringLiteral("cut at %1").arg(cut)));
    }
}

void TestTextCodec::namesAndMarks() {
    for (TextEncoding encoding : AllEncodings) {
        // Names are found whatever their case, but the spelling has to match: "utf8" without the
        // hyphen finds nothing below.
        QCOMPARE(encodingNamed(encodingName(encoding).toUpper()), encoding);
        // The "x" stands for the text after the mark, so the mark has to be recognised as a
        // prefix. Single-byte encodings have to give no result.
        QCOMPARE(encodingOfByteOrderMark(byteOrderMark(encoding).toByteArray() + "x"),
                 isSingleByte(encoding) ? std::nullopt : std::optional(encoding));
    }
    QCOMPARE(encodingNamed(u"utf8"), std::nullopt);
    QCOMPARE(statusName(TextEncoding::Dos866), QStringLiteral("DOS"));
    QCOMPARE(statusName(TextEncoding::Utf16BE), QStringLiteral("UTF-16BE"));
    QStringList statusNames, names;
    for (TextEncoding encoding : AllEncodings) {
        statusNames << statusName(encoding);
        names << encodingName(encoding);
    }
    // Both lists follow the order of AllEncodings, so an encoding added or moved there has to be
    // added or moved in each of them.
    QCOMPARE(statusNames, QStringList({"DOS", "WIN", "KOI8-R", "KOI8-U", "CP1125", "ISO-8859-5",
                                       "MAC", "UTF-8", "UTF-16LE", "UTF-16BE"}));
    QCOMPARE(names, QStringList({"cp866", "cp1251", "koi8-r", "koi8-u", "cp1125", "iso-8859-5",
                                 "mac-cyrillic", "utf-8", "utf-16le", "utf-16be"}));
}

QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
