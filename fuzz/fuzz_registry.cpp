// The settings store's file on any bytes:
// - a file that cannot be read whole is refused at a line inside the file,
//   with a reason, and the same file cut after that line is refused at the
//   same line for the same reason (nothing after a line decides its error);
// - a file that is read gives a store whose file form reads back to the very
//   same store, key by key and value by value, and is written again byte for
//   byte the same;
// - every value can be found again by its key and name, also spelled in
//   another case (case-folded), and no key holds two names that differ only
//   in case, nor does the store hold two such keys;
// - the start-up's parse of the program's own key alone reads a file the
//   whole parse reads, and to the same keys and values below that key; a
//   file it refuses the whole parse refuses too.
#include "fuzz/fuzzcheck.h"
#include "store/registrytree.h"

#include <QByteArray>
#include <QString>

#include <set>
#include <vector>

namespace {

struct Key {
    QString path;
    std::vector<RegistryValue> values;
};

std::vector<Key> contentOf(const RegistryTree& tree) {
    std::vector<Key> keys;
    tree.forEachSection([&keys](const RegistryTree::Section& section) {
        keys.push_back({section.path, section.values});
    });
    return keys;
}

bool sameValue(const RegistryValue& a, const RegistryValue& b) {
    if (a.name != b.name || a.kind != b.kind) return false;
    switch (a.kind) {
    case RegistryValueKind::String:
        return a.text == b.text;
    case RegistryValueKind::Integer:
        return a.number == b.number;
    case RegistryValueKind::Binary:
        return a.binaryType == b.binaryType && a.binary == b.binary;
    }
    return false;
}

bool sameContent(const std::vector<Key>& a, const std::vector<Key>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].path != b[i].path || a[i].values.size() != b[i].values.size()) return false;
        for (size_t j = 0; j < a[i].values.size(); ++j)
            if (!sameValue(a[i].values[j], b[i].values[j])) return false;
    }
    return true;
}

qsizetype lineCount(QByteArrayView bytes) {
    const qsizetype breaks = bytes.count('\n');
    return bytes.isEmpty() || bytes.endsWith('\n') ? breaks : breaks + 1;
}

// The file up to the end of its line `line` (1-based), with the line break.
QByteArrayView throughLine(QByteArrayView bytes, qsizetype line) {
    qsizetype end = -1;
    for (qsizetype i = 0; i < line; ++i) {
        end = bytes.indexOf('\n', end + 1);
        if (end < 0) return bytes;
    }
    return bytes.first(end + 1);
}

// The key the start-up reads its settings and bookmark from.
const QString ProgramKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    const RegistryParseResult parsed = parseRegistryFile(bytes);
    const RegistryParseResult limited = parseRegistryFile(bytes, ProgramKey);
    FUZZ_CHECK(limited.ok() || !parsed.ok());
    if (parsed.ok()) {
        std::vector<Key> below;
        for (const Key& key : contentOf(parsed.tree))
            if (RegistryTree::isAtOrBelow(key.path, ProgramKey)) below.push_back(key);
        FUZZ_CHECK(limited.ok() && sameContent(contentOf(limited.tree), below));
    }
    if (!parsed.ok()) {
        FUZZ_CHECK(parsed.errorLine >= 1 &&
                   parsed.errorLine <= qMax<qsizetype>(1, lineCount(bytes)));
        FUZZ_CHECK(!parsed.error.isEmpty());
        const RegistryParseResult cut = parseRegistryFile(throughLine(bytes, parsed.errorLine));
        FUZZ_CHECK(cut.errorLine == parsed.errorLine && cut.error == parsed.error);
        return 0;
    }

    const std::vector<Key> content = contentOf(parsed.tree);
    std::set<QString> foldedPaths;
    for (const Key& key : content) {
        const QString foldedPath = key.path.toCaseFolded();
        FUZZ_CHECK(foldedPaths.insert(foldedPath).second);
        FUZZ_CHECK(parsed.tree.keyExists(key.path) && parsed.tree.keyExists(foldedPath));
        std::set<QString> foldedNames;
        for (const RegistryValue& value : key.values) {
            FUZZ_CHECK(foldedNames.insert(value.name.toCaseFolded()).second);
            for (const QString& name : {value.name, value.name.toCaseFolded()}) {
                const RegistryValue* found = parsed.tree.value(foldedPath, name);
                FUZZ_CHECK(found && sameValue(*found, value));
            }
        }
    }

    const QByteArray written = formatRegistryFile(parsed.tree);
    const RegistryParseResult again = parseRegistryFile(written);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(sameContent(contentOf(again.tree), content));
    FUZZ_CHECK(formatRegistryFile(again.tree) == written);
    FUZZ_CHECK(QByteArrayView(written).isValidUtf8());
    return 0;
}
