// The settings store's editing: keys created and deleted and values written,
// in any order and with names that differ only in case, checked step by step
// against a plain model of keys and values, and after the last step through
// the file form and back. The input is a list of operations, each a few
// bytes: what to do, a key path and a value name from small sets of names
// (ASCII, Cyrillic and the Kelvin sign, each in more than one case), and a
// value's bytes (read as a file name's, so escaped bytes come too).
//
// The model: a key exists when it is a root or has a section at or below it;
// creating a key that exists changes nothing, else it gets a section at the
// end; writing a value gives its key a section when it has none and replaces
// a value of the same name (case-folded) in its place, keeping the name's
// first spelling; deleting a key that is not a root removes its section and
// every one below it, and leaves its parent as an empty section when nothing
// else holds the parent up. Sections keep the order they were made in,
// values the order they were first written in.
// - After every operation the tree answers as the model does: each return
//   value, which keys exist, each value found by its name in any case;
// - the tree's sections are the model's, in order, with the same values in
//   the same order; a section keeps its spelling while it lives, and every
//   key along the paths of the tree is spelled one way only;
// - the file form reads back to the same sections and values, and is
//   written again to the same bytes.
#include "fuzz/fuzzcheck.h"
#include "platform/nativepath.h"
#include "store/registrytree.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace {

const QString Separator = QStringLiteral("\\");

const char16_t* const RootNames[] = {u"HKEY_LOCAL_MACHINE", u"hkey_local_machine",
                                     u"HKEY_CLASSES_ROOT"};
const char16_t* const KeyNames[] = {u"Software", u"SOFTWARE", u"Zovrel",   u"zovrel",
                                    u"Ключ",     u"КЛЮЧ",     u"\u212Aey", u"key"};
const char16_t* const ValueNames[] = {u"",      u"Font",  u"font",        u"FONT",
                                      u"Шрифт", u"шрифт", u"\u212Aelvin", u"kelvin"};

QString fold(QStringView text) {
    return text.toString().toCaseFolded();
}

bool isAtOrBelow(const QString& folded, const QString& key) {
    return folded == key || folded.startsWith(key + Separator);
}

struct ModelValue {
    QString name; // its first spelling
    RegistryValueKind kind;
    QString text;
    qint32 number;
};

struct ModelKey {
    QString folded;
    QString spelled; // as the tree first showed it
    std::vector<ModelValue> values;
};

class Model {
public:
    bool keyExists(const QString& path) const {
        if (!path.contains(Separator)) return true; // the callers pass roots only
        const QString folded = fold(path);
        for (const ModelKey& key : m_keys)
            if (isAtOrBelow(key.folded, folded)) return true;
        return false;
    }

    bool createKey(const QString& path) {
        if (keyExists(path)) return false;
        m_keys.push_back({fold(path), {}, {}});
        return true;
    }

    void setValue(const QString& path, const ModelValue& value) {
        ModelKey& key = sectionFor(path);
        for (ModelValue& existing : key.values) {
            if (fold(existing.name) != fold(value.name)) continue;
            existing.kind = value.kind;
            existing.text = value.text;
            existing.number = value.number;
            return;
        }
        key.values.push_back(value);
    }

    bool deleteKey(const QString& path) {
        if (!path.contains(Separator)) return false;
        const QString folded = fold(path);
        const auto before = m_keys.size();
        std::erase_if(m_keys, [&](const ModelKey& key) { return isAtOrBelow(key.folded, folded); });
        if (m_keys.size() == before) return false;
        const QString parent = path.left(path.lastIndexOf(Separator));
        if (!keyExists(parent)) m_keys.push_back({fold(parent), {}, {}});
        return true;
    }

    const ModelValue* value(const QString& path, const QString& name) const {
        for (const ModelKey& key : m_keys) {
            if (key.folded != fold(path)) continue;
            for (const ModelValue& value : key.values)
                if (fold(value.name) == fold(name)) return &value;
        }
        return nullptr;
    }

    std::vector<ModelKey>& keys() { return m_keys; }

private:
    ModelKey& sectionFor(const QString& path) {
        for (ModelKey& key : m_keys)
            if (key.folded == fold(path)) return key;
        m_keys.push_back({fold(path), {}, {}});
        return m_keys.back();
    }

    std::vector<ModelKey> m_keys;
};

bool sameValue(const RegistryValue& value, const ModelValue& model) {
    if (value.name != model.name || value.kind != model.kind) return false;
    return model.kind == RegistryValueKind::String ? value.text == model.text
                                                   : value.number == model.number;
}

