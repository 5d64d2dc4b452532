#include "document/encoding.h"

#include "platform/fileio.h"
#include "state/readerstate.h"

#include <algorithm>
#include <array>

qint32 classifySample(QByteArrayView sample) {
    std::array<bool, 256> isOemLetter{};
    std::array<bool, 256> isWinLetter{};
    for (auto b : ReaderState::OemSampleLetters)
        isOemLetter[b] = true;
    for (auto b : ReaderState::WinSampleLetters)
        isWinLetter[b] = true;

    qint64 oemLetters = 0, winLetters = 0, crBytes = 0;
    for (char c : sample) {
        const auto b = static_cast<std::uint8_t>(c);
        oemLetters += isOemLetter[b];
        winLetters += isWinLetter[b];
        crBytes += (b == 13);
    }
    if (oemLetters >= winLetters) return EncodingKinds::Dos;
    return crBytes == 0 ? EncodingKinds::WinWithoutCr : EncodingKinds::Win;
}

qint32 detectEncodingOfFile(const QString& path) {
    const auto file = ReadOnlyFile::tryOpen(path);
    if (!file) return classifySample({});
    // What a read gives, not what the size promised: the kernel's files
    // give a size of 0 and still hold text, and a file may change between
    // the two.
    return classifySample(file->readUpTo(0, DetectionSampleSize));
}

namespace {

// The bytes at the end of `sample` that start a character it cuts off.
qsizetype cutCharacterAtEnd(QByteArrayView sample) {
    for (qsizetype back = 1; back <= qMin<qsizetype>(sample.size(), 3); ++back) {
        const auto byte = std::uint8_t(sample[sample.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

bool isUtf8WithHighBytes(QByteArrayView sample) {
    if (std::all_of(sample.begin(), sample.end(), [](char c) { return std::uint8_t(c) < 0x80; }))
        return false;
    const QString text =
        decodeText(sample.first(sample.size() - cutCharacterAtEnd(sample)), TextEncoding::Utf8);
    return std::none_of(text.begin(), text.end(),
                        [](QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; });
}

} // namespace

DetectedEncoding detectSample(QByteArrayView sample) {
    DetectedEncoding detected;
    const bool hasCr = sample.contains('\r');
    if (const auto marked = encodingOfByteOrderMark(sample)) {
        detected.format = {*marked, true};
        detected.kind = hasCr ? EncodingKinds::Win : EncodingKinds::WinWithoutCr;
        return detected;
    }
    if (isUtf8WithHighBytes(sample)) {
        detected.format = {TextEncoding::Utf8, false};
        detected.kind = hasCr ? EncodingKinds::Win : EncodingKinds::WinWithoutCr;
        return detected;
    }
    detected.kind = classifySample(sample);
    detected.format = {
        detected.kind == EncodingKinds::Dos ? TextEncoding::Dos866 : TextEncoding::Win1251, false};
    detected.ascii =
        std::all_of(sample.begin(), sample.end(), [](char c) { return std::uint8_t(c) < 0x80; });
    return detected;
}

DetectedEncoding detectTextFormat(const QString& path) {
    const auto file = ReadOnlyFile::tryOpen(path);
    if (!file) return detectSample({});
    return detectSample(file->readUpTo(0, DetectionSampleSize));
}
