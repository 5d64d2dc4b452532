/*
 * Checks the conversions between 8-bit code pages and UTF-16, and the direct conversion between
 * code pages 866 and 1251, against two outside references and hand-written rows. The table tests
 * pass all 256 byte values through decode() in one call, so a position in the result is also the
 * byte it came from. Mismatches there are gathered into one list, and a failing table shows all
 * its wrong entries at once. The tests share no state and need no order among themselves; a slot
 * ending in _data fills the rows for the slot it is named after.
 */
#include "platform/codepages.h"

#include "support/pythoncodecs.h"

#include <QtTest>

#include <iconv.h>

#include <optional>

namespace {

// The system's converter is the reference the tables are checked against; a
// byte or character it cannot convert yields nothing.
std::optional<char32_t> iconvDecode(const char* codePage, unsigned char byte) {
    // Naming the byte order keeps iconv from putting a byte order mark before the character, which
    // would make the output eight bytes long instead of four.
    iconv_t cd = iconv_open("UTF-32LE", codePage);
    if (cd == iconv_t(-1)) return std::nullopt;
    char in[1] = {char(byte)};
    // Room for two UTF-32 units, so that a byte giving more than one character shows up as a
    // length other than 4 and is turned down below.
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // iconv() lowers outLeft by what it wrote: one character leaves 4 of the 8 bytes, and 8 - 4
    // passes.
    if (done == size_t(-1) || sizeof out - outLeft != 4) return std::nullopt;
    // Puts the little-endian bytes together whatever the host's byte order: 1F 04 00 00 becomes
    // U+041F.
    return char32_t(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

// The way back from iconvDecode(): one character to one byte of the code page, or nothing if iconv
// refuses it or does not open the converter.
std::optional<unsigned char> iconvEncode(const char* codePage, char32_t unit) {
    iconv_t cd = iconv_open(codePage, "UTF-32LE");
    if (cd == iconv_t(-1)) return std::nullopt;
    // The character is laid out low byte first by hand, to match the UTF-32LE asked for above on
    // any host.
    unsigned char in[4] = {uchar(unit), uchar(unit >> 8), uchar(unit >> 16), uchar(unit >> 24)};
    char out[8] = {};
    char* inPtr = reinterpret_cast<char*>(in);
    char* outPtr = out;
    size_t inLeft = sizeof in;
    size_t outLeft = sizeof out;
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == size_t(-1) || sizeof out - outLeft != 1) return std::nullopt;
    return uchar(out[0]);
}

// Holds each byte value at the index equal to it. The tests rely on this when they read a position
// in a converted result as the byte that went in.
QByteArray allBytes() {
    QByteArray bytes(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        bytes[b] = char(b);
    return bytes;
}

// One-byte form of the in-place conversion, for tests that check single characters.
char oemToChar(unsigned char byte) {
    QByteArray bytes(1, char(byte));
    oemToCharInPlace(bytes);
    return bytes[0];
}

// The QByteArray argument selects the overload that converts whole arrays, so this function does
// not call itself.
char charToOem(unsigned char byte) {
    return charToOem(QByteArray(1, char(byte)))[0];
}

// For failure messages only; there is no padding, so 10 gives "A" and not "0A".
QString hex(int value) {
    return QString::number(value, 16).toUpper();
}

} // namespace

class TestCodePages : public QObject {
    Q_OBJECT

private slots:
    void decodeAgreesWithIconv_data();
    void decodeAgreesWithIconv();
    void decodeAgreesWithPython_data();
    void decodeAgreesWithPython();
    void undefinedByteOf1251SurvivesRoundTrip();
    void everyByteRoundTrips_data();
    void everyByteRoundTrips();
    void encodeMarksMissingCharacters_data();
    void encodeMarksMissingCharacters();
    void encodeCharactersGivesOneBytePerCharacter_data();
    void encodeCharactersGivesOneBytePerCharacter();
    void sharedCharactersConvertExactly();
    void conversionsKeepLength();
    void oemToCharUsesLookAlikes_data();
    void oemToCharUsesLookAlikes();
    void boxDrawingBecomesAsciiLines();
    void charToOemUsesLookAlikes_data();
    void charToOemUsesLookAlikes();
    void onlyTheHoleOf1251BecomesQuestionMark();
    void codePageForCharset_data();
    void codePageForCharset();
};

// definedBytes is how many of the 256 bytes iconv has to convert. It is 255 for 1251, where 0x98
// yields nothing.
void TestCodePages::decodeAgreesWithIconv_data() {
    QTest::addColumn<CodePage>("codePage");
    QTest::addColumn<QByteArray>("iconvName");
    QTest::addColumn<int>("definedBytes");

    QTest::newRow("866") << CodePage::Dos866 << QByteArray("CP866") << 256;
    QTest::newRow("1251 (0x98 undefined)") << CodePage::Win1251 << QByteArray("CP1251") << 255;
    QTest::newRow("KOI8-R") << CodePage::Koi8R << QByteArray("KOI8-R") << 256;
    QTest::newRow("KOI8-U") << CodePage::Koi8U << QByteArray("KOI8-U") << 256;
    QTest::newRow("1125") << CodePage::Cp1125 << QByteArray("CP1125") << 256;
    QTest::newRow("ISO 8859-5") << CodePage::Iso88595 << QByteArray("ISO-8859-5") << 256;
    // Mac Cyrillic is checked against Python only: glibc's MAC-CYRILLIC keeps
    // the old ¤ at 0xFF where Apple's table and Python have €.
}

void TestCodePages::decodeAgreesWithIconv() {
    QFETCH(CodePage, codePage);
    QFETCH(QByteArray, iconvName);
    QFETCH(int, definedBytes);

    const QString decoded = decode(allBytes(), codePage);
    // Has to come before the loop: it proves one UTF-16 unit for each byte, which keeps decoded[b]
    // in range and lined up with byte b.
    QCOMPARE(decoded.size(), 256);
    QStringList mismatches;
    int defined = 0;
    for (int b = 0; b < 256; ++b) {
        const std::optional<char32_t> expected = iconvDecode(iconvName.constData(), uchar(b));
        // A byte iconv leaves undefined has no reference value here; 0x98 of 1251 is covered by
        // the Python comparison and by its own round-trip test.
        if (!expected) continue;
        ++defined;
        if (decoded[b].unicode() != *expected)
            mismatches << QStringLiteral("byte %1: U+%2, expected U+%3")
                              .arg(hex(b), hex(decoded[b].unicode()), hex(int(*expected)));
    }
    // With no converter, nothing was compared and the mismatch list is empty. The skip must come
    // before the count check, which would otherwise fail with 0 against 256.
    if (defined == 0) QSKIP("iconv does not know this code page");
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(u"; ")));
    // Keeps a converter that refuses more bytes than expected from hiding them: a skipped byte
    // leaves no mismatch, only a lower count.
    QCOMPARE(defined, definedBytes);
}

