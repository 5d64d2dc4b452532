/*
 * Remembers the text encoding chosen for each file as a short list in the store, newest first. The
 * values are named "1", "2" and so on, and each holds the encoding's name, a bar and the path.
 * Both public functions read the list through readChoices(), which closes the key again before
 * they go on.
 */
#include "settings/encodingchoices.h"

#include "store/storekeys.h"

#include <utility>
#include <vector>

namespace {

using Choice = std::pair<QString, TextEncoding>; // path, encoding

QString slotName(int slot) {
    return QString::number(slot + 1);
}

// The stored choices in order; a value that does not read as one is left out.
std::vector<Choice> readChoices(TRegistry& reg) {
    std::vector<Choice> choices;
    if (!reg.KeyExists(StoreKeys::EncodingChoices)) return choices;
    if (!reg.OpenKey(StoreKeys::EncodingChoices, false)) return choices;
    // Reading ends at the first missing number, so the values must be written without gaps.
    for (int slot = 0; slot < MaxEncodingChoices && reg.ValueExists(slotName(slot)); ++slot) {
        const QString value = reg.ReadString(slotName(slot));
        // The first bar is the separator; later ones belong to the path.
        const qsizetype bar = value.indexOf(u'|');
        if (bar < 0) continue;
        if (const auto encoding = encodingNamed(QStringView(value).first(bar)))
            choices.emplace_back(value.sliced(bar + 1), *encoding);
    }
    reg.CloseKey();
    return choices;
}

} // namespace

std::optional<TextEncoding> storedEncodingChoice(TRegistry& reg, const QString& path) {
    for (const auto& [storedPath, encoding] : readChoices(reg))
        if (storedPath == path) return encoding;
    return std::nullopt;
}

bool storeEncodingChoice(TRegistry& reg, const QString& path, TextEncoding encoding) {
    std::vector<Choice> choices{{path, encoding}};
    for (Choice& choice : readChoices(reg)) {
        // The path's old choice is dropped in favour of the new one in front, and the oldest falls
        // off when the list is full.
        if (choice.first != path && int(choices.size()) < MaxEncodingChoices)
            choices.push_back(std::move(choice));
    }
    if (!reg.OpenKey(StoreKeys::EncodingChoices, true)) return false;
    for (int slot = 0; slot < int(choices.size()); ++slot)
        reg.WriteString(slotName(slot),
                        encodingName(choices[slot].second) + u'|' + choices[slot].first);
    reg.CloseKey();
    return true;
}
