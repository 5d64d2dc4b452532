#pragma once

#include "platform/errors.h"
#include "platform/savefile.h"
#include "store/registrytree.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The registry of the program's original platform, kept on Linux in one
// human-readable file per user (see registrytree.h for its form): both roots,
// HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT, live in it.
//
// TRegistry offers the operations the commands use, with the original
// failures. Like its model, one object serves one command: it is created with
// the store's path and released when the command ends.
//
// Writes are batched: the values a command writes between OpenKey and
// CloseKey reach the file in one atomic replace at CloseKey (or at the next
// OpenKey, CreateKey or DeleteKey), so a program killed in the middle of a
// command leaves the whole old file or the whole new one. CreateKey, DeleteKey
// and an OpenKey that creates its key reach the file at once. Each commit
// takes a lock file beside the store, reads the file again, applies this
// object's changes and replaces the file, so values another running copy wrote
// in the meantime stay. A commit that finds the store's file cannot be parsed
// never overwrites it.
//
// The destructor never writes: when an error ends a command before its
// CloseKey, the values it wrote since its last commit are dropped.

enum class RegistryRoot { HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT };

// A failure of the store. The texts of the original platform:
//   "Failed to get data for '<value>'"   ReadInteger/ReadBool of an absent value
//   "Invalid data type for '<value>'"    a read of a value of the other type
//   "Failed to set data for '<value>'"   a write that did not reach the file;
//                                        the value is the first of the batch
//   "Failed to create key <key>"         CreateKey that did not reach the file
// and two of the store itself, naming its file:
//   "Ошибка в файле настроек <path>, строка <N>"  a file that cannot be parsed
//   "Не удаётся прочесть файл настроек <path>"    a file that cannot be read
// details() gives the file and the reason where there is one.
class RegistryError : public FolivexError {
public:
    using FolivexError::FolivexError;
    static RegistryError getData(const QString& name);
    static RegistryError invalidType(const QString& name);
    static RegistryError setData(const QString& name, const QString& details);
    // The store's file could not take the value: `failure` is the file
    // layer's, whose details it keeps.
    static RegistryError setData(const QString& name, const SaveError& failure);
    static RegistryError createKey(const QString& key, const QString& details);
    static RegistryError createKey(const QString& key, const SaveError& failure);
    static RegistryError parse(const QString& storePath, qsizetype line, const QString& reason);
    static RegistryError unreadable(const QString& storePath, const QString& details);

    // Whether the store's file could not be written (a read-only config
    // folder, a full disk ...), and whether that was because another running
    // copy holds its lock: callers tell the user these two apart.
    bool notWritten() const { return m_notWritten; }
    bool lockHeld() const { return m_lockHeld; }
    // Whether the store's file cannot be parsed: nothing the program does
    // with the store works until it is mended or moved aside.
    bool damaged() const { return m_damaged; }

private:
    RegistryError(QString message, const SaveError& failure);
    bool m_notWritten = false;
    bool m_lockHeld = false;
    bool m_damaged = false;
};

class TRegistry {
public:
    // The store's file and the root that paths start from.
    explicit TRegistry(QString storePath, RegistryRoot root = RegistryRoot::HKEY_LOCAL_MACHINE);
    // Drops what was written since the last commit; see above.
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // For a command that only reads, and only keys at or below `key` (a path
    // from the root), said before its first call: the file's other keys are
    // then passed over unparsed, which keeps a start quick however many
    // values other programs keep in the store. A call that looks at a key
    // outside it, and any write, reads the whole file first, so the object
    // behaves as without the limit; only damage in the lines of other keys
    // then goes unnoticed until something is written. Said again before the
    // first read, the limit widens to the key that holds both.
    void LimitReadsTo(const QString& key);

    RegistryRoot RootKey() const { return m_root; }
    // Closes the current key first (see CloseKey).
    void SetRootKey(RegistryRoot root);

    // Key paths are backslash-separated names. A path that begins with "\"
    // starts at the root; any other starts at the current key, or at the root
    // when no key is open. An empty path (or "\") is the key it starts at.