using ByteTable = std::array<char16_t, 256>;

// The ByteTable alias is needed because QFETCH is a macro: the comma inside std::array<char16_t,
// 256> would split the type into two macro arguments.
void TestCodePages::decodeAgreesWithPython_data() {
    QTest::addColumn<CodePage>("codePage");
    QTest::addColumn<ByteTable>("python");

    QTest::newRow("866") << CodePage::Dos866 << PythonCodecs::Cp866;
    QTest::newRow("1251") << CodePage::Win1251 << PythonCodecs::Cp1251;
    QTest::newRow("KOI8-R") << CodePage::Koi8R << PythonCodecs::Koi8R;
    QTest::newRow("KOI8-U") << CodePage::Koi8U << PythonCodecs::Koi8U;
    QTest::newRow("1125") << CodePage::Cp1125 << PythonCodecs::Cp1125;
    QTest::newRow("ISO 8859-5") << CodePage::Iso88595 << PythonCodecs::Iso88595;
    QTest::newRow("Mac Cyrillic") << CodePage::MacCyrillic << PythonCodecs::MacCyrillic;
}

// Every byte as Python's codec reads it; the one byte Python leaves
// undefined, 0x98 of 1251, is our private-use stand-in.
void TestCodePages::decodeAgreesWithPython() {
    QFETCH(CodePage, codePage);
    QFETCH(ByteTable, python);

    const QString decoded = decode(allBytes(), codePage);
    QCOMPARE(decoded.size(), 256);
    QStringList mismatches;
    for (int b = 0; b < 256; ++b) {
        // 0xFFFF in a Python table marks an undefined byte, and U+F898 is expected in its place.
        const char16_t expected = python[b] == 0xFFFF ? u'\uF898' : python[b];
        if (decoded[b].unicode() != expected)
            mismatches << QStringLiteral("byte %1: U+%2, expected U+%3")
                              .arg(hex(b), hex(decoded[b].unicode()), hex(expected));
    }
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(u"; ")));
}

