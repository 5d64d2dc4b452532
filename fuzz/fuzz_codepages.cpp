// The code page conversions on any bytes and any UTF-16 text:
// - bytes -> Unicode -> bytes is the identity in all three code pages, ASCII
//   decodes to itself;
// - encoding any text gives one byte per UTF-16 unit, and each unit either
//   comes back through decode() or was one the code page lacks and became '?';
// - code page 866 <-> 1251 keep the length and ASCII, and carry every
//   character both code pages have to that same character;
// - in every encoding of the text codec, bytes -> text -> bytes is the
//   identity (UTF-8's broken bytes, UTF-16's odd lengths and lone halves
//   included), and the decoded text needs nothing it cannot write.
#include "fuzz/fuzzcheck.h"
#include "platform/codepages.h"
#include "platform/textcodec.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>

namespace {

constexpr CodePage AllCodePages[] = {CodePage::Dos866,     CodePage::Win1251, CodePage::Koi8R,
                                     CodePage::Koi8U,      CodePage::Cp1125,  CodePage::Iso88595,
                                     CodePage::MacCyrillic};

// For each UTF-16 unit, the byte that stands for it in each code page, or -1
// where the code page lacks it; made once, one unit at a time.
struct UnitBytes {
    std::array<std::array<int, 0x10000>, std::size(AllCodePages)> byteOf;

    UnitBytes() {
        for (CodePage codePage : AllCodePages) {
            for (int unit = 0; unit < 0x10000; ++unit) {
                const QChar c{char16_t(unit)};
                const QByteArray byte = encode(QStringView(&c, 1), codePage);
                byteOf[int(codePage)][unit] =
                    decode(byte, codePage).at(0) == c ? std::uint8_t(byte.at(0)) : -1;
            }
        }
    }
};

bool byteFor(char16_t unit, CodePage codePage, char& byte) {
    static const auto table = std::make_unique<UnitBytes>();
    const int found = table->byteOf[int(codePage)][unit];
    byte = char(found);
    return found >= 0;
}

void checkBytes(QByteArrayView bytes) {
    for (CodePage codePage : AllCodePages) {
        const QString text = decode(bytes, codePage);
        FUZZ_CHECK(text.size() == bytes.size());
        FUZZ_CHECK(encode(text, codePage) == bytes);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (std::uint8_t(bytes[i]) < 0x80)
                FUZZ_CHECK(text[i].unicode() == std::uint8_t(bytes[i]));
    }
}

void checkText(QStringView text) {
    for (CodePage codePage : AllCodePages) {
        const QByteArray bytes = encode(text, codePage);
        FUZZ_CHECK(bytes.size() == text.size());
        const QString back = decode(bytes, codePage);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (back[i] == text[i]) continue;
            char byte;
            FUZZ_CHECK(bytes[i] == '?' && !byteFor(text[i].unicode(), codePage, byte));
        }
    }
}

void checkTextCodec(QByteArrayView bytes) {
    for (TextEncoding encoding : AllEncodings) {
        const QString text = decodeText(bytes, encoding);
        FUZZ_CHECK(encodeText(text, encoding) == bytes);
        FUZZ_CHECK(firstUnencodable(text, encoding) == -1);
    }
}

// `from` -> `to` by `convert`: same length, ASCII unchanged, a shared
// character unchanged.
template <class Convert>
void checkConversion(QByteArrayView bytes, CodePage from, CodePage to, Convert convert) {
    const QByteArray converted = convert(bytes);
    FUZZ_CHECK(converted.size() == bytes.size());
    const QString source = decode(bytes, from);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        char shared;
        if (std::uint8_t(bytes[i]) < 0x80) FUZZ_CHECK(converted[i] == bytes[i]);
        if (byteFor(source[i].unicode(), to, shared)) FUZZ_CHECK(converted[i] == shared);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    checkBytes(bytes);
    checkTextCodec(bytes);

    // The same input read as UTF-16 units, surrogate halves and all.
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, size / 2 * 2);
    checkText(units);

    checkConversion(bytes, CodePage::Dos866, CodePage::Win1251, [](QByteArrayView in) {
        QByteArray out(in.data(), in.size());
        oemToCharInPlace(out);
        return out;
    });
    checkConversion(bytes, CodePage::Win1251, CodePage::Dos866,
                    [](QByteArrayView in) { return charToOem(in); });
    return 0;
}
