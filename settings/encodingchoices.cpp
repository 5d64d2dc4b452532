/*
 * Keeps the user's encoding choices in a RecentList of texts that join the encoding's name and the
 * file's path; storing and looking up share that one list definition.
 */
#include "settings/encodingchoices.h"

#include "store/recentlist.h"
#include "store/storekeys.h"

namespace {

// Splits at the first bar, so a path may hold more of them: "name|/a|b" gives "name". No bar or an
// unknown name gives nothing.
std::optional<TextEncoding> encodingOf(QStringView value) {
    const qsizetype bar = value.indexOf(u'|');
    if (bar < 0) return std::nullopt;
    return encodingNamed(value.first(bar));
}

const RecentList& choicesList() {
    static const RecentList list(StoreKeys::EncodingChoices, MaxEncodingChoices,
                                 [](QStringView text) -> std::optional<QString> {
                                     // The path is the key; a value without a known encoding has
                                     // none.
                                     if (!encodingOf(text)) return std::nullopt;
                                     return text.sliced(text.indexOf(u'|') + 1).toString();
                                 });
    return list;
}

} // namespace

std::optional<TextEncoding> storedEncodingChoice(TRegistry& reg, const QString& path) {
    if (const auto text = choicesList().find(reg, path)) return encodingOf(*text);
    return std::nullopt;
}

bool storeEncodingChoice(TRegistry& reg, const QString& path, TextEncoding encoding) {
    return choicesList().putFirst(reg, path, encodingName(encoding) + u'|' + path);
}
