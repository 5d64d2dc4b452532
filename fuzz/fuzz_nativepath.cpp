// File names as bytes: any bytes survive the trip into a QString and back;
// a name that is valid UTF-8 decodes as UTF-8 with nothing escaped;
// any UTF-16 text without escapes or lone surrogates survives the trip out
// and back in; the name shown to people never loses a component.
#include "fuzz/fuzzcheck.h"
#include "platform/nativepath.h"

#include <QString>

namespace {

bool hasLoneSurrogate(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (text[i].isSurrogate()) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    const QString path = pathFromNative(bytes);
    FUZZ_CHECK(nativePath(path) == bytes);
    const bool utf8 = bytes.isValidUtf8();
    FUZZ_CHECK(hasEscapedBytes(path) == !utf8);
    if (utf8) FUZZ_CHECK(path.toUtf8() == bytes);

    const QString shown = displayPath(path);
    FUZZ_CHECK(shown.count(u'/') == bytes.count('/'));
    if (utf8) FUZZ_CHECK(shown == path);

    // The same input read as UTF-16 units.
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size / 2 * 2);
    const QByteArray encoded = nativePath(text);
    if (!hasLoneSurrogate(text)) {
        FUZZ_CHECK(encoded == text.toUtf8());
        FUZZ_CHECK(pathFromNative(encoded) == text);
    }
    return 0;
}
