#include "document/encoding.h"

#include "platform/fileio.h"
#include "state/readerstate.h"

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
