/*
 * Keeps a tree of keys and named values in one text file. Reads parse the file when it is first
 * needed and then answer from the cached m_tree, which LimitReadsTo() may restrict to a part.
 * Value writes change that tree at once and queue in m_pending; opening, closing, creating or
 * deleting a key and ChangeValues() commit the queue, while the destructor does not. commit()
 * takes the lock, reads the file again, applies the change to what it holds then and saves it. In
 * TRegistry a failed save comes out as a RegistryError or as false.
 */
#include "store/registry.h"

#include "platform/nativepath.h"
#include "platform/savefile.h"
#include "platform/syscalls.h"

#include <QStandardPaths>

#include <cerrno>
#include <QCoreApplication>

namespace {

// Far more than any store the program writes; a larger file is not one.
constexpr qint64 MaxStoreBytes = 64 * 1024 * 1024;
// Another copy holds the lock for one read-modify-write, milliseconds. A
// lock held longer belongs to a copy that hangs; give up rather than freeze.
constexpr int LockWaitMs = 3000;
// Counted in UTF-16 units for each name between backslashes, not for the whole path (see
// resolve()).
constexpr int MaxKeyNameLength = 255;

} // namespace

RegistryError RegistryError::getData(const QString& name) {
    return RegistryError(QStringLiteral("Failed to get data for '%1'").arg(name));
}

RegistryError RegistryError::invalidType(const QString& name) {
    return RegistryError(QStringLiteral("Invalid data type for '%1'").arg(name));
}

RegistryError RegistryError::setData(const QString& name, const QString& details) {
    return RegistryError(QStringLiteral("Failed to set data for '%1'").arg(name), details);
}

RegistryError RegistryError::setData(const QString& name, const SaveError& failure) {
    return RegistryError(QStringLiteral("Failed to set data for '%1'").arg(name), failure);
}

RegistryError RegistryError::createKey(const QString& key, const QString& details) {
    return RegistryError(QStringLiteral("Failed to create key %1").arg(key), details);
}

RegistryError RegistryError::createKey(const QString& key, const SaveError& failure) {
    return RegistryError(QStringLiteral("Failed to create key %1").arg(key), failure);
}

// Marks the failure as one of writing: RecentList::change answers such an error with false and
// passes others on.
RegistryError::RegistryError(QString message, const SaveError& failure)
    : FolivexError(std::move(message), failure.details())
    , m_notWritten(true)
    // FileLock's own code for a lock it waited for in vain.
    , m_lockHeld(failure.code() == EWOULDBLOCK) {}

RegistryError RegistryError::parse(const QString& storePath, qsizetype line,
                                   const QString& reason) {
    RegistryError error(
        QCoreApplication::translate("Store", "Ошибка в файле настроек %1, строка %2")
            .arg(displayPath(storePath), QString::number(line)),
        fileErrorDetails(storePath, QStringLiteral("line %1: %2").arg(line).arg(reason)));
    // Set for a file that was read but did not parse; unreadable() leaves it alone.
    error.m_damaged = true;
    return error;
}

RegistryError RegistryError::unreadable(const QString& storePath, const QString& details) {
    return RegistryError(
        QCoreApplication::translate("Store", "Не удаётся прочесть файл настроек %1")
            .arg(displayPath(storePath)),
        details);
}

// GenericConfigLocation adds no application name of its own, so the folder is named here.
QString defaultStorePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/folivex/registry.reg");
}

namespace {

// The n-th name a damaged store may be moved aside under, from 1.
QString asideName(const QString& storePath, QDate day, int n) {
    const QString name = storePath + QStringLiteral(".broken-") + day.toString(Qt::ISODate);
    // The first name of a day carries no number and the second ends in "-2", so several moves on
    // one day stay apart.
    return n == 1 ? name : name + u'-' + QString::number(n);
}

// Far more than anyone keeps; a name that is still taken then is an error.
constexpr int MaxAsideNames = 1000;

} // namespace

// Only looks and reserves nothing, so moveStoreAside() may still end up with a later name. lstat
// does not follow links, so a dangling link counts as taken, as does a name that fails with an
// error other than ENOENT. Names 1 to 999 are probed; the 1000th is returned untested.
QString storeAsideName(const QString& storePath, QDate day) {
    for (int n = 1; n < MaxAsideNames; ++n) {
        struct stat status {};
        const QString name = asideName(storePath, day, n);
        if (sys::lstat(nativePath(name).constData(), &status) != 0 && errno == ENOENT) return name;
    }
    return asideName(storePath, day, MaxAsideNames);
}

