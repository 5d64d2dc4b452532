#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>

#include <map>
#include <vector>

// The content of the settings store and its file form: the text of a
// registry export, UTF-8 without a byte order mark.
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\Software\Zovrel\Folivex\Options]
//   "Font"="Courier New"
//   "FontSize"=dword:0000000d
//
//   [HKEY_CLASSES_ROOT\.zkl]
//   @="folx_zkl"
//
// Parsing and writing are pure functions of bytes and of the tree, so they can
// be tested and fuzzed without files. Neither recurses, and both take time in
// proportion to the input, so a deep key path or a huge file cannot overflow
// the stack or hang.

enum class RegistryValueKind { String, Integer, Binary };

struct RegistryValue {
    // As it was first written; empty for the key's default value ("@").
    QString name;
    RegistryValueKind kind = RegistryValueKind::String;
    QString text;
    qint32 number = 0;
    // Binary values are kept only so that a file holding other types of the
    // export (hex:, hex(2): ...) is written back as it was: the type number
    // and the bytes.
    quint32 binaryType = 0;
    QByteArray binary;

    static RegistryValue string(QString name, QString text);
    static RegistryValue integer(QString name, qint32 number);
};

// Keys are full paths from a root key: "HKEY_LOCAL_MACHINE\Software\Zovrel".
// Key and value names compare without regard to case (Unicode case folding,
// so Cyrillic names match too) and keep the case they were first written
// with. A key exists when it has a section of its own or when a key below it
// has one: the parents of a key need no sections. Keys keep the order they
// were created in, values the order they were first written in.
//
// Callers pass well-formed paths (a known root, no empty names, no line
// breaks) and names without line breaks; TRegistry checks what users give it.
class RegistryTree {
public:
    struct Section {
        QString path;
        std::vector<RegistryValue> values;
    };

    // The five roots of a registry export; the program uses two of them.
    static bool isRootName(QStringView name);
    // Whether a key's path is `key` or one below it, names compared as the
    // tree compares them.
    static bool isAtOrBelow(QStringView path, QStringView key);

    bool keyExists(QStringView path) const;
    // Creates the key, spelled as given where no key of its path exists yet.
    // True when it was not there before.
    bool createKey(QStringView path);
    // Deletes the key and every key below it. True when the key was there.
    // Its parent stays, as an empty section when nothing else holds it up.
    bool deleteKey(QStringView path);

    const RegistryValue* value(QStringView path, QStringView name) const;
    // Sets a value, creating the key when it is missing. A value that exists
    // keeps its name's spelling and its place, and takes the new type.
    void setValue(QStringView path, RegistryValue value);
    // Removes a value; the values after it move up. True when it was there.
    bool deleteValue(QStringView path, QStringView name);
    // The values of a key in their order; nullptr when it has no section.
    const std::vector<RegistryValue>* values(QStringView path) const;
    // Gives a key exactly these values, in this order, creating the key when
    // it is missing; the names are distinct.
    void setValues(QStringView path, std::vector<RegistryValue> values);

    // The sections in file order, for the writer: calls f(const Section&).
    template <class F> void forEachSection(F&& f) const {
        for (const Stored& section : m_sections)
            if (!section.removed) f(section.section);
    }

private:
    // The parser fills sections by index rather than by path, for speed.
    friend class RegistryFileParser;

    struct Stored {
        Section section;
        // The hash of a name's case folding -> its index in values.
        QMultiHash<size_t, qsizetype> valueIndex;
        bool removed = false;
    };

    Stored* find(const QString& folded);
    const Stored* find(const QString& folded) const;
    // The section at or below a folded path, or nullptr.
    const Stored* atOrBelow(const QString& folded) const;
    // The section of a key, made when it is missing. A new one is spelled
    // like the keys of its path that exist already, or exactly as given.
    Stored& sectionFor(QStringView path);
    size_t sectionIndexFor(QStringView path, bool spellLikeParents);
    void setValueIn(Stored& section, RegistryValue value);
    static qsizetype findValue(const Stored& section, QStringView name, size_t hash);
    QString spelling(QStringView path) const;

    std::vector<Stored> m_sections;
    std::map<QString, size_t> m_byFolded; // folded path -> index in m_sections
};

struct RegistryParseResult {
    RegistryTree tree;
    // The 1-based line of the first error, 0 when the file was read whole.
    qsizetype errorLine = 0;
    QString error;
    bool ok() const { return errorLine == 0; }
};

inline constexpr char RegistryFileHeader[] = "Windows Registry Editor Version 5.00";

// True when a text holds a control character or a lone surrogate (an escaped
// byte): such a text cannot go between quotes in the file, so it is written
// in the hex(1) form, and such a name cannot be stored at all.
bool needsHexForm(QStringView text);

// Reads the file form. An empty file (or one of blank lines) is an empty
// store. Lines may end in LF or CR LF; a UTF-8 byte order mark, blank lines,
// ";" comment lines and spaces around "=" are accepted; long hex values may
// go on over lines ending in "\". A key or value given twice is read as an
// import would: the later value wins, in the place of the first.
// Comments are not kept.
//
// Given `onlyBelow`, a key's path, only the keys at or below it are read: the
// value lines of every other key are passed over without being decoded or
// checked, which makes a large file quick to read for a command that needs
// one key. Every line is still told apart: a key's line that is not one, or
// a line that is none of the kinds above, is still an error.
RegistryParseResult parseRegistryFile(QByteArrayView bytes, QStringView onlyBelow = {});

// Writes the file form, LF line ends. Texts holding control characters or
// escaped bytes (platform/nativepath.h) go in the export's hex(1) form, their
// UTF-16LE code units, so that the file stays valid UTF-8 and every text comes
// back unchanged.
QByteArray formatRegistryFile(const RegistryTree& tree);