// The byte 0x98 becomes U+F898 and then 0x98 again, while its neighbours stay as they are. The
// letter after the escape must not be a hex digit, or it would be read as part of the escape; 'z'
// ends it.
void TestCodePages::undefinedByteOf1251SurvivesRoundTrip() {
    const QString decoded = decode("a\x98z", CodePage::Win1251);
    QCOMPARE(decoded, QStringView(u"a\uF898z"));
    QCOMPARE(encode(decoded, CodePage::Win1251), QByteArray("a\x98z"));
}

void TestCodePages::everyByteRoundTrips_data() {
    QTest::addColumn<CodePage>("codePage");
    QTest::newRow("866") << CodePage::Dos866;
    QTest::newRow("1251") << CodePage::Win1251;
    QTest::newRow("KOI8-R") << CodePage::Koi8R;
    QTest::newRow("KOI8-U") << CodePage::Koi8U;
    QTest::newRow("1125") << CodePage::Cp1125;
    QTest::newRow("ISO 8859-5") << CodePage::Iso88595;
    QTest::newRow("Mac Cyrillic") << CodePage::MacCyrillic;
}

// This also proves that no two bytes of a page decode to the same character: encode() could give
// back only one of them, and the other would differ from allBytes().
void TestCodePages::everyByteRoundTrips() {
    QFETCH(CodePage, codePage);
    QCOMPARE(encode(decode(allBytes(), codePage), codePage), allBytes());
}

