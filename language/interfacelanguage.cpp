#include "language/interfacelanguage.h"

#include "store/registry.h"
#include "store/storekeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

QString languageCode(InterfaceLanguage language) {
    switch (language) {
    case InterfaceLanguage::Ukrainian:
        return QStringLiteral("uk");
    case InterfaceLanguage::English:
        return QStringLiteral("en");
    case InterfaceLanguage::Russian:
        break;
    }
    return QStringLiteral("ru");
}

std::optional<InterfaceLanguage> languageOfCode(const QString& code) {
    for (const InterfaceLanguage language :
         {InterfaceLanguage::Russian, InterfaceLanguage::Ukrainian, InterfaceLanguage::English}) {
        if (code == languageCode(language)) return language;
    }
    return std::nullopt;
}

InterfaceLanguage systemLanguage(const std::function<QByteArray(const char*)>& variable) {
    QByteArray locale;
    for (const QByteArray& entry : variable("LANGUAGE").split(':')) {
        if (!entry.isEmpty()) {
            locale = entry;
            break;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!locale.isEmpty()) break;
        locale = variable(name);
    }
    if (locale.startsWith("uk")) return InterfaceLanguage::Ukrainian;
    if (locale.startsWith("en")) return InterfaceLanguage::English;
    return InterfaceLanguage::Russian;
}

InterfaceLanguage systemLanguage() {
    return systemLanguage([](const char* name) { return qgetenv(name); });
}

std::optional<InterfaceLanguage> storedLanguage(TRegistry& store) {
    if (!store.OpenKey(StoreKeys::Program, false)) return std::nullopt;
    std::optional<InterfaceLanguage> language;
    if (store.ValueExists(LanguageValueName))
        language = languageOfCode(store.ReadString(LanguageValueName));
    store.CloseKey();
    return language;
}

bool storeLanguage(TRegistry& store, InterfaceLanguage language) {
    if (!store.OpenKey(StoreKeys::Program, true)) return false;
    store.WriteString(LanguageValueName, languageCode(language));
    store.CloseKey();
    return true;
}

QStringList translationFolderCandidates(const QString& executableFolder) {
    const QDir folder(executableFolder);
    return {folder.filePath(QStringLiteral("translations")),
            QDir::cleanPath(folder.filePath(QStringLiteral("../share/folivex/translations")))};
}

namespace {

InterfaceLanguage g_language = InterfaceLanguage::Russian;
// Installed in the application while their language is chosen; replaced
// whole by the next choice.
std::unique_ptr<QTranslator> g_program;
std::unique_ptr<QTranslator> g_qt;

} // namespace

InterfaceLanguage currentInterfaceLanguage() {
    return g_language;
}

bool applyInterfaceLanguage(InterfaceLanguage language, const QStringList& folders) {
    const QString code = languageCode(language);
    auto program = std::make_unique<QTranslator>();
    bool found = false;
    // Russian is the source language: no file, the texts as written.
    if (language != InterfaceLanguage::Russian) {
        for (const QString& folder : folders) {
            if (program->load(QStringLiteral("folivex_") + code, folder)) {
                found = true;
                break;
            }
        }
    }
    // Qt's own texts (Yes, No, Cancel, the file, font and colour dialogs),
    // Russian ones too: the desktop may speak another language.
    auto qt = std::make_unique<QTranslator>();
    const bool qtFound = qt->load(QStringLiteral("qtbase_") + code,
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath));

    if (g_program) QCoreApplication::removeTranslator(g_program.get());
    if (g_qt) QCoreApplication::removeTranslator(g_qt.get());
    g_program.reset();
    g_qt.reset();
    g_language = language;
    // The help and anything else that asks QLocale() follow the language.
    QLocale::setDefault(QLocale(code));
    if (qtFound) {
        QCoreApplication::installTranslator(qt.get());
        g_qt = std::move(qt);
    }
    if (found) {
        QCoreApplication::installTranslator(program.get());
        g_program = std::move(program);
    }
    // Back to Russian with nothing to install: the widgets still have to be
    // told that the texts changed.
    if (!found && !qtFound) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    }
    return found || language == InterfaceLanguage::Russian;
}
