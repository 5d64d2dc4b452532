/*
 * Holds the registry in memory as a list of key sections and converts it to and from its text
 * file. A key is found through a sorted map from its case-folded path to a position in m_sections,
 * and a value through its section's index from the hash of the folded name to a position in the
 * value list. Both indexes store positions, so each change to a list has to keep its index in
 * step. The parser fills a tree line by line and answers either that tree or only an error with
 * its line; the formatter walks the sections and writes them through one growing buffer.
 */
#include "store/registrytree.h"

#include "platform/nativepath.h"
#include "store/foldcase.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace {

constexpr char16_t Separator = u'\\';

// FNV-1a of the case folding, without making the folded text for ASCII.
size_t foldedHash(QStringView name) {
    size_t hash = 14695981039346656037u;
    for (QChar c : name) {
        char16_t u = c.unicode();
        if (u >= 0x80) {
            // Fold it whole: a non-ASCII name may fold to ASCII (U+212A to "k").
            hash = 14695981039346656037u;
            // The hash starts over on the folded text, so a name with U+212A and the same name
            // written with a plain "k" get the same hash and meet in the value index.
            for (QChar f : foldCase(name))
                hash = (hash ^ f.unicode()) * 1099511628211u;
            return hash;
        }
        if (u >= u'A' && u <= u'Z') u += 32;
        hash = (hash ^ u) * 1099511628211u;
    }
    return hash;
}

// Compares two names without regard to case. Equally long ASCII names are settled in the loop; a
// non-ASCII unit or a difference in length leaves the answer to the full folding.
bool sameFolded(QStringView a, QStringView b) {
    if (a.size() == b.size()) {
        qsizetype i = 0;
        for (; i < a.size(); ++i) {
            char16_t x = a[i].unicode(), y = b[i].unicode();
            if (x >= 0x80 || y >= 0x80) break;
            if (x >= u'A' && x <= u'Z') x += 32;
            if (y >= u'A' && y <= u'Z') y += 32;
            if (x != y) return false;
        }
        if (i == a.size()) return true;
    }
    return foldCase(a) == foldCase(b);
}

// Also the spelling a root gets in a new path: spelling() takes it from here, whatever case the
// caller used.
constexpr std::array<QStringView, 5> RootNames = {
    u"HKEY_LOCAL_MACHINE", u"HKEY_CLASSES_ROOT",   u"HKEY_CURRENT_USER",
    u"HKEY_USERS",         u"HKEY_CURRENT_CONFIG",
};

// The first `count` backslash-separated names of a path.
QString firstNames(QStringView path, qsizetype count) {
    // Starting at -1 lets the first search begin at 0. For "A\B\C" and a count of 2 the separators
    // found are at 1 and 3, so left(3) gives "A\B"; a count of 3 runs out of separators and gives
    // the whole path. The count must be at least 1.
    qsizetype at = -1;
    for (qsizetype i = 0; i < count; ++i) {
        at = path.indexOf(Separator, at + 1);
        if (at < 0) return path.toString();
    }
    return path.left(at).toString();
}

} // namespace

RegistryValue RegistryValue::string(QString name, QString text) {
    RegistryValue value;
    value.name = std::move(name);
    value.kind = RegistryValueKind::String;
    value.text = std::move(text);
    return value;
}

RegistryValue RegistryValue::integer(QString name, qint32 number) {
    RegistryValue value;
    value.name = std::move(name);
    value.kind = RegistryValueKind::Integer;
    value.number = number;
    return value;
}

bool RegistryTree::isAtOrBelow(QStringView path, QStringView key) {
    const QString folded = foldCase(path);
    const QString foldedKey = foldCase(key);
    // A shared prefix is not enough: for the key "A\B", the path "A\B\C" has a separator at index
    // 3 and passes, while "A\BC" has a letter there and fails. The sizes are compared first so
    // that the index is never past the end.
    return folded.startsWith(foldedKey) &&
           (folded.size() == foldedKey.size() || folded[foldedKey.size()] == Separator);
}