std::vector<RegistryTree::Section> sectionsOf(const RegistryTree& tree) {
    std::vector<RegistryTree::Section> sections;
    tree.forEachSection(
        [&sections](const RegistryTree::Section& section) { sections.push_back(section); });
    return sections;
}

// The tree's sections are the model's, in order, values and all; the first
// time a section is seen its spelling is noted, and it must keep it.
void checkSections(const std::vector<RegistryTree::Section>& sections, Model& model,
                   bool noteSpelling) {
    std::vector<ModelKey>& keys = model.keys();
    FUZZ_CHECK(sections.size() == keys.size());
    std::map<QString, QString> spellingOf; // a folded path along the way -> its spelling
    for (size_t i = 0; i < sections.size(); ++i) {
        const RegistryTree::Section& section = sections[i];
        ModelKey& key = keys[i];
        FUZZ_CHECK(fold(section.path) == key.folded);
        if (key.spelled.isEmpty() && noteSpelling) key.spelled = section.path;
        FUZZ_CHECK(section.path == key.spelled);
        FUZZ_CHECK(section.values.size() == key.values.size());
        for (size_t j = 0; j < section.values.size(); ++j)
            FUZZ_CHECK(sameValue(section.values[j], key.values[j]));
        const QStringList names = section.path.split(Separator);
        for (qsizetype depth = 1; depth <= names.size(); ++depth) {
            const QString spelled = names.mid(0, depth).join(Separator);
            const auto [it, added] = spellingOf.emplace(fold(spelled), spelled);
            FUZZ_CHECK(added || it->second == spelled);
        }
    }
}

class Operations {
public:
    Operations(const std::uint8_t* data, std::size_t size)
        : m_input(data, size) {}

    bool atEnd() const { return m_input.rest().isEmpty(); }
    quint8 byte() { return m_input.take<quint8>(); }

    QString path() {
        const quint8 shape = byte();
        QString path = QString::fromUtf16(RootNames[shape % 3]);
        const int depth = shape / 3 % 4; // 0: the root itself
        for (int i = 0; i < depth; ++i)
            path += Separator + QString::fromUtf16(KeyNames[byte() % 8]);
        return path;
    }

    QString valueName() { return QString::fromUtf16(ValueNames[byte() % 8]); }

    QString text() {
        const int length = byte() % 8;
        QByteArray bytes;
        for (int i = 0; i < length; ++i)
            bytes += char(byte());
        return pathFromNative(bytes);
    }

private:
    FuzzInput m_input;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Operations input(data, size);
    RegistryTree tree;
    Model model;
    for (int step = 0; step < 64 && !input.atEnd(); ++step) {
        const quint8 what = input.byte() % 6;
        const QString path = input.path();
        switch (what) {
        case 0:
            FUZZ_CHECK(tree.createKey(path) == model.createKey(path));
            break;
        case 1:
        case 2: {
            // A value needs a key below a root.
            if (!path.contains(Separator)) break;
            ModelValue value{input.valueName(), RegistryValueKind::String, {}, 0};
            if (what == 1) {
                value.text = input.text();
                tree.setValue(path, RegistryValue::string(value.name, value.text));
            } else {
                value.kind = RegistryValueKind::Integer;
                value.number = qint32(input.byte() * 0x01010101u);
                tree.setValue(path, RegistryValue::integer(value.name, value.number));
            }
            model.setValue(path, value);
            break;
        }
        case 3:
            FUZZ_CHECK(tree.deleteKey(path) == model.deleteKey(path));
            break;
        case 4:
            FUZZ_CHECK(tree.keyExists(path) == model.keyExists(path));
            FUZZ_CHECK(tree.keyExists(fold(path)) == model.keyExists(path));
            break;
        case 5: {
            const QString name = input.valueName();
            const RegistryValue* found = tree.value(path, name);
            const ModelValue* expected = model.value(path, name);
            FUZZ_CHECK(!found == !expected);
            if (found) FUZZ_CHECK(sameValue(*found, *expected));
            break;
        }
        }
        checkSections(sectionsOf(tree), model, true);
    }

    const QByteArray written = formatRegistryFile(tree);
    const RegistryParseResult again = parseRegistryFile(written);
    FUZZ_CHECK(again.ok());
    checkSections(sectionsOf(again.tree), model, false);
    FUZZ_CHECK(formatRegistryFile(again.tree) == written);
    return 0;
}
