// Encoding detection on any sample: the kind follows from the counts of the
// four sample letters and of CR bytes alone, whatever order the bytes are in,
// and more letters of one code page never tip the kind towards the other.
// detectSample() keeps that kind wherever it answers code page 866 or 1251,
// answers ASCII exactly for a sample without a byte above 0x7F or a mark,
// follows a byte-order mark it believes and otherwise takes the mark's bytes
// for letters of a code page, and answers UTF-8 only for text Qt decodes as
// UTF-8 without an error.
#include "document/encoding.h"
#include "fuzz/fuzzcheck.h"
#include "platform/textcodec.h"
#include "state/readerstate.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>

namespace {

qint64 countOf(QByteArrayView sample, const std::array<std::uint8_t, 4>& letters) {
    return std::count_if(sample.begin(), sample.end(), [&](char c) {
        return std::find(letters.begin(), letters.end(), std::uint8_t(c)) != letters.end();
    });
}

void checkDetection(QByteArrayView sample, qint32 kind) {
    const DetectedEncoding detected = detectSample(sample);
    const TextEncoding encoding = detected.format.encoding;
    const auto mark = encodingOfByteOrderMark(sample);
    const bool highBytes =
        std::any_of(sample.begin(), sample.end(), [](char c) { return std::uint8_t(c) > 0x7F; });

    // A mark is believed or its bytes are letters of a code page text.
    if (detected.format.byteOrderMark) FUZZ_CHECK(mark && encoding == *mark);
    if (mark && !detected.format.byteOrderMark) FUZZ_CHECK(isSingleByte(encoding));
    FUZZ_CHECK(detected.ascii == (!mark && !highBytes));
    if (detected.ascii) FUZZ_CHECK(encoding == TextEncoding::Dos866);
    if (encoding == TextEncoding::Dos866 || encoding == TextEncoding::Win1251) {
        // The old rule's code page keeps its kind; the other one of the two,
        // chosen by the letters, has a kind that goes with it.
        const TextEncoding old =
            kind == EncodingKinds::Dos ? TextEncoding::Dos866 : TextEncoding::Win1251;
        if (encoding == old) FUZZ_CHECK(detected.kind == kind);
        FUZZ_CHECK((encoding == TextEncoding::Dos866) == (detected.kind == EncodingKinds::Dos));
    } else {
        FUZZ_CHECK(detected.kind == EncodingKinds::Win ||
                   detected.kind == EncodingKinds::WinWithoutCr);
    }
    if (encoding == TextEncoding::Utf8 && !mark) {
        // A character cut by the end stays in the decoder's state, no error.
        QStringDecoder decoder(QStringConverter::Utf8);
        const QString text = decoder(sample);
        FUZZ_CHECK(!decoder.hasError());
        FUZZ_CHECK(highBytes);
        FUZZ_CHECK(detected.kind ==
                   (sample.contains('\r') ? EncodingKinds::Win : EncodingKinds::WinWithoutCr));
    }
    if (encoding == TextEncoding::Koi8R)
        FUZZ_CHECK(detected.kind ==
                   (sample.contains('\r') ? EncodingKinds::Win : EncodingKinds::WinWithoutCr));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView sample(data, qsizetype(size));
    const qint32 kind = classifySample(sample);

    const qint64 oem = countOf(sample, ReaderState::OemSampleLetters);
    const qint64 win = countOf(sample, ReaderState::WinSampleLetters);
    const bool hasCr = sample.contains('\r');
    const qint32 expected = oem >= win ? EncodingKinds::Dos
                            : hasCr    ? EncodingKinds::Win
                                       : EncodingKinds::WinWithoutCr;
    FUZZ_CHECK(kind == expected);
    checkDetection(sample, kind);

    QByteArray reversed(sample.data(), sample.size());
    std::reverse(reversed.begin(), reversed.end());
    FUZZ_CHECK(classifySample(reversed) == kind);

    // One more "о" of code page 866 keeps DOS text DOS; one more "о" of code
    // page 1251 keeps Windows text Windows, with or without CR as before.
    if (kind == EncodingKinds::Dos) {
        FUZZ_CHECK(classifySample(sample.toByteArray() + char(0xAE)) == EncodingKinds::Dos);
    } else {
        FUZZ_CHECK(classifySample(sample.toByteArray() + char(0xEE)) == kind);
    }
    return 0;
}