void TestCodePages::encodeMarksMissingCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<CodePage>("codePage");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("Latin é in 866")
        << QStringLiteral("café") << CodePage::Dos866 << QByteArray("caf?");
    QTest::newRow("Latin é in 1251")
        << QStringLiteral("café") << CodePage::Win1251 << QByteArray("caf?");
    QTest::newRow("kana in 1251") << QStringLiteral("\u3042") << CodePage::Win1251
                                  << QByteArray("?");
    // encode() works by UTF-16 unit: x, two surrogate halves and y are four units and give four
    // bytes.
    QTest::newRow("surrogate pair keeps one byte per unit")
        << QStringLiteral("x\U0001F600y") << CodePage::Dos866 << QByteArray("x??y");
    QTest::newRow("box drawing in 1251")
        << QStringLiteral("╬") << CodePage::Win1251 << QByteArray("?");
    QTest::newRow("euro sign in 866") << QStringLiteral("€") << CodePage::Dos866 << QByteArray("?");
    // U+F898 has a byte in 1251 only among these two pages; in 866 it is marked like any other
    // character the page does not have.
    QTest::newRow("stand-in for 0x98 in 866")
        << QStringLiteral("\uF898") << CodePage::Dos866 << QByteArray("?");
    QTest::newRow("Cyrillic among missing in 866")
        << QStringLiteral("Ёж—ß") << CodePage::Dos866 << QByteArray("\xF0\xA6??");
    // The em dash has a byte here, 0x97, though the row before gets '?' for it in 866; ß is in
    // neither page.
    QTest::newRow("Cyrillic among missing in 1251")
        << QStringLiteral("Ёж—ß") << CodePage::Win1251 << QByteArray("\xA8\xE6\x97?");
    // This row and the next form a pair: і is '?' in KOI8-R but 0xA6 in KOI8-U, so mixing up the
    // two tables would fail one of them.
    QTest::newRow("Ukrainian letters in KOI8-R")
        << QStringLiteral("Ґіж") << CodePage::Koi8R << QByteArray("??\xD6");
    QTest::newRow("Ukrainian letters in KOI8-U")
        << QStringLiteral("ҐіЇє") << CodePage::Koi8U << QByteArray("\xBD\xA6\xB7\xA4");
    QTest::newRow("Ukrainian letters and a frame in 1125")
        << QStringLiteral("Ґі═ў") << CodePage::Cp1125 << QByteArray("\xF2\xF7\xCD?");
    QTest::newRow("Belarusian ў and a frame in ISO 8859-5")
        << QStringLiteral("Ўў═") << CodePage::Iso88595 << QByteArray("\xAE\xFE?");
    QTest::newRow("ґ, € and ¤ in Mac Cyrillic")
        << QStringLiteral("ґ€¤") << CodePage::MacCyrillic << QByteArray("\xB6\xFF?");
}

void TestCodePages::encodeMarksMissingCharacters() {
    QFETCH(QString, text);
    QFETCH(CodePage, codePage);
    QFETCH(QByteArray, expected);
    QCOMPARE(encode(text, codePage), expected);
}

// encodeCharacters() differs from encode() in surrogate pairs: a pair gives one '?' and not two,
// so the result counts characters instead of UTF-16 units.
void TestCodePages::encodeCharactersGivesOneBytePerCharacter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<CodePage>("codePage");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("an emoji is one '?'")
        << QStringLiteral("X\U0001F600Y") << CodePage::Win1251 << QByteArray("X?Y");
    // Four surrogate units and z give three bytes, so the second pair must start right after the
    // first, with neither merged into the other.
    QTest::newRow("two emoji in a row, in 866")
        << QStringLiteral("\U0001F600\U0001F44Dz") << CodePage::Dos866 << QByteArray("??z");
    QTest::newRow("Cyrillic and a CJK letter as encode() gives them")
        << QStringLiteral("Ёж中") << CodePage::Win1251 << QByteArray("\xA8\xE6?");
    QTest::newRow("a lone high half is a character of its own")
        << QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b") << CodePage::Win1251
        << QByteArray("a?b");
    QTest::newRow("a lone low half at the start")
        << QChar(0xDE00) + QStringLiteral("b") << CodePage::Win1251 << QByteArray("?b");
    // Here no unit follows the high half, so a look at the next one must stop at the end of the
    // text.
    QTest::newRow("a high half at the end")
        << QStringLiteral("b") + QChar(0xD83D) << CodePage::Win1251 << QByteArray("b?");
}

void TestCodePages::encodeCharactersGivesOneBytePerCharacter() {
    QFETCH(QString, text);
    QFETCH(CodePage, codePage);
    QFETCH(QByteArray, expected);
    QCOMPARE(encodeCharacters(text, codePage), expected);
}

