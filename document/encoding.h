#pragma once

#include "platform/textcodec.h"
#include "state/readerstate.h"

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

// What detectSample() makes of a sample.
struct DetectedEncoding {
    // The encoding, and whether the sample starts with its byte-order mark.
    TextFormat format;
    // No byte-order mark and no byte above 0x7F in the sample.
    bool ascii = false;
    // The EncodingKinds value: for code page 866 or 1251 answered by
    // classifySample() exactly its answer; 1 for code page 866 answered
    // otherwise; for the others 2 when the sample holds a CR (in UTF-16 a CR
    // unit) and 3 when not.
    qint32 kind = 1;

    // A text whose start holds no CR byte: its book pages gain CR bytes.
    bool crLfPages() const { return kind == EncodingKinds::WinWithoutCr; }
};

// The encoding of a text from a sample of its start, by these rules in turn:
// 1. a byte-order mark (EF BB BF UTF-8, FF FE UTF-16LE, FE FF UTF-16BE)
//    decides when what follows it reads as that encoding (the rules are in
//    encoding.cpp); otherwise its bytes are letters of a text without a
//    mark ("яю" in 1251 is FF FE), and the rules below decide;
// 2. a sample without a byte above 0x7F is ASCII, code page 866 as
//    classifySample() has it;
// 3. strict UTF-8 that holds at least one whole character above U+007F is
//    UTF-8; a character cut by the sample's end does not count against it;
// 4. otherwise classifySample() chooses between code pages 866 and 1251,
//    unless the letters read as KOI8-R clearly make Russian, and read as
//    code page 1251 do not (the rule is explained in encoding.cpp);
// 5. a reading in another single-byte encoding (KOI8-U, 1125, ISO 8859-5,
//    Mac Cyrillic or one of the three) that makes Russian or Ukrainian
//    text clearly better replaces that answer (encoding.cpp).
DetectedEncoding detectSample(QByteArrayView sample);

// detectSample() on the first 4096 bytes of the file, sampled as
// detectEncodingOfFile() samples them: a file that cannot be opened counts
// as an empty sample; a read that fails once the file is open raises
// InOutError.
DetectedEncoding detectTextFormat(const QString& path);
