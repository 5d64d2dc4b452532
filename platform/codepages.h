#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The single-byte code pages of Russian, Ukrainian and Belarusian texts (DOS,
// Windows, KOI8-R and KOI8-U, Ukrainian DOS 1125, ISO 8859-5 and Mac
// Cyrillic) and the conversions the reader needs between them and Unicode.
//
// Character set codes carried by the text view's font: 255 draws the bytes as
// code page 866 ("DOS", the OEM set), 204 as code page 1251 ("WIN").
constexpr int OemCharset = 255;
constexpr int RussianCharset = 204;

enum class CodePage { Dos866, Win1251, Koi8R, Koi8U, Cp1125, Iso88595, MacCyrillic };

// The code page a font's character set code draws with: 255 is code page
// 866, anything else code page 1251.
CodePage codePageForCharset(int charsetCode);

// Byte by byte to Unicode. Bytes 0x00-0x7F are ASCII in all of them. Byte 0x98, which
// code page 1251 leaves undefined, becomes the private-use stand-in U+F898 so
// that it survives a round trip.
QString decode(QByteArrayView bytes, CodePage codePage);

// Unicode to bytes, one byte per UTF-16 unit so that text positions stay byte
// positions; a unit the code page lacks becomes '?' (a character outside the
// Basic Multilingual Plane thus gives "??"). The exact inverse of decode().
QByteArray encode(QStringView text, CodePage codePage);

// Unicode to bytes for text coming in from outside (typed, pasted, dropped):
// one byte per character, so a character outside the Basic Multilingual
// Plane, a surrogate pair, becomes one '?' like any other the code page
// lacks. Otherwise as encode().
QByteArray encodeCharacters(QStringView text, CodePage codePage);

// Code page 866 to code page 1251 in place, the length unchanged. Characters
// both code pages carry keep their identity; those code page 1251 lacks (box
// drawing, shades, a few symbols) become look-alikes, listed in codepages.cpp.
void oemToCharInPlace(QByteArray& bytes);

// Code page 1251 to code page 866, the length unchanged; characters code page
// 866 lacks become look-alikes, listed in codepages.cpp. Byte 0x98 becomes '?'.
QByteArray charToOem(QByteArrayView bytes);
