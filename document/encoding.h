#pragma once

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