QString moveStoreAside(const QString& storePath, QDate day) {
    // The lock file is the one commit() takes, so the store cannot be moved while another copy is
    // between reading and replacing it. It is separate from the store, which is itself renamed
    // here.
    const FileLock lock(storePath + QStringLiteral(".lock"), LockWaitMs);
    const auto fail = [](const QString& name, int code) {
        throw SaveError(name, code, systemReason(code));
    };
    for (int n = 1; n <= MaxAsideNames; ++n) {
        const QString name = asideName(storePath, day, n);
        const QByteArray native = nativePath(name);
        // The name is taken for this move first, so that the rename below
        // can only replace the empty file made here.
        const int fd = sys::retryInterrupted([&] {
            return sys::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        });
        // Only a taken name leads to the next number; another error ends the search at once.
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) fail(name, errno);
        sys::close(fd);
        if (sys::rename(nativePath(storePath).constData(), native.constData()) != 0) {
            // Saved before unlink, which may overwrite errno. The unlink removes the empty file
            // made above, so a failed move leaves no stray name behind.
            const int code = errno;
            sys::unlink(native.constData());
            fail(name, code);
        }
        return name;
    }
    fail(asideName(storePath, day, MaxAsideNames), EEXIST);
    return {};
}

TRegistry::TRegistry(QString storePath, RegistryRoot root)
    : m_storePath(std::move(storePath))
    , m_root(root) {}

TRegistry::~TRegistry() = default;

// The open key lies under the old root, so it is closed first. If committing its writes throws,
// the root stays as it was.
void TRegistry::SetRootKey(RegistryRoot root) {
    CloseKey();
    m_root = root;
}

QString TRegistry::rootName() const {
    return m_root == RegistryRoot::HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                                      : QStringLiteral("HKEY_CLASSES_ROOT");
}

// Gives the full path, root name first and without a leading backslash. With HKEY_CLASSES_ROOT\A
// open, "B" gives HKEY_CLASSES_ROOT\A\B, "\B\" gives HKEY_CLASSES_ROOT\B and an empty key gives
// the open key itself. One trailing backslash is dropped; "B\\C" holds an empty name and gives
// nothing.
std::optional<QString> TRegistry::resolve(const QString& key) const {
    QStringView rest = key;
    const bool absolute = rest.startsWith(u'\\');
    if (absolute) rest = rest.sliced(1);
    if (rest.endsWith(u'\\')) rest.chop(1);
    const QString base = absolute || !m_currentKey ? rootName() : *m_currentKey;
    if (rest.isEmpty()) return base;
    for (QStringView name : rest.split(u'\\')) {
        if (name.isEmpty() || name.size() > MaxKeyNameLength || needsHexForm(name))
            return std::nullopt;
    }
    return base + u'\\' + rest.toString();
}

QByteArray TRegistry::readStore() const {
    FileContent content = readWholeFile(m_storePath, MaxStoreBytes);
    // A missing store is no error, so the first commit can create it. Other read failures throw,
    // which keeps commit() from replacing a file it could not read.
    if (content.missing()) return {};
    if (!content.ok()) throw RegistryError::unreadable(m_storePath, content.details);
    return std::move(content.bytes);
}

RegistryTree TRegistry::parseStore(QByteArrayView bytes, QStringView onlyBelow) const {
    RegistryParseResult parsed = parseRegistryFile(bytes, onlyBelow);
    if (!parsed.ok()) throw RegistryError::parse(m_storePath, parsed.errorLine, parsed.error);
    return std::move(parsed.tree);
}

RegistryTree& TRegistry::tree() {
    if (!m_tree) {
        QByteArray bytes = readStore();
        m_tree = parseStore(bytes, m_readLimit ? QStringView(*m_readLimit) : QStringView());
        // commit() compares the file with these bytes to spare a second parse. They are stored
        // after the parse, so a parse that throws changes neither member.
        m_treeSource = std::move(bytes);
    }
    return *m_tree;
}

void TRegistry::LimitReadsTo(const QString& key) {
    const std::optional<QString> path = resolve(key);
    if (!path || m_tree) return; // read already: it stays whole
    // A limit said before widens to hold this one too: the object serves
    // both, and still reads the file once.
    if (m_readLimit) {
        QString common = *path;
        // Cuts names off the end until the earlier limit lies at or below what is left: a limit of
        // ROOT\A\B joined by ROOT\A\C becomes ROOT\A. Paths under different roots have nothing in
        // common, and the limit is lifted.
        while (!RegistryTree::isAtOrBelow(*m_readLimit, common)) {
            const qsizetype cut = common.lastIndexOf(u'\\');
            if (cut < 0) {
                common.clear();
                break;
            }
            common.truncate(cut);
        }
        m_readLimit = common;
        if (common.isEmpty()) m_readLimit.reset();
        return;
    }
    m_readLimit = path;
}

