#pragma once

#include <QCoreApplication>

#include "platform/fileio.h"
#include "platform/textcodec.h"
#include "state/readerstate.h"

#include <QByteArray>
#include <QStringView>

#include <QString>

#include <optional>

// The question asked before a modified notepad text is dropped.
inline QString SaveQuestion() {
    return QCoreApplication::translate("Editing", "Сохранить файл?");
}

// Asked before a save writes over the file the text was loaded from, when
// that file's size or change time is no longer what it was at the load.
inline QString ChangedOnDiskQuestion() {
    return QCoreApplication::translate("Editing",
                                       "Файл изменён другой программой. Сохранить поверх?");
}

// Asked before a save writes a text that was cut at a NUL byte over the file
// it came from, which goes on past that byte.
inline QString CutTextQuestion() {
    return QCoreApplication::translate(
        "Editing", "Текст был обрезан при загрузке. Записать его поверх файла?");
}

// Status panel 2 after a notepad load whose text ends at the NUL byte at
// `offset` (counted from 0) while the file goes on.
inline QString cutAtNulNotice(qint64 offset) {
    return QCoreApplication::translate("Editing", "текст обрезан на нулевом байте (позиция %1)")
        .arg(offset);
}

// Asked when a save meets a character the text's encoding cannot hold:
// which character, on which line (from 1), and whether to save the text as
// UTF-8 instead (Yes) or go back to it (No).
QString unencodableQuestion(QStringView text, qsizetype at, TextEncoding encoding);

// The file's bytes for a text encoded in `format` (`encoded`): the
// byte-order mark, if the format has one, and the text.
QByteArray fileBytesOf(QByteArray encoded, TextFormat format);

// A text that was never saved: saving it asks for a name. A path of a real
// file never equals the bare untitled name, not even one that ends in it.
inline bool isUntitled(const QString& fileName) {
    return fileName == UntitledName;
}

// The file the notepad's text was loaded from or last saved to, as it was
// then. A save over that file checks it against this (and the document's
// stamp) first: another program may have changed it since, and a text cut
// at a NUL byte is not all of it.
struct TextSource {
    QString path;      // empty: the text came from no file (untitled, or a book)
    qint64 cutAt = -1; // offset of the NUL byte the text ends at; -1 when it is all the file
    // The file's bytes as they were loaded or saved: an unchanged text shown
    // in another encoding is decoded again from them.
    QByteArray bytes;
};
