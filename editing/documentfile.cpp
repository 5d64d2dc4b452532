/*
 * Words the question about a character the encoding cannot hold, and puts the byte-order mark
 * before encoded text.
 */
#include "editing/documentfile.h"
#include <QCoreApplication>

QString unencodableQuestion(QStringView text, qsizetype at, TextEncoding encoding) {
    qsizetype line = 1;
    for (qsizetype i = 0; i < at; ++i) {
        // The CR of a pair is passed over and its LF counted, so CR LF is one break: in "a", CR,
        // LF, "b" with `at` 3, the line is 2.
        const bool crLf = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
        if (text[i] == u'\n' || (text[i] == u'\r' && !crLf)) ++line;
    }
    // `at` must be an index inside `text`.
    const char32_t character = text[at].isHighSurrogate() && at + 1 < text.size()
                                   ? QChar::surrogateToUcs4(text[at], text[at + 1])
                                   : text[at].unicode();
    return QCoreApplication::translate(
               "Editing", "Символ «%1» (U+%2) в строке %3 нельзя записать в кодировке %4.\n"
                          "Сохранить текст в UTF-8?")
        .arg(QString::fromUcs4(&character, 1),
             QStringLiteral("%1").arg(quint32(character), 4, 16, QLatin1Char('0')).toUpper())
        .arg(line)
        .arg(statusName(encoding));
}

QByteArray fileBytesOf(QByteArray encoded, TextFormat format) {
    if (format.byteOrderMark) encoded.prepend(byteOrderMark(format.encoding));
    return encoded;
}
