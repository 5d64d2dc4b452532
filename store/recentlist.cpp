#include "store/recentlist.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace {

// The position a value's name gives it in the list, from 1; nothing for a
// name that is not a number written the way the list writes them.
std::optional<qint64> slotOf(const QString& name) {
    if (name.isEmpty() || name.size() > 18 || name.front() == u'0') return std::nullopt;
    for (const QChar c : name)
        if (c < u'0' || c > u'9') return std::nullopt;
    return name.toLongLong();
}

} // namespace

RecentList::RecentList(QString key, int capacity, PathOf pathOf)
    : m_key(std::move(key))
    , m_capacity(capacity)
    , m_pathOf(std::move(pathOf)) {}

std::vector<RecentList::Entry> RecentList::entriesOf(const std::vector<RegistryValue>& values,
                                                     int limit) const {
    std::vector<std::pair<qint64, const RegistryValue*>> numbered;
    for (const RegistryValue& value : values) {
        if (value.kind != RegistryValueKind::String) continue;
        if (const auto slot = slotOf(value.name)) numbered.emplace_back(*slot, &value);
    }
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Entry> entries;
    QSet<QString> seen;
    for (const auto& [slot, value] : numbered) {
        if (int(entries.size()) >= limit) break;
        std::optional<QString> path = m_pathOf(value->text);
        if (!path || seen.contains(*path)) continue;
        seen.insert(*path);
        entries.push_back({std::move(*path), value->text});
    }
    return entries;
}

std::vector<RegistryValue> RecentList::valuesOf(const std::vector<Entry>& entries) const {
    std::vector<RegistryValue> values;
    const int count = std::min(int(entries.size()), m_capacity);
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.push_back(RegistryValue::string(QString::number(i + 1), entries[i].text));
    return values;
}

std::vector<RecentList::Entry> RecentList::read(TRegistry& reg, int limit) const {
    // Of the store only this key is parsed: the lists are read each time a
    // file opens, and the recent files each time their menu opens.
    reg.LimitReadsTo(u'\\' + m_key);
    return entriesOf(reg.ReadValues(u'\\' + m_key), limit);
}

std::optional<QString> RecentList::find(TRegistry& reg, const QString& path) const {
    for (Entry& entry : read(reg, m_capacity))
        if (entry.path == path) return std::move(entry.text);
    return std::nullopt;
}

bool RecentList::change(TRegistry& reg,
                        const std::function<bool(std::vector<Entry>&)>& change) const {
    bool changed = false;
    try {
        reg.ChangeValues(u'\\' + m_key, [&](std::vector<RegistryValue>& values) {
            std::vector<Entry> entries = entriesOf(values, m_capacity);
            changed = change(entries);
            std::vector<RegistryValue> kept = valuesOf(entries);
            // Written also when nothing changed but values that are no
            // entries, or entries past the capacity, are to go.
            if (!changed && kept.size() == values.size()) return false;
            values = std::move(kept);
            return true;
        });
    } catch (const RegistryError& error) {
        if (error.notWritten()) return false;
        throw;
    }
    return changed;
}

bool RecentList::putFirst(TRegistry& reg, const QString& path, const QString& text) const {
    return change(reg, [&](std::vector<Entry>& entries) {
        std::erase_if(entries, [&](const Entry& entry) { return entry.path == path; });
        entries.insert(entries.begin(), Entry{path, text});
        return true;
    });
}

bool RecentList::remove(TRegistry& reg, const QString& path) const {
    return change(reg, [&](std::vector<Entry>& entries) {
        return std::erase_if(entries, [&](const Entry& entry) { return entry.path == path; }) > 0;
    });
}
