#pragma once

#include <QString>
#include <QStringView>

// The text that goes between the text view and the system clipboard. The
// clipboard of this platform holds Unicode text with LF line ends, so that
// every other program reads it as it is; the view keeps its text's own line
// breaks.

// What a copy or a cut puts on the clipboard for the selected text: every
// line break the view shows (CR LF, a lone CR, a lone LF) becomes LF. The
// byte 0x98, which code page 1251 leaves undefined, comes out as U+F898 and
// goes back in as 0x98.
QString clipboardTextOf(QStringView selected);

// What a paste inserts for the clipboard's text: the text up to its first
// NUL, as the view's own text ends at one. The view makes its line breaks
// the text's own and keeps what the text's encoding can hold.
QString pastedTextOf(QStringView clipboardText);

// Status panel 2 when typing or a paste left characters out because the text
// view holds no more than `maxLength`: "текст не длиннее 65535 символов:
// лишнее не вставлено".
QString inputCutMessage(int maxLength);
