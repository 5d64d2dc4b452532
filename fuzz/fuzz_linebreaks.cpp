// The loader's cut at the first NUL and its line-break normalisation on any
// bytes: the cut is the longest NUL-free prefix; the normalised text holds no
// CR without its LF and no LF without its CR, has one CR LF for each break of
// the input (a CR LF pair, a lone CR or a lone LF), changes no other byte,
// and normalising it again changes nothing.
#include "document/linebreaks.h"
#include "fuzz/fuzzcheck.h"

#include <QByteArray>

namespace {

QByteArray withoutBreaks(QByteArrayView bytes) {
    QByteArray kept;
    for (char c : bytes)
        if (c != '\r' && c != '\n') kept.append(c);
    return kept;
}

qsizetype breaksIn(QByteArrayView bytes) {
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r') continue; // counted at its CR
        breaks += bytes[i] == '\r' || bytes[i] == '\n';
    }
    return breaks;
}

void checkNormalized(QByteArrayView input) {
    const QByteArray out = normalizeLineBreaks(input);
    qsizetype pairs = 0;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i] == '\r') {
            FUZZ_CHECK(i + 1 < out.size() && out[i + 1] == '\n');
            ++pairs;
        } else if (out[i] == '\n') {
            FUZZ_CHECK(i > 0 && out[i - 1] == '\r');
        }
    }
    FUZZ_CHECK(pairs == breaksIn(input));
    FUZZ_CHECK(withoutBreaks(out) == withoutBreaks(input));
    FUZZ_CHECK(normalizeLineBreaks(out) == out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView input(data, qsizetype(size));

    const QByteArrayView text = cutAtNul(input);
    FUZZ_CHECK(text.data() == input.data());
    FUZZ_CHECK(!text.contains('\0'));
    FUZZ_CHECK(text.size() == input.size() || input[text.size()] == '\0');

    checkNormalized(text);
    checkNormalized(input); // NUL bytes are ordinary bytes to it
    return 0;
}
