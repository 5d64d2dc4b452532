#pragma once

#include "platform/textcodec.h"

#include <QByteArrayView>
#include <QString>

// How many bytes of a file detection looks at.
constexpr qint64 DetectionSampleSize = 4096;

// Classifies a sample by counting the letters "е", "и", "н", "о" in both code
// pages: 1 (DOS text) when the code page 866 letters are at least as many,
// otherwise 3 when the sample holds no CR byte, otherwise 2.
qint32 classifySample(QByteArrayView sample);

// Samples the first 4096 bytes of the file, as many as a read gives, also
// where the file's size said less or more. A file that cannot be opened
// counts as an empty sample (DOS text); a read that fails once the file is
// open raises InOutError.
qint32 detectEncodingOfFile(const QString& path);

// What detection says of a text: its encoding, whether it starts with that
// encoding's byte-order mark, whether it is plain ASCII, and the kind of
// EncodingKinds (for DOS and Windows text classifySample()'s answer; for the
// others 2 when the sample holds a CR, 3 when not).
struct DetectedEncoding {
    TextFormat format;
    bool ascii = false;
    qint32 kind = 1;
};

// A byte-order mark decides first; then a sample of valid UTF-8 with bytes
// above 0x7F is UTF-8 (a character cut by the sample's end counts as
// whole); otherwise classifySample() chooses between DOS and Windows text.
DetectedEncoding detectSample(QByteArrayView sample);
// The same for the first bytes of a file, on the file rules of
// detectEncodingOfFile().
DetectedEncoding detectTextFormat(const QString& path);