    // Commits the values written so far, then opens the key and makes it the
    // current one; with canCreate it creates the key and its missing parents.
    // False when the key is not there (or its path is not a valid one), or
    // when it had to be created and the store could not be written (a
    // read-only or missing config folder, the lock held by another copy).
    // Raises RegistryError when the store's file cannot be parsed or read,
    // and "Failed to set data" when the earlier values cannot be committed.
    bool OpenKey(const QString& key, bool canCreate);
    // Why the last OpenKey answered false for a key it could not create in
    // a store it could not write; empty when it did not fail so.
    const std::optional<SaveError>& createFailure() const { return m_createFailure; }
    // Commits the values written since the key was opened and ends the use of
    // the key. The key is closed also when the commit fails, which raises
    // "Failed to set data for '<first value>'".
    void CloseKey();
    // Creates a key and its missing parents; a key that is there stays as it
    // is. Raises "Failed to create key <key>" when the store cannot be written.
    bool CreateKey(const QString& key);
    // Deletes a key with every key below it. True when the key went; false
    // when it was not there, or when the store could not be written.
    bool DeleteKey(const QString& key);
    // Needs only to read the store.
    bool KeyExists(const QString& key);

    // Values of the current key. The name "" is the key's default value.
    bool ValueExists(const QString& name);
    // Empty text for an absent value (or when no key is open).
    QString ReadString(const QString& name);
    // Raises "Failed to get data" for an absent value, "Invalid data type"
    // for a text.
    qint32 ReadInteger(const QString& name);
    // ReadInteger compared with 0.
    bool ReadBool(const QString& name);
    // Raise "Failed to set data" when no key is open or the name holds a
    // control character; the file itself is written when the key is closed.
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, qint32 value);
    // The integer 1 for true, 0 for false.
    void WriteBool(const QString& name, bool value);
    // Removes a value of the current key, as a write does: the file loses it
    // when the key is closed. False when there is no such value (or no key is
    // open).
    bool DeleteValue(const QString& name);

    // The values of a key, of every type, in their order in the file; none
    // when the key is not there. Needs only to read the store.
    std::vector<RegistryValue> ReadValues(const QString& key);
    // A read-change-write of a key's values that no other running copy can
    // come between, for a change that depends on what the key holds (a
    // list kept in order). Commits the values written so far; then, holding
    // the store's lock, reads the file again, hands the key's values as they
    // are now (none when the key is not there) to `change`, and when it
    // answers true gives the key what it left, creating the key, and writes
    // the file. Answers what `change` answered. Raises "Failed to set data
    // for '<key>'" when the store cannot be written (notWritten()), and
    // RegistryError when its file cannot be read or parsed.
    bool ChangeValues(const QString& key,
                      const std::function<bool(std::vector<RegistryValue>&)>& change);

private:
    struct PendingWrite {
        QString key;
        RegistryValue value;
        bool deletes = false; // removes the value of that name instead
    };

    QString rootName() const;
    std::optional<QString> resolve(const QString& key) const;
    RegistryTree& tree();
    // The store's bytes (none when there is no file yet), and their parse;
    // each raises RegistryError for a file that cannot be read or parsed.
    QByteArray readStore() const;
    RegistryTree parseStore(QByteArrayView bytes, QStringView onlyBelow = {}) const;
    // Drops a tree read under LimitReadsTo(), so the whole file is read next.
    void readWhole();
    bool outsideLimit(const QString& path) const;
    // Takes the lock, reads the file again, applies `change` and writes the
    // result when `change` says it changed something. Raises SaveError when
    // the store cannot be written, RegistryError when it cannot be read.
    void commit(const std::function<bool(RegistryTree&)>& change);
    void commitPending();
    void write(const QString& name, RegistryValue value);

    QString m_storePath;
    RegistryRoot m_root;
    std::optional<QString> m_currentKey; // full path, root first
    std::optional<QString> m_readLimit;  // full path, see LimitReadsTo()
    std::optional<RegistryTree> m_tree;  // the file as last read, with our writes
    QByteArray m_treeSource;             // the bytes m_tree was read from
    std::vector<PendingWrite> m_pending;
    std::optional<SaveError> m_createFailure;
};

// $XDG_CONFIG_HOME/folivex/registry.reg, through QStandardPaths.
QString defaultStorePath();

// A store whose file cannot be parsed is never overwritten; the user can
// have it moved aside instead, and the next write starts a new one. It goes
// beside itself under the name "<file>.broken-<day>" (registry.reg.broken-
// 2026-12-16), with "-2", "-3" ... added where that name is taken: no file
// moved aside before is ever overwritten.
//
// The name the file would take now.
QString storeAsideName(const QString& storePath, QDate day);
// Moves it there, holding the store's lock, and answers the name it took.
// Raises SaveError naming the new name when the file cannot be moved.
QString moveStoreAside(const QString& storePath, QDate day);