// Dropping a partial tree loses no queued write, because write() and DeleteValue() call this
// before they change the tree. References obtained from tree() earlier do not survive it.
void TRegistry::readWhole() {
    if (!m_readLimit) return;
    m_readLimit.reset();
    m_tree.reset();
}

bool TRegistry::outsideLimit(const QString& path) const {
    return m_readLimit && !RegistryTree::isAtOrBelow(path, *m_readLimit);
}

void TRegistry::commit(const std::function<bool(RegistryTree&)>& change) {
    // Saving formats the whole tree, so a tree limited to one part would wipe the rest of the
    // file.
    readWhole();
    try {
        // The lock file lies in the same folder, which therefore has to exist before the lock is
        // taken.
        makeFolders(folderOf(m_storePath), 0700);
        const FileLock lock(m_storePath + QStringLiteral(".lock"), LockWaitMs);
        // Read under the lock, because another copy may have saved since this object last read the
        // file.
        QByteArray bytes = readStore();
        // The file as this object read it needs no second parse: what the
        // object holds is that file with this command's changes, which
        // `change` applies once more without effect.
        if (!m_tree || bytes != m_treeSource) m_tree = parseStore(bytes);
        // `change` may meet a tree that already holds its edits, so it has to give the same result
        // when applied twice. Its answer decides whether the file is written at all.
        if (change(*m_tree)) {
            bytes = formatRegistryFile(*m_tree);
            SaveOptions options;
            options.newFileMode = 0600;
            saveFileAtomically(m_storePath, bytes, options);
        }
        // These are the bytes just saved or, when `change` answered false, the bytes just read;
        // m_tree corresponds to them in both cases.
        m_treeSource = std::move(bytes);
    } catch (...) {
        // What this object holds may now differ from the file: read it again
        // when it is next needed.
        m_tree.reset();
        throw;
    }
}

void TRegistry::commitPending() {
    if (m_pending.empty()) return;
    // The queue is emptied before the commit, so a batch that fails is dropped and not tried
    // again. commit() then also discards the tree, and later reads show the file without those
    // writes.
    const std::vector<PendingWrite> batch = std::exchange(m_pending, {});
    try {
        commit([&batch](RegistryTree& fresh) {
            // Replayed in the order they were made: a value written and then deleted ends up
            // deleted.
            for (const PendingWrite& write : batch) {
                if (write.deletes)
                    fresh.deleteValue(write.key, write.value.name);
                else
                    fresh.setValue(write.key, write.value);
            }
            return true;
        });
    } catch (const SaveError& failure) {
        // The batch is saved or lost as one; the error names its first value, whichever write was
        // at fault.
        throw RegistryError::setData(batch.front().value.name, failure);
    }
}

// On false the key opened before stays open. A key that could not be created also gives false,
// with the reason kept in m_createFailure; a store that cannot be read or parsed throws.
bool TRegistry::OpenKey(const QString& key, bool canCreate) {
    m_createFailure.reset();
    const std::optional<QString> path = resolve(key);
    commitPending();
    if (!path) return false;
    // A key outside the limit would look missing in a partial tree. Creating a key needs the whole
    // file anyway, so it is read whole from the start.
    if (canCreate || outsideLimit(*path)) readWhole();
    if (!tree().keyExists(*path)) {
        if (!canCreate) return false;
        try {
            commit([&path](RegistryTree& fresh) { return fresh.createKey(*path); });
        } catch (const SaveError& failure) {
            m_createFailure = failure;
            return false;
        }
    }
    m_currentKey = path;
    return true;
}

void TRegistry::CloseKey() {
    // Each queued write carries its full path, so the key can be closed first; it stays closed
    // even if the commit throws.
    m_currentKey.reset();
    commitPending();
}

// Does not open the key. An existing key counts as success, and a failure throws where OpenKey()
// would return false.
bool TRegistry::CreateKey(const QString& key) {
    const std::optional<QString> path = resolve(key);
    commitPending();
    readWhole();
    if (!path)
        throw RegistryError::createKey(key, QStringLiteral("\"%1\" is not a valid key name: "
                                                           "empty names and control characters "
                                                           "are not allowed")
                                                .arg(key));
    if (tree().keyExists(*path)) return true;
    try {
        commit([&path](RegistryTree& fresh) { return fresh.createKey(*path); });
    } catch (const SaveError& failure) {
        throw RegistryError::createKey(key, failure);
    }
    return true;
}

