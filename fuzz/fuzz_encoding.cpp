// Encoding detection on any sample: the kind follows from the counts of the
// four sample letters and of CR bytes alone, whatever order the bytes are in,
// and more letters of one code page never tip the kind towards the other.
#include "document/encoding.h"
#include "fuzz/fuzzcheck.h"
#include "state/readerstate.h"

#include <QByteArray>

#include <algorithm>

namespace {

qint64 countOf(QByteArrayView sample, const std::array<std::uint8_t, 4>& letters) {
    return std::count_if(sample.begin(), sample.end(), [&](char c) {
        return std::find(letters.begin(), letters.end(), std::uint8_t(c)) != letters.end();
    });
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
