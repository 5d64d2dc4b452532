// Placeholder until the tables land.
#include "platform/codepages.h"

CodePage codePageForCharset(int charsetCode)
{
    return charsetCode == OemCharset ? CodePage::Dos866 : CodePage::Win1251;
}
QString decode(QByteArrayView bytes, CodePage) { return QString::fromLatin1(bytes); }
QByteArray encode(QStringView text, CodePage) { return text.toLatin1(); }
void oemToCharInPlace(QByteArray&) {}
QByteArray charToOem(QByteArrayView bytes) { return bytes.toByteArray(); }