bool RegistryTree::isRootName(QStringView name) {
    for (QStringView root : RootNames)
        if (name.compare(root, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Null for a key without a section of its own, even when there are keys below it. The argument
// must be folded already, and the pointer should not be kept across the adding of a section.
RegistryTree::Stored* RegistryTree::find(const QString& folded) {
    const auto it = m_byFolded.find(folded);
    return it == m_byFolded.end() ? nullptr : &m_sections[it->second];
}

const RegistryTree::Stored* RegistryTree::find(const QString& folded) const {
    const auto it = m_byFolded.find(folded);
    return it == m_byFolded.end() ? nullptr : &m_sections[it->second];
}

// The key's own section or, failing that, the section of some key below it. A key may be known
// only as the parent of others, and then a descendant is the proof that it exists.
const RegistryTree::Stored* RegistryTree::atOrBelow(const QString& folded) const {
    if (const Stored* exact = find(folded)) return exact;
    // Paths below one share its prefix and the separator, so they lie
    // together in the sorted map, though not always right after the key.
    const QString prefix = folded + Separator;
    // With "a\b" as the key, "a\b c" sorts before "a\b\c" because a space comes before the
    // backslash. Searching for the prefix with its separator jumps over such neighbours and lands
    // on the first key below, if there is one.
    const auto it = m_byFolded.lower_bound(prefix);
    if (it != m_byFolded.end() && it->first.startsWith(prefix)) return &m_sections[it->second];
    return nullptr;
}

bool RegistryTree::keyExists(QStringView path) const {
    // A root exists even in an empty tree; any other single name does not.
    if (!path.contains(Separator)) return isRootName(path);
    return atOrBelow(foldCase(path)) != nullptr;
}

// Gives a path the letter case its existing parents have. With "HKEY_LOCAL_MACHINE\Software\App"
// stored, "hkey_local_machine\SOFTWARE\New" becomes "HKEY_LOCAL_MACHINE\Software\New".
QString RegistryTree::spelling(QStringView path) const {
    const QStringList names = path.toString().split(Separator);
    // The deepest existing key along the path gives its spelling; the rest
    // is new and keeps the caller's. Existence only shrinks with depth, so a
    // binary search finds it without building every prefix of a deep path.
    qsizetype low = 1, high = names.size();
    while (low < high) {
        // The first `low` names are taken to exist and more than `high` names are known not to.
        // Rounding up matters when the two differ by 1: rounded down, middle would equal low and
        // the loop would never end.
        const qsizetype middle = (low + high + 1) / 2;
        if (atOrBelow(foldCase(names.mid(0, middle).join(Separator))))
            low = middle;
        else
            high = middle - 1;
    }
    QString root;
    for (QStringView name : RootNames)
        if (names[0].compare(name, Qt::CaseInsensitive) == 0) root = name.toString();
    QString spelled =
        low == 1
            ? root
            : firstNames(atOrBelow(foldCase(names.mid(0, low).join(Separator)))->section.path, low);
    for (qsizetype i = low; i < names.size(); ++i)
        spelled += Separator + names[i];
    return spelled;
}

// Finds the section of a path or appends an empty one. It answers a position, which stays right
// when later sections are added, so the parser can hold on to it while it reads a key's values.
size_t RegistryTree::sectionIndexFor(QStringView path, bool spellLikeParents) {
    QString folded = foldCase(path);
    const auto it = m_byFolded.find(folded);
    if (it != m_byFolded.end()) return it->second;
    Stored added;
    added.section.path = spellLikeParents ? spelling(path) : path.toString();
    // The size before the push is the position the new section gets. The spelling is worked out
    // before this entry exists, because the search for parents would otherwise find the path
    // itself.
    m_byFolded.emplace(std::move(folded), m_sections.size());
    m_sections.push_back(std::move(added));
    return m_sections.size() - 1;
}

RegistryTree::Stored& RegistryTree::sectionFor(QStringView path) {
    return m_sections[sectionIndexFor(path, true)];
}

// A key known only as the parent of others counts as existing: the answer is false and no section
// is added for it.
bool RegistryTree::createKey(QStringView path) {
    if (keyExists(path)) return false;
    sectionFor(path);
    return true;
}

// Removes the sections of the key and of the keys below it, so it also works on a key that has no
// section itself. The folded paths are gathered first, because the second loop erases from the map
// that the first one walks.
bool RegistryTree::deleteKey(QStringView path) {
    const QString folded = foldCase(path);
    if (!folded.contains(Separator)) return false; // a root stays
    std::vector<QString> gone;
    if (m_byFolded.count(folded)) gone.push_back(folded);
    const QString prefix = folded + Separator;
    for (auto it = m_byFolded.lower_bound(prefix);
         it != m_byFolded.end() && it->first.startsWith(prefix); ++it)
        gone.push_back(it->first);
    if (gone.empty()) return false;

    const qsizetype depth = path.count(Separator) + 1;
    // Read before the loop below blanks the section it comes from. A path of three names has depth
    // 3, and the first two names are its parent.
    const QString spelledParent = firstNames(find(gone.front())->section.path, depth - 1);
    for (const QString& key : gone) {
        const auto it = m_byFolded.find(key);
        Stored& section = m_sections[it->second];
        // The slot is emptied and flagged but stays in the list: taking it out would shift the
        // later sections and make their positions in m_byFolded wrong.
        section = Stored();
        section.removed = true;
        m_byFolded.erase(it);
    }
    // The parent may have existed only through the keys just deleted. It then gets an empty
    // section, so deleting a child does not take the parent with it.
    if (!keyExists(spelledParent)) sectionFor(spelledParent);
    return true;
}

// The value's position in the section, or -1. Different names can share a hash, so each entry
// under it is compared by name. The hash must come from foldedHash() of the same name.
qsizetype RegistryTree::findValue(const Stored& section, QStringView name, size_t hash) {
    for (auto it = section.valueIndex.constFind(hash);
         it != section.valueIndex.cend() && it.key() == hash; ++it)
        if (sameFolded(section.section.values[*it].name, name)) return *it;
    return -1;
}

// Null for an absent key as well as for an absent value. The pointer leads into the section's
// list, so use it before the tree changes.
const RegistryValue* RegistryTree::value(QStringView path, QStringView name) const {
    const Stored* section = find(foldCase(path));
    if (!section) return nullptr;
    const qsizetype at = findValue(*section, name, foldedHash(name));
    return at < 0 ? nullptr : &section->section.values[at];
}

void RegistryTree::setValue(QStringView path, RegistryValue value) {
    setValueIn(sectionFor(path), std::move(value));
}

// Replaces the value of the same name where it stands, or appends a new one. When a file gives
// "A", "b" and then "a", the list keeps two values: the first holds the data of the last line and
// still comes before "b".
void RegistryTree::setValueIn(Stored& section, RegistryValue value) {
    const size_t hash = foldedHash(value.name);
    const qsizetype at = findValue(section, value.name, hash);
    if (at >= 0) {
        RegistryValue& existing = section.section.values[at];
        // The stored spelling of the name wins over the caller's. The index needs no change, since
        // both spellings have the same hash.
        value.name = existing.name;
        existing = std::move(value);
        return;
    }
    // This must come before the push: the size is then the position the value is about to take.
    section.valueIndex.insert(hash, qsizetype(section.section.values.size()));
    section.section.values.push_back(std::move(value));
}

// The key stays, even when its last value goes.
bool RegistryTree::deleteValue(QStringView path, QStringView name) {
    Stored* section = find(foldCase(path));
    if (!section) return false;
    const qsizetype at = findValue(*section, name, foldedHash(name));
    if (at < 0) return false;
    std::vector<RegistryValue>& values = section->section.values;
    values.erase(values.begin() + at);
    // The indexes after it have moved.
    section->valueIndex.clear();
    for (qsizetype i = 0; i < qsizetype(values.size()); ++i)
        section->valueIndex.insert(foldedHash(values[i].name), i);
    return true;
}

// Null when the key has no section, which includes a key known only as a parent; an empty list
// means a section without values.
const std::vector<RegistryValue>* RegistryTree::values(QStringView path) const {
    const Stored* section = find(foldCase(path));
    return section ? &section->section.values : nullptr;
}

// Replaces the key's whole list, creating the key if needed, and indexes the new positions. The
// list is taken as given, without merging names that differ only in case as setValueIn() would.
void RegistryTree::setValues(QStringView path, std::vector<RegistryValue> values) {
    Stored& section = sectionFor(path);
    section.section.values = std::move(values);
    section.valueIndex.clear();
    for (qsizetype i = 0; i < qsizetype(section.section.values.size()); ++i)
        section.valueIndex.insert(foldedHash(section.section.values[i].name), i);
}

namespace {

// The parser works on the file's bytes: every character that gives the form
// its shape is ASCII, and only names and texts are decoded, which keeps a
// large store quick to read.

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// May stop at the end of the line, so callers compare `at` with the size before they read a
// character.
void skipBlanks(QByteArrayView line, qsizetype& at) {
    while (at < line.size() && isBlank(line[at]))
        ++at;
}

// Gathers the bits of all bytes and looks at the top bits once at the end. The words are copied
// out with memcpy because the text can start at any address. No bytes at all count as ASCII.
bool isAscii(QByteArrayView bytes) {
    const char* at = bytes.data();
    const char* end = at + bytes.size();
    quint64 high = 0;
    for (; end - at >= 8; at += 8) {
        quint64 word;
        memcpy(&word, at, 8);
        high |= word;
    }
    for (; at < end; ++at)
        high |= quint8(*at);
    return (high & 0x8080808080808080u) == 0;
}

// UTF-8 to text; false for bytes that are not UTF-8. Qt's decoder is fast,
// and only a text with a replacement character needs the strict check, which
// tells bytes that are not UTF-8 from a U+FFFD the file really holds.
bool decodeUtf8(QByteArrayView bytes, QString& text) {
    if (isAscii(bytes)) {
        text = QString::fromLatin1(bytes);
        return true;
    }
    text = QString::fromUtf8(bytes);
    return !text.contains(QChar::ReplacementCharacter) ||
           !hasEscapedBytes(decodeEscapedUtf8(bytes));
}

const QString NotUtf8 = QStringLiteral("the line is not valid UTF-8");

// A quoted text with the export's two escapes, \\ and \". On entry `at` is on
// the opening quote; on success it is just past the closing one.
bool readQuoted(QByteArrayView line, qsizetype& at, QString& text, QString& error) {
    const qsizetype start = at + 1;
    const char* from = line.data() + start;
    const auto* quote = static_cast<const char*>(memchr(from, '"', size_t(line.size() - start)));
    const qsizetype close = quote ? quote - line.data() : -1;
    // A backslash before the first quote may mean that the quote is escaped, as in "a\"b", so only
    // a text without one can be cut there. A text with no quote at all takes the slow way too,
    // which decides which error to report.
    if (quote && !memchr(from, '\\', size_t(quote - from))) {
        // Most texts hold no escape: take them whole.
        at = close + 1;
        if (decodeUtf8(line.sliced(start, close - start), text)) return true;
        error = NotUtf8;
        return false;
    }
    // Escapes are taken out of the bytes before decoding. That is sound because the bytes of a
    // backslash or a quote never occur inside a longer UTF-8 sequence.
    QByteArray bytes;
    for (at = start; at < line.size();) {
        // Copy the run up to the next quote or backslash at once.
        qsizetype stop = at;
        while (stop < line.size() && line[stop] != '"' && line[stop] != '\\')
            ++stop;
        bytes.append(line.sliced(at, stop - at));
        at = stop;
        if (at == line.size()) break;
        if (line[at] == '"') {
            ++at;
            if (decodeUtf8(bytes, text)) return true;
            error = NotUtf8;
            return false;
        }
        // Stepping over both bytes keeps the second from being read as the closing quote or as the
        // start of another escape.
        if (at + 1 < line.size() && (line[at + 1] == '\\' || line[at + 1] == '"')) {
            bytes += line[at + 1];
            at += 2;
            continue;
        }
        error = QStringLiteral("a backslash in a quoted text must be followed by \\ or \"");
        return false;
    }
    error = QStringLiteral("a quoted text has no closing quote");
    return false;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses 1 to 8 hexadecimal digits, the whole of `digits`.
bool readHex32(QByteArrayView digits, quint32& value) {
    // Eight digits fill 32 bits, so the limit keeps the shift from losing any. "1f" gives 1, then
    // 1 * 16 + 15 = 31.
    if (digits.isEmpty() || digits.size() > 8) return false;
    value = 0;
    for (char c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0) return false;
        value = value << 4 | quint32(digit);
    }
    return true;
}

// Appends the bytes of one line of hex data ("41,00,42,00,"); sets
// `continues` when the line ends in a backslash.
bool readHexBytes(QByteArrayView data, QByteArray& bytes, bool& continues) {
    // Trimmed first, so a backslash with blanks after it still counts as the line's last
    // character.
    data = data.trimmed();
    continues = data.endsWith('\\');
    if (continues) data.chop(1);
    // At most one byte for every two characters, written straight in.
    const qsizetype start = bytes.size();
    // The shortest form is one digit and a comma per byte, with no comma after the last: "1,2,3"
    // has 5 characters and 3 bytes, and 5 / 2 + 1 is 3.
    bytes.resize(start + data.size() / 2 + 1);
    char* to = bytes.data() + start;
    // Each way out goes through here to cut off the room that was not used, also on failure.
    const auto finish = [&](bool ok) {
        bytes.truncate(to - bytes.constData());
        return ok;
    };
    qsizetype at = 0;
    for (;;) {
        skipBlanks(data, at);
        if (at == data.size()) return finish(true); // the end, also after a last comma
        const int high = hexDigit(data[at]);
        if (high < 0) return finish(false);
        int byte = high;
        // The second digit is optional: "4," gives 0x04 and "41," gives 0x41. A third digit is
        // refused by the comma test below.
        if (++at < data.size() && hexDigit(data[at]) >= 0) byte = byte << 4 | hexDigit(data[at++]);
        *to++ = char(byte);
        skipBlanks(data, at);
        if (at == data.size()) return finish(true);
        if (data[at++] != ',') return finish(false);
    }
}

// `prefix` is lower-case ASCII letters and punctuation.
bool startsWithNoCase(QByteArrayView text, QByteArrayView prefix) {
    if (text.size() < prefix.size()) return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace

// Reads the file form line by line; see parseRegistryFile().
class RegistryFileParser {
public:
    // Only views are kept, so the bytes and the path must outlive the parser.
    RegistryFileParser(QByteArrayView bytes, QStringView onlyBelow)
        : m_bytes(bytes)
        , m_onlyBelow(onlyBelow) {
        // A UTF-8 byte order mark would otherwise make the header line differ from the expected
        // one.
        if (m_bytes.startsWith("\xEF\xBB\xBF")) m_bytes = m_bytes.sliced(3);
    }

    // Stops at the first error. A file of nothing but blank lines gives an empty tree without
    // asking for the header. Comments are checked for valid UTF-8 but not kept, so a file written
    // from the tree has none. The result is moved out at the end, so a parser runs once.
    RegistryParseResult run() {
        bool header = false;
        QByteArrayView line;
        while (nextLine(line)) {
            const QByteArrayView text = line.trimmed();
            if (text.isEmpty()) continue;
            if (!header) {
                if (text != RegistryFileHeader)
                    return fail(QStringLiteral("the first line is not \"%1\"")
                                    .arg(QLatin1String(RegistryFileHeader)));
                header = true;
                continue;
            }
            if (text.startsWith(';')) {
                QString comment;
                if (!decodeUtf8(text, comment)) return fail(NotUtf8);
            } else if (text.startsWith('[')) {
                if (!readSection(text)) return fail();
            } else if (text.startsWith('"') || text.startsWith('@')) {
                // Has to come before the test of m_section, which is empty while a key is passed
                // over: its values would be reported as standing before the first key.
                if (m_passingOver) {
                    passOver(text);
                    continue;
                }
                if (!m_section) return fail(QStringLiteral("a value comes before the first key"));
                if (!readValue(text)) return fail();
            } else {
                return fail(QStringLiteral("a line must be a [key], a \"name\"=value, "
                                           "@=value or a ; comment"));
            }
        }
        return std::move(m_result);
    }

private:
    // Gives the next line without its LF or CRLF; the last line needs neither. Continuation lines
    // of hex data come through here too, so m_line is the number of the line last read and an
    // error in one of them names that line.
    bool nextLine(QByteArrayView& line) {
        if (m_at >= m_bytes.size()) return false;
        qsizetype end = m_bytes.indexOf('\n', m_at);
        const qsizetype next = end < 0 ? m_bytes.size() : end + 1;
        if (end < 0) end = m_bytes.size();
        line = m_bytes.sliced(m_at, end - m_at);
        if (line.endsWith('\r')) line.chop(1);
        m_at = next;
        ++m_line;
        return true;
    }

    bool readSection(QByteArrayView text) {
        if (!text.endsWith(']')) {
            m_error = QStringLiteral("a key's name has no closing ]");
            return false;
        }
        QString path;
        // Only the outer brackets are cut off, so a ] inside the path belongs to it: "[A]B]" gives
        // "A]B".
        if (!decodeUtf8(text.sliced(1, text.size() - 2), path)) {
            m_error = NotUtf8;
            return false;
        }
        const qsizetype rootEnd = path.indexOf(Separator);
        if (!RegistryTree::isRootName(
                QStringView(path).left(rootEnd < 0 ? path.size() : rootEnd))) {
            m_error = QStringLiteral("the key does not begin with a root such as "
                                     "HKEY_LOCAL_MACHINE");
            return false;
        }
        // An empty name shows as two separators in a row or as one at the end. A bare root has no
        // separator and needs no test.
        if (rootEnd >= 0 && (path.endsWith(Separator) || path.contains(u"\\\\"))) {
            m_error = QStringLiteral("a key's path holds an empty name");
            return false;
        }
        // An empty limit lets everything through. A parent of the limit key is passed over as
        // well, since only that key and the ones below it are kept.
        m_passingOver = !m_onlyBelow.isEmpty() && !RegistryTree::isAtOrBelow(path, m_onlyBelow);
        if (m_passingOver) {
            m_section.reset();
            return true;
        }
        // Each key keeps the spelling its own line gives it.
        m_section = m_result.tree.sectionIndexFor(path, false);
        return true;
    }

    // A value of a key that is not read, with the lines a hex value goes on
    // over.
    void passOver(QByteArrayView text) {
        QByteArrayView line;
        // The continuation lines must be used up here: they begin with hex digits, and run() would
        // refuse them as lines of no known form.
        while (text.endsWith('\\') && nextLine(line))
            text = line.trimmed();
    }

    bool readValue(QByteArrayView text) {
        RegistryValue value;
        qsizetype at = 0;
        if (text[0] == '@') {
            // "@" is the default value, so the name stays empty.
            at = 1;
        } else if (!readQuoted(text, at, value.name, m_error)) {
            return false;
        }
        skipBlanks(text, at);
        if (at >= text.size() || text[at] != '=') {
            m_error = QStringLiteral("= is missing after the value's name");
            return false;
        }
        ++at;
        skipBlanks(text, at);
        const QByteArrayView data = text.sliced(at);
        if (data.startsWith('"')) {
            // From here `at` counts from the start of `data`, where the opening quote stands.
            at = 0;
            if (!readQuoted(data, at, value.text, m_error)) return false;
            if (!data.sliced(at).trimmed().isEmpty()) {
                m_error = QStringLiteral("text follows the closing quote");
                return false;
            }
            value.kind = RegistryValueKind::String;
        } else if (startsWithNoCase(data, "dword:")) {
            quint32 number;
            if (!readHex32(data.sliced(6).trimmed(), number)) {
                m_error = QStringLiteral("a dword needs 1 to 8 hexadecimal digits");
                return false;
            }
            value.kind = RegistryValueKind::Integer;
            // The 32 bits are taken as a signed number: ffffffff gives -1.
            value.number = qint32(number);
        } else if (startsWithNoCase(data, "hex")) {
            if (!readHexValue(data.sliced(3), value)) return false;
        } else {
            m_error = QStringLiteral("the value is neither \"text\", dword: nor hex:");
            return false;
        }
        m_result.tree.setValueIn(m_result.tree.m_sections[*m_section], std::move(value));
        return true;
    }

    bool readHexValue(QByteArrayView data, RegistryValue& value) {
        // The type of a plain "hex:". A number in brackets replaces it and is itself hexadecimal,
        // so "hex(b):" is type 11.
        quint32 type = 3;
        if (data.startsWith('(')) {
            const qsizetype close = data.indexOf(')');
            if (close < 0 || !readHex32(data.sliced(1, close - 1), type)) {
                m_error = QStringLiteral("hex( needs a type number and )");
                return false;
            }
            data = data.sliced(close + 1);
        }
        if (!data.startsWith(':')) {
            m_error = QStringLiteral(": is missing after hex");
            return false;
        }
        QByteArray bytes;
        bool continues = false;
        for (QByteArrayView line = data.sliced(1);;) {
            if (!readHexBytes(line, bytes, continues)) {
                m_error = QStringLiteral("hex data must be bytes of two hexadecimal "
                                         "digits separated by commas");
                return false;
            }
            if (!continues) break;
            if (!nextLine(line)) {
                m_error = QStringLiteral("hex data goes on past the end");
                return false;
            }
        }
        if (type == 1) {
            if (bytes.size() % 2 != 0) {
                m_error = QStringLiteral("a hex(1) text needs an even number of bytes");
                return false;
            }
            QString text(bytes.size() / 2, Qt::Uninitialized);
            // Two bytes make one UTF-16 unit, the low one first: 41,00 is 0x0041, "A".
            for (qsizetype i = 0; i < text.size(); ++i)
                text[i] = QChar(char16_t(quint8(bytes[2 * i]) | quint8(bytes[2 * i + 1]) << 8));
            // Only one NUL is the terminator. More of them belong to the text, so a text that ends
            // in a NUL comes back whole after a write.
            if (text.endsWith(QChar(0))) text.chop(1);
            value.kind = RegistryValueKind::String;
            value.text = std::move(text);
        } else if (type == 4 && bytes.size() == 4) {
            value.kind = RegistryValueKind::Integer;
            // The low byte comes first: 01,02,00,00 is 0x0201, or 513. The top byte is made
            // unsigned before its shift, since it can reach the sign bit of an int.
            value.number = qint32(quint8(bytes[0]) | quint8(bytes[1]) << 8 |
                                  quint8(bytes[2]) << 16 | quint32(quint8(bytes[3])) << 24);
        } else {
            // Data of type 4 that is not four bytes long also ends here and keeps its type and
            // bytes for the next write.
            value.kind = RegistryValueKind::Binary;
            value.binaryType = type;
            value.binary = std::move(bytes);
        }
        return true;
    }

    // Starts from a new result, so a half-filled tree never gets out. Without a text it reports
    // m_error, which the failing reader has set.
    RegistryParseResult fail(QString error = {}) {
        RegistryParseResult failed;
        failed.errorLine = qMax<qsizetype>(m_line, 1);
        failed.error = error.isEmpty() ? m_error : std::move(error);
        return failed;
    }

    QByteArrayView m_bytes;
    QStringView m_onlyBelow;
    bool m_passingOver = false;
    qsizetype m_at = 0;
    qsizetype m_line = 0;
    // Position of the current key in the tree's sections; empty before the first key and while a
    // key is passed over.
    std::optional<size_t> m_section;
    QString m_error;
    RegistryParseResult m_result;
};

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

// The file form is written into a buffer made large enough for a whole value
// before the value goes in, so each byte is a plain store: a large store
// writes without an allocation or a bounds check per byte.
class ByteWriter {
public:
    // put() checks nothing, so callers first reserve the most they may write. The size of m_bytes
    // is the room there is and m_size the part in use. The resize can move the buffer, so m_data
    // is taken again.
    void reserve(qsizetype more) {
        if (m_size + more <= m_bytes.size()) return;
        m_bytes.resize(std::max(m_bytes.size() * 2, m_size + more));
        m_data = m_bytes.data();
    }
    void put(char c) { m_data[m_size++] = c; }
    void put(QByteArrayView bytes) {
        memcpy(m_data + m_size, bytes.data(), size_t(bytes.size()));
        m_size += bytes.size();
    }
    void putHexByte(quint8 byte) {
        put(HexDigits[byte >> 4]);
        put(HexDigits[byte & 15]);
    }
    // UTF-8 of a text that holds no lone surrogate, with \ and " escaped
    // when asked: at most three bytes per UTF-16 unit.
    void putUtf8(QStringView text, bool escape) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char32_t u = text[i].unicode();
            if (u < 0x80) {
                if (escape && (u == u'\\' || u == u'"')) put('\\');
                put(char(u));
            } else if (u < 0x800) {
                put(char(0xC0 | u >> 6));
                put(char(0x80 | (u & 0x3F)));
            } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
                       QChar::isLowSurrogate(text[i + 1].unicode())) {
                // A pair gives four bytes for two units, which stays within three per unit. The
                // increment steps over the low half.
                const char32_t v = QChar::surrogateToUcs4(char16_t(u), text[++i].unicode());
                put(char(0xF0 | v >> 18));
                put(char(0x80 | (v >> 12 & 0x3F)));
                put(char(0x80 | (v >> 6 & 0x3F)));
                put(char(0x80 | (v & 0x3F)));
            } else {
                // Three bytes for the remaining units: U+20AC becomes E2 82 AC.
                put(char(0xE0 | u >> 12));
                put(char(0x80 | (u >> 6 & 0x3F)));
                put(char(0x80 | (u & 0x3F)));
            }
        }
    }
    QByteArray take() {
        // Nothing may be put after this: m_data and m_size still describe the buffer that is given
        // away.
        m_bytes.truncate(m_size);
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    char* m_data = nullptr;
    qsizetype m_size = 0;
};

void putValue(ByteWriter& out, const RegistryValue& value) {
    const bool hex = value.kind == RegistryValueKind::String && needsHexForm(value.text);
    // The fixed 64 bytes cover the quotes, the type prefix, the = and the line end. A unit of a
    // name or quoted text takes at most three bytes, a unit in hex form six ("41,00,") and a
    // binary byte three.
    out.reserve(64 + 3 * value.name.size() + (hex ? 6 : 3) * value.text.size() +
                3 * value.binary.size());
    if (value.name.isEmpty()) {
        out.put('@');
    } else {
        out.put('"');
        out.putUtf8(value.name, true);
        out.put('"');
    }
    out.put('=');
    switch (value.kind) {
    case RegistryValueKind::String:
        if (!hex) {
            out.put('"');
            out.putUtf8(value.text, true);
            out.put('"');
        } else {
            // UTF-16LE code units and the terminating NUL, as an export has them.
            out.put("hex(1):");
            for (QChar c : value.text) {
                out.putHexByte(quint8(c.unicode() & 0xFF));
                out.put(',');
                out.putHexByte(quint8(c.unicode() >> 8));
                out.put(',');
            }
            out.put("00,00");
        }
        break;
    case RegistryValueKind::Integer:
        out.put("dword:");
        // Writes eight digits from the top four bits down: 10 gives 0000000a. Shifting the
        // unsigned form makes -1 come out as ffffffff.
        for (int shift = 28; shift >= 0; shift -= 4)
            out.put(HexDigits[quint32(value.number) >> shift & 15]);
        break;
    case RegistryValueKind::Binary:
        // The form readHexValue() takes back: the type in hexadecimal, left out for 3. The data
        // goes on one line however long it is.
        out.put(value.binaryType == 3 ? QByteArray("hex:")
                                      : "hex(" + QByteArray::number(value.binaryType, 16) + "):");
        for (qsizetype i = 0; i < value.binary.size(); ++i) {
            if (i > 0) out.put(',');
            out.putHexByte(quint8(value.binary[i]));
        }
        break;
    }
    out.put('\n');
}

} // namespace

// True for a text the quoted form cannot carry: a control character such as a line feed would
// split the line, and a lone surrogate has no valid UTF-8. Checking this first lets putValue()
// meet the condition of putUtf8() for texts.
bool needsHexForm(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 || c == 0x7F) return true;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            // Skips the low half of a proper pair, which the test below would take for a lone
            // surrogate.
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c)) return true;
    }
    return false;
}

RegistryParseResult parseRegistryFile(QByteArrayView bytes, QStringView onlyBelow) {
    return RegistryFileParser(bytes, onlyBelow).run();
}

QByteArray formatRegistryFile(const RegistryTree& tree) {
    ByteWriter out;
    out.reserve(sizeof RegistryFileHeader);
    out.put(RegistryFileHeader);
    out.put('\n');
    tree.forEachSection([&out](const RegistryTree::Section& section) {
        // The brackets and line ends take 4 of the 8 bytes, and each unit of the path at most
        // three. A key without values still gets its line, so it exists again after the next read.
        out.reserve(8 + 3 * section.path.size());
        out.put("\n[");
        out.putUtf8(section.path, false);
        out.put("]\n");
        for (const RegistryValue& value : section.values)
            putValue(out, value);
    });
    return out.take();
}