// Every character both code pages carry must come out as itself, both ways.
void TestCodePages::sharedCharactersConvertExactly() {
    // Each OEM byte goes through Unicode to its 1251 byte by iconv alone, and both of our
    // conversions are then held to that pair. For 0x8F the character is U+041F and the 1251 byte
    // 0xCF, so 0x8F must give 0xCF and 0xCF must give 0x8F.
    QStringList mismatches;
    int shared = 0;
    for (int oem = 0; oem < 256; ++oem) {
        const std::optional<char32_t> unit = iconvDecode("CP866", uchar(oem));
        if (!unit) QSKIP("iconv does not know code page 866");
        const std::optional<unsigned char> win = iconvEncode("CP1251", *unit);
        // A character 1251 does not have, such as a frame, has no exact answer; the look-alike
        // tests cover those.
        if (!win) continue;
        // Counted so that the total at the end, 205, shows that the loop really compared
        // something.
        ++shared;
        if (uchar(oemToChar(uchar(oem))) != *win)
            mismatches << QStringLiteral("OEM %1 -> %2, expected %3")
                              .arg(hex(oem), hex(uchar(oemToChar(uchar(oem)))), hex(*win));
        if (uchar(charToOem(*win)) != oem)
            mismatches << QStringLiteral("ANSI %1 -> %2, expected %3")
                              .arg(hex(*win), hex(uchar(charToOem(*win))), hex(oem));
    }
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(u"; ")));
    // ASCII, 66 Russian letters, Є є Ї ї Ў ў, and ° · № ¤ NBSP.
    QCOMPARE(shared, 128 + 66 + 6 + 5);
}

void TestCodePages::conversionsKeepLength() {
    QByteArray oem = allBytes();
    oemToCharInPlace(oem);
    QCOMPARE(oem.size(), 256);
    QCOMPARE(charToOem(allBytes()).size(), 256);

    // A NUL in the middle is a byte like any other.
    QByteArray withNul("\x8F\0\xE0", 3);
    // The length 3 is given when the array is built, since a plain C string would end at the NUL.
    // Both letters change and the zero byte between them stays.
    oemToCharInPlace(withNul);
    QCOMPARE(withNul, QByteArray("\xCF\0\xF0", 3));
    QCOMPARE(charToOem(QByteArray("\xCF\0\xF0", 3)), QByteArray("\x8F\0\xE0", 3));
    QCOMPARE(charToOem(QByteArray()), QByteArray());
}

void TestCodePages::oemToCharUsesLookAlikes_data() {
    QTest::addColumn<int>("oem");
    QTest::addColumn<int>("win");

    QTest::newRow("light shade ░") << 0xB0 << int('#');
    QTest::newRow("dark shade ▓") << 0xB2 << int('#');
    QTest::newRow("full block █") << 0xDB << int('#');
    QTest::newRow("upper half block ▀") << 0xDF << int('#');
    QTest::newRow("black square ■") << 0xFE << int('#');
    QTest::newRow("light vertical │") << 0xB3 << int('|');
    QTest::newRow("double vertical ║") << 0xBA << int('|');
    QTest::newRow("light horizontal ─") << 0xC4 << int('-');
    QTest::newRow("double horizontal ═") << 0xCD << int('=');
    QTest::newRow("light corner ┌") << 0xDA << int('+');
    QTest::newRow("light cross ┼") << 0xC5 << int('+');
    QTest::newRow("double corner ╝") << 0xBC << int('+');
    QTest::newRow("mixed junction ╡") << 0xB5 << int('+');
    QTest::newRow("square root √") << 0xFB << int('v');
    // The middle dot's own OEM byte also gives 0xB7, so two OEM bytes share one result and this
    // conversion cannot always be undone.
    QTest::newRow("bullet operator ∙ to middle dot") << 0xF9 << 0xB7;
}

void TestCodePages::oemToCharUsesLookAlikes() {
    QFETCH(int, oem);
    QFETCH(int, win);
    // Both sides go through uchar because plain char may be signed, and 0xB7 would then compare as
    // -73.
    QCOMPARE(uchar(oemToChar(uchar(oem))), uchar(win));
}

