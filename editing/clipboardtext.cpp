/*
 * Converts text on its way to and from the clipboard, and words the message for input cut at a
 * length limit.
 */
#include "editing/clipboardtext.h"
#include <QCoreApplication>

QString clipboardTextOf(QStringView selected) {
    QString text = selected.toString();
    // Pairs go first: otherwise the CR of a CR LF would become a line break of its own.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString pastedTextOf(QStringView clipboardText) {
    if (const qsizetype nul = clipboardText.indexOf(QChar(u'\0')); nul >= 0)
        clipboardText.truncate(nul);
    return clipboardText.toString();
}

QString inputCutMessage(int maxLength) {
    return QCoreApplication::translate("Editing",
                                       "текст не длиннее %1 символов: лишнее не вставлено")
        .arg(maxLength);
}
