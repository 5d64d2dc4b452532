#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TRegistry;

// The languages the window speaks. Russian is the program's own: its texts
// are the source strings, shown as written when no translation is loaded.
enum class InterfaceLanguage { Russian, Ukrainian, English };

// The stored code of a language, "ru", "uk" or "en": what the settings store
// keeps under LanguageValueName and the suffix of the translation files.
// Never translated.
QString languageCode(InterfaceLanguage language);
// The language of a stored code; nothing for any other text.
std::optional<InterfaceLanguage> languageOfCode(const QString& code);

// The language of a first start, from the system's locale variables: the
// first of LANGUAGE (a colon-separated list: its first non-empty entry),
// LC_ALL, LC_MESSAGES and LANG that is set and not empty decides: "uk..."
// Ukrainian, "en..." English, anything else (or none set) Russian.
// `variable` gives a variable's value, empty when it is not set.
InterfaceLanguage systemLanguage(const std::function<QByteArray(const char*)>& variable);
// The same from this process's environment.
InterfaceLanguage systemLanguage();

// Where the settings store keeps the chosen language: a string value of the
// program's key (StoreKeys::Program). Not in the options' key, which
// "Сохранить настройки" writes whole and a start reads whole: a choice of
// language alone must not make it look like stored settings.
inline const QString LanguageValueName = QStringLiteral("Language");

// The language stored; nothing when none is stored or the value is no
// known code. Raises the store's error when its file cannot be read.
std::optional<InterfaceLanguage> storedLanguage(TRegistry& store);
// Stores `language`; false when the store cannot take it.
bool storeLanguage(TRegistry& store, InterfaceLanguage language);

// The folders the program's translations (folivex_uk.qm, folivex_en.qm) are
// looked for in, in this order: "translations" beside the executable (the
// build folder), then ../share/folivex/translations from it, where the
// installed program has them.
QStringList translationFolderCandidates(const QString& executableFolder);

// The language the application's texts are in now (Russian until
// applyInterfaceLanguage() chose another).
InterfaceLanguage currentInterfaceLanguage();

// Makes `language` the application's: the program's translation and Qt's
// own (its dialogs and buttons, from Qt's translations folder) are
// installed in place of the ones before, and the default locale becomes the
// language's. Every widget then gets a LanguageChange event. False when the
// program's translation file was found nowhere in `folders`: the texts then
// stay Russian (Qt's own still follow).
bool applyInterfaceLanguage(InterfaceLanguage language, const QStringList& folders);

// A text shown before the language changed, in the language installed now:
// a text the program made from one of its texts (through the translation,
// in any language chosen since the first), its arguments put back in place
// and translated too where they are such texts. Any other text, a file's
// name or a text the user typed, comes back as it is.
QString retranslatedText(const QString& shown);
// Makes the texts given from now on known to retranslatedText() before any
// language was applied (applyInterfaceLanguage() does it too).
void rememberTranslatedTexts();