bool TRegistry::DeleteKey(const QString& key) {
    const std::optional<QString> path = resolve(key);
    commitPending();
    readWhole();
    // A path without a backslash is the root itself, which is never deleted.
    if (!path || !path->contains(u'\\') || !tree().keyExists(*path)) return false;
    try {
        // Gone already when another copy deleted it meanwhile: nothing to write.
        commit([&path](RegistryTree& fresh) { return fresh.deleteKey(*path); });
    } catch (const SaveError&) {
        return false;
    }
    return true;
}

bool TRegistry::KeyExists(const QString& key) {
    const std::optional<QString> path = resolve(key);
    // Has to come before tree(), since a key outside the limit is absent from a partial tree.
    if (path && outsideLimit(*path)) readWhole();
    return path && tree().keyExists(*path);
}

bool TRegistry::ValueExists(const QString& name) {
    // The read limit needs no check here: OpenKey() lifts a limit that does not cover the key it
    // opens.
    return m_currentKey && tree().value(*m_currentKey, name);
}

// A missing value reads as an empty string, whereas ReadInteger() throws for one; ValueExists()
// tells missing from empty.
QString TRegistry::ReadString(const QString& name) {
    if (!m_currentKey) return {};
    const RegistryValue* value = tree().value(*m_currentKey, name);
    if (!value) return {};
    if (value->kind != RegistryValueKind::String) throw RegistryError::invalidType(name);
    return value->text;
}

qint32 TRegistry::ReadInteger(const QString& name) {
    const RegistryValue* value = m_currentKey ? tree().value(*m_currentKey, name) : nullptr;
    if (!value) throw RegistryError::getData(name);
    // No conversion takes place: a string value "5" throws too.
    if (value->kind != RegistryValueKind::Integer) throw RegistryError::invalidType(name);
    return value->number;
}

bool TRegistry::ReadBool(const QString& name) {
    return ReadInteger(name) != 0;
}

void TRegistry::write(const QString& name, RegistryValue value) {
    if (!m_currentKey) throw RegistryError::setData(name, QStringLiteral("no key is open"));
    readWhole();
    if (needsHexForm(name))
        throw RegistryError::setData(name, QStringLiteral("a value's name cannot hold control "
                                                          "characters or bytes that are not "
                                                          "UTF-8"));
    // The tree comes first, since the next line moves the value away; and if reading the store
    // throws, nothing is queued.
    tree().setValue(*m_currentKey, value);
    m_pending.push_back({*m_currentKey, std::move(value)});
}

void TRegistry::WriteString(const QString& name, const QString& value) {
    write(name, RegistryValue::string(name, value));
}

void TRegistry::WriteInteger(const QString& name, qint32 value) {
    write(name, RegistryValue::integer(name, value));
}

void TRegistry::WriteBool(const QString& name, bool value) {
    write(name, RegistryValue::integer(name, value ? 1 : 0));
}

bool TRegistry::DeleteValue(const QString& name) {
    if (!m_currentKey) return false;
    readWhole();
    if (!tree().deleteValue(*m_currentKey, name)) return false;
    // The deletion has to be queued as well, or the value would return with the next commit that
    // parses the file afresh. Only the name counts; the empty text is never stored.
    m_pending.push_back({*m_currentKey, RegistryValue::string(name, {}), true});
    return true;
}

// Returns a copy that includes writes still queued. An invalid key, a missing key and a key
// without values all give an empty list.
std::vector<RegistryValue> TRegistry::ReadValues(const QString& key) {
    const std::optional<QString> path = resolve(key);
    if (!path) return {};
    if (outsideLimit(*path)) readWhole();
    const std::vector<RegistryValue>* values = tree().values(*path);
    return values ? *values : std::vector<RegistryValue>();
}

bool TRegistry::ChangeValues(const QString& key,
                             const std::function<bool(std::vector<RegistryValue>&)>& change) {
    const std::optional<QString> path = resolve(key);
    // With writes still queued, `change` would see them or not depending on whether the file had
    // changed since it was read.
    commitPending();
    if (!path)
        throw RegistryError::setData(key,
                                     QStringLiteral("\"%1\" is not a valid key name").arg(key));
    bool changed = false;
    try {
        commit([&](RegistryTree& fresh) {
            const std::vector<RegistryValue>* now = fresh.values(*path);
            std::vector<RegistryValue> values = now ? *now : std::vector<RegistryValue>();
            // Runs with the lock held, while other copies wait at most LockWaitMs, so it should be
            // quick. A missing key gives it an empty list.
            changed = change(values);
            // Replaces the key's whole list: values that `change` left out are gone, which is how
            // RecentList drops old entries.
            if (changed) fresh.setValues(*path, std::move(values));
            return changed;
        });
    } catch (const SaveError& failure) {
        throw RegistryError::setData(key, failure);
    }
    return changed;
}
