#include "editing/clipboardtext.h"

#include "platform/codepages.h"

QString clipboardTextOf(QByteArrayView selected, int charsetCode) {
    QByteArray bytes = selected.toByteArray();
    if (codePageForCharset(charsetCode) == CodePage::Dos866) oemToCharInPlace(bytes);
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    return decode(bytes, CodePage::Win1251);
}

QByteArray pastedBytesOf(QStringView clipboardText) {
    if (const qsizetype nul = clipboardText.indexOf(QChar(u'\0')); nul >= 0)
        clipboardText.truncate(nul);
    QString text;
    text.reserve(clipboardText.size() + clipboardText.size() / 16);
    for (qsizetype at = 0; at < clipboardText.size(); ++at) {
        const QChar c = clipboardText[at];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && at + 1 < clipboardText.size() && clipboardText[at + 1] == u'\n') ++at;
            text += QLatin1String("\r\n");
        } else {
            text += c;
        }
    }
    return encodeCharacters(text, CodePage::Win1251);
}

QString inputCutMessage(int maxLength) {
    return QStringLiteral("текст не длиннее %1 символов: лишнее не вставлено").arg(maxLength);
}