void TestCodePages::boxDrawingBecomesAsciiLines() {
    // The 0x30 bytes from 0xB0 to 0xDF hold the shades, the frames and the blocks without a gap,
    // so position i is OEM byte 0xB0 + i.
    QByteArray box = allBytes().mid(0xB0, 0x30);
    oemToCharInPlace(box);
    for (int i = 0; i < box.size(); ++i)
        QVERIFY2(
            QByteArrayView("#|-=+").contains(box[i]),
            qPrintable(QStringLiteral("OEM %1 became %2").arg(hex(0xB0 + i), hex(uchar(box[i])))));
}

void TestCodePages::charToOemUsesLookAlikes_data() {
    QTest::addColumn<int>("win");
    QTest::addColumn<int>("oem");

    QTest::newRow("left guillemet «") << 0xAB << int('"');
    QTest::newRow("right guillemet »") << 0xBB << int('"');
    QTest::newRow("low double quote „") << 0x84 << int('"');
    QTest::newRow("left single quote ‘") << 0x91 << int('\'');
    QTest::newRow("em dash —") << 0x97 << int('-');
    QTest::newRow("soft hyphen") << 0xAD << int('-');
    QTest::newRow("ellipsis …") << 0x85 << int('.');
    QTest::newRow("bullet • to bullet operator") << 0x95 << 0xF9;
    QTest::newRow("Ґ to Г") << 0xA5 << 0x83;
    QTest::newRow("ґ to г") << 0xB4 << 0xA3;
    QTest::newRow("І to Latin I") << 0xB2 << int('I');
    QTest::newRow("і to Latin i") << 0xB3 << int('i');
    QTest::newRow("Ѕ to Latin S") << 0xBD << int('S');
    QTest::newRow("ј to Latin j") << 0xBC << int('j');
    QTest::newRow("Џ to Ц") << 0x8F << 0x96;
    // U+F898 has no look-alike, so its byte is the one non-'?' byte that may end as '?'.
    QTest::newRow("undefined 0x98") << 0x98 << int('?');
}

void TestCodePages::charToOemUsesLookAlikes() {
    QFETCH(int, win);
    QFETCH(int, oem);
    QCOMPARE(uchar(charToOem(uchar(win))), uchar(oem));
}

// A character left without a look-alike would turn into '?' and silently
// break find on DOS pages.
void TestCodePages::onlyTheHoleOf1251BecomesQuestionMark() {
    QByteArray win = allBytes();
    oemToCharInPlace(win);
    // In a table of all bytes, '?' may stand only at its own index, 0x3F. A second one would be
    // some other OEM byte that found no look-alike.
    QCOMPARE(win.count('?'), 1);
    QCOMPARE(win.indexOf('?'), qsizetype('?'));

    const QByteArray oem = charToOem(allBytes());
    // With the count fixed at 2, the first and last positions name both places: 0x3F itself and
    // 0x98.
    QCOMPARE(oem.count('?'), 2);
    QCOMPARE(oem.indexOf('?'), qsizetype('?'));
    QCOMPARE(oem.lastIndexOf('?'), qsizetype(0x98));
}

// Of these charset codes only 255 selects 866; 204, 0 and 1 all give 1251.
void TestCodePages::codePageForCharset_data() {
    QTest::addColumn<int>("charsetCode");
    QTest::addColumn<CodePage>("codePage");

    QTest::newRow("OEM 255") << 255 << CodePage::Dos866;
    QTest::newRow("Russian 204") << 204 << CodePage::Win1251;
    QTest::newRow("ANSI 0") << 0 << CodePage::Win1251;
    QTest::newRow("default 1") << 1 << CodePage::Win1251;
}

void TestCodePages::codePageForCharset() {
    QFETCH(int, charsetCode);
    QFETCH(CodePage, codePage);
    // The leading :: reaches the free function; without it the name would mean this test method,
    // which takes no arguments.
    QCOMPARE(::codePageForCharset(charsetCode), codePage);
}

QTEST_APPLESS_MAIN(TestCodePages)
#include "tst_codepages.moc"
