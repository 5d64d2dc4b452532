#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The text that goes between the text view and the system clipboard. The
// clipboard of this platform holds Unicode text with LF line ends, so that
// every other program reads the Cyrillic letters; the view holds bytes of a
// code page with CR LF line ends.

// What a copy or a cut puts on the clipboard for the selected bytes: read as
// code page 1251, after turning code page 866 into code page 1251 where the
// view draws its bytes as DOS text (`charsetCode` 255). Every line break the
// view shows (CR LF, a lone CR, a lone LF) becomes LF. The byte 0x98, which
// code page 1251 leaves undefined, comes out as U+F898 and goes back in as
// 0x98.
QString clipboardTextOf(QByteArrayView selected, int charsetCode);

// What a paste inserts for the clipboard's text: LF, CR LF and a lone CR
// become CR LF, and the rest is encoded in code page 1251. A character that
// code page lacks becomes one "?" (an emoji or any other character outside
// the Basic Multilingual Plane too). The text ends at its first NUL, as the
// view's own text does.
QByteArray pastedBytesOf(QStringView clipboardText);

// Status panel 2 when typing or a paste left characters out because the text
// view holds no more than `maxLength`: "текст не длиннее 65535 символов:
// лишнее не вставлено".
QString inputCutMessage(int maxLength);
