#pragma once

#include <QString>
#include <QStringView>

// Names of the stored formats compare by their case folding, as the
// platform's registry and INI files compare them. Most names are ASCII,
// which folds without Qt's Unicode tables.
inline QString foldCase(QStringView text) {
    QString folded(text.size(), Qt::Uninitialized);
    QChar* to = folded.data();
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) return text.toString().toCaseFolded();
        *to++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    }
    return folded;
}
