#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The text up to its first NUL byte: the text view holds no NUL.
QByteArrayView cutAtNul(QByteArrayView bytes);

// Every CR LF pair, lone CR and lone LF becomes one CR LF pair; all other
// bytes are copied in order.
QByteArray normalizeLineBreaks(QByteArrayView bytes);
