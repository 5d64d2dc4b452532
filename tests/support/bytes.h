#pragma once

#include "platform/codepages.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

// Bytes as the tests write them: "a\0b"_bytes keeps its NUL, which a
// QByteArray made from a C string would end at.
inline QByteArray operator""_bytes(const char* text, size_t size) {
    return QByteArray(text, qsizetype(size));
}

// A text's bytes in the two code pages, as DOS and Windows files hold it.
inline QByteArray dos(const QString& text) {
    return encode(text, CodePage::Dos866);
}

inline QByteArray win(const QString& text) {
    return encode(text, CodePage::Win1251);
}

inline QByteArray koi8(const QString& text) {
    return encode(text, CodePage::Koi8R);
}
