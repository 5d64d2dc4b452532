#pragma once

#include "platform/errors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// INI text files as the profile functions of the program's original platform
// read and write them: the ".zkl" bookmark files.
//
//   [bookmark045]
//   file=D:\books\story.txt
//   page=3
//
// Section and key names compare without regard to case. Every line of a file
// that is not a key being written stays as it was: other sections, other
// keys, comments and lines that mean nothing. Lines end in CR LF when
// written; CR LF and LF are read.

// The text of an INI file as lines, without the file's bytes or encoding.
class IniDocument {
public:
    static IniDocument parse(QStringView text);

    // The value of the first key of that name in the first section of that
    // name, with the spaces around it removed and one pair of enclosing
    // double quotes taken off, as the profile functions read it.
    std::optional<QString> value(QStringView section, QStringView key) const;

    // Sets a key: the first one of that name in the section is rewritten in
    // place; a new key goes after the section's last line that is not blank;
    // a new section goes at the end. A value with spaces at either end, or
    // enclosed in double quotes, is written in quotes so that it reads back
    // unchanged. The caller has checked the names (see TIniFile).
    void setValue(const QString& section, const QString& key, const QString& value);

    // The lines, each ending in CR LF.
    QString text() const;

private:
    struct Line {
        enum Kind { Section, Entry, Other };
        QString text;
        Kind kind = Other;
        QString folded; // the section's or the key's name, case-folded
        QString value;  // an entry's value as read
    };
    qsizetype findSection(const QString& folded) const;

    std::vector<Line> m_lines;
};

// The file's text from its bytes. A file beginning with the UTF-8 byte order
// mark is UTF-8 in which bytes that are not UTF-8 come back as escaped bytes
// (platform/nativepath.h). A file without it is UTF-8 when it is valid UTF-8
// and holds bytes above ASCII, and code page 1251 otherwise, which is how
// the files the program wrote on its original platform read.
QString decodeIniText(QByteArrayView bytes);

// The file's bytes: code page 1251 when every character fits (so the
// original program reads the file), else UTF-8 with a byte order mark in
// which escaped bytes go out as the bytes they stand for, so that a Linux
// path with any name survives the round trip. Code page 1251 bytes that would
// read back as UTF-8 are written as UTF-8 too.
QByteArray encodeIniText(QStringView text);

// An integer as the profile functions take it: decimal with an optional
// sign, or hexadecimal after "0x" or "0X" (up to 0xFFFFFFFF, which is -1).
// Nothing for text that is not a whole number or does not fit 32 bits.
std::optional<qint32> parseIniInteger(QStringView text);

// Why a line of the file cannot hold a key of that section, name and value
// (see TIniFile::WriteString), or nothing when it can.
std::optional<QString> iniWriteRefusal(const QString& section, const QString& ident,
                                       const QString& value);

// "Unable to write to <file>", with the file and the reason in details().
class IniWriteError : public FolivexError {
public:
    IniWriteError(const QString& fileName, const QString& details);
};

// "Unable to read <file>", with the file and the reason in details().
class IniReadError : public FolivexError {
public:
    IniReadError(const QString& fileName, const QString& details);
};

// Bookmark files hold a few hundred bytes. A larger file is not one: it is
// not read, so that a hostile one cannot cost much memory (each line of a
// file is kept as an object; 16 MiB of line breaks once made 1.5 GB of them).
inline constexpr qint64 MaxIniFileBytes = 64 * 1024;

// One INI file for the length of one command. A file that is missing,
// unreadable or not a regular file (a folder, a FIFO: nothing waits) reads
// as empty, as the profile functions read it, and a key that is absent or
// not a number gives the default. A file larger than MaxIniFileBytes is no
// bookmark file at all: reading a key from it raises IniReadError ("file too
// large (more than 65536 bytes are not read)"). UpdateFile() refuses to
// replace a file it could not read, naming the reason.
//
// Writes are batched and reach the file in one atomic replace when the
// command calls UpdateFile(), so a failure leaves the whole old file and
// never half a bookmark. UpdateFile reads the file again and applies the
// writes to what it holds then; it creates the file on the first commit. The
// destructor never writes: a command ended by an error before UpdateFile
// leaves the file as it was.
class TIniFile {
public:
    explicit TIniFile(QString fileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const QString& FileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue);
    qint32 ReadInteger(const QString& section, const QString& ident, qint32 defaultValue);
    // ReadInteger with 1 or 0 as the default, compared with 0.
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue);

    // Raise IniWriteError at once for what a line cannot hold: a line break
    // in any of the three, a "]" in the section's name, a "=" in the key's,
    // an empty name, or spaces at either end of a name.
    void WriteString(const QString& section, const QString& ident, const QString& value);
    // Decimal, with a minus sign when negative.
    void WriteInteger(const QString& section, const QString& ident, qint32 value);
    // "1" or "0".
    void WriteBool(const QString& section, const QString& ident, bool value);

    // Writes the batch; raises IniWriteError when the file cannot be written
    // or the one there cannot be read (so it is not replaced unseen).
    void UpdateFile();

private:
    struct PendingWrite {
        QString section;
        QString ident;
        QString value;
    };
    IniDocument& document();
    // The document for a read of a key: raises for a file too large to read.
    const IniDocument& documentToRead();

    QString m_fileName;
    std::optional<IniDocument> m_document;
    QString m_tooLarge; // the details of a file too large to read, else empty
    std::vector<PendingWrite> m_pending;
};
