#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// A Linux file name is bytes, and the names of old DOS and Windows archives
// are often cp866 or cp1251 bytes rather than UTF-8. The program keeps such
// names in a QString without losing a byte: UTF-8 is decoded as usual, and
// every byte that is not part of valid UTF-8 becomes the lone surrogate
// U+DC00 + byte (as Python's "surrogateescape" does). Encoding gives the
// very same bytes back. Paths enter through pathFromNative() (argv, dialogs)
// and leave through nativePath() in the file layer; the settings store and
// bookmark files use the same pair for text that may hold such names.

// UTF-8 with undecodable bytes escaped.
QString decodeEscapedUtf8(QByteArrayView bytes);
// The inverse of decodeEscapedUtf8(). A surrogate that is not an escaped
// byte (no decoded text holds one) becomes U+FFFD.
QByteArray encodeEscapedUtf8(QStringView text);

inline QString pathFromNative(QByteArrayView bytes) {
    return decodeEscapedUtf8(bytes);
}
inline QByteArray nativePath(QStringView path) {
    return encodeEscapedUtf8(path);
}

// True when the text holds an escaped byte.
bool hasEscapedBytes(QStringView text);

// The path for people to read: each component that is not UTF-8 is shown
// decoded as code page 1251, where such names most often come from.
QString displayPath(QStringView path);

// The folder part of a path: "." for a bare name, "/" for a name at the root.
QString folderOf(const QString& path);
QByteArray folderOf(const QByteArray& path);
