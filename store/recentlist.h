#pragma once

#include "store/registry.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

// A list of entries about files, most recent first, kept under one key of
// the store as the string values "1", "2", ... in that order, one entry for
// each file. The reading places and the encoding choices are two of them.
//
// A value that does not read as an entry (a dword, a text of another form,
// a second entry of a file) is passed over, and the next write drops it;
// each write gives the key exactly the values "1".."n" of the entries kept,
// at most the list's capacity, and removes every other value of the key.
// A write is one read-change-write inside one locked commit of the store
// (TRegistry::ChangeValues), so two running copies storing at once lose
// none of each other's entries.
class RecentList {
public:
    // The file an entry's text is about; nothing when the text does not
    // read as an entry of this list.
    using PathOf = std::function<std::optional<QString>(QStringView text)>;

    struct Entry {
        QString path;
        QString text; // the stored value, the path within it
        bool operator==(const Entry&) const = default;
    };

    // The key is a path from the store's root.
    RecentList(QString key, int capacity, PathOf pathOf);

    int capacity() const { return m_capacity; }

    // The entries a key's values hold, most recent first: the string values
    // named by a number from 1 in the order of their numbers, those that do
    // not read as entries and later entries of the same file left out, at
    // most `limit` of them. Pure.
    std::vector<Entry> entriesOf(const std::vector<RegistryValue>& values, int limit) const;
    // The values that store `entries`, in order, at most the capacity. Pure.
    std::vector<RegistryValue> valuesOf(const std::vector<Entry>& entries) const;

    // The stored entries, at most `limit` of them. Raises the store's error
    // when its file cannot be read or parsed.
    std::vector<Entry> read(TRegistry& reg, int limit) const;
    // The text of the entry stored for `path`, if there is one.
    std::optional<QString> find(TRegistry& reg, const QString& path) const;

    // Stores `text`, the entry of `path`, first in the list, in one locked
    // commit; the file's older entry goes, and the oldest past the capacity.
    // False when the store cannot be written (a read-only config folder,
    // another copy holding the lock); raises the store's error when its
    // file cannot be read or parsed.
    bool putFirst(TRegistry& reg, const QString& path, const QString& text) const;
    // Takes the entry of `path` out, in one locked commit; true when there
    // was one. False also when the store cannot be written; raises as
    // putFirst does.
    bool remove(TRegistry& reg, const QString& path) const;

private:
    // One locked change of the stored entries: `change` edits them and
    // answers whether it changed anything. False when the store cannot be
    // written or nothing changed.
    bool change(TRegistry& reg, const std::function<bool(std::vector<Entry>&)>& change) const;

    QString m_key;
    int m_capacity;
    PathOf m_pathOf;
};
