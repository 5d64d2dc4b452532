#include "app/folxmain.h"

#include "language/interfacelanguage.h"
#include "platform/errors.h"
#include "settings/storedsettings.h"
#include "store/registry.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QCoreApplication>
#include <QTextBrowser>

namespace {

QString g_translationFolder;

} // namespace

QStringList TForm1::translationFolders() {
    if (!g_translationFolder.isEmpty()) return {g_translationFolder};
    return translationFolderCandidates(QCoreApplication::applicationDirPath());
}

void TForm1::setTranslationFolder(const QString& folder) {
    g_translationFolder = folder;
}

void TForm1::RussianClick(QObject*) {
    chooseLanguage(InterfaceLanguage::Russian);
}

void TForm1::UkrainianClick(QObject*) {
    chooseLanguage(InterfaceLanguage::Ukrainian);
}

void TForm1::EnglishClick(QObject*) {
    chooseLanguage(InterfaceLanguage::English);
}

void TForm1::chooseLanguage(InterfaceLanguage language) {
    applyLanguage(language);
    // The choice is the user's: it is kept for the next start at once.
    TRegistry store(storePath());
    if (!storeLanguage(store, language)) StatusBar1->setPanelText(2, OptionMessages::NotSaved());
}

void TForm1::applyLanguage(InterfaceLanguage language) {
    const bool found = applyInterfaceLanguage(language, translationFolders());
    // The widgets hear of the change through posted events; the window's
    // own texts change now, so the menus it shows next are already right.
    retranslate();
    if (!found) {
        throw FolivexError(
            tr("Не найден файл перевода %1 в папках:\n%2")
                .arg(QStringLiteral("folivex_") + languageCode(language) + QStringLiteral(".qm"),
                     translationFolders().join(u'\n')));
    }
}

void TForm1::applyStartLanguage(std::optional<InterfaceLanguage> stored) {
    m_startLanguageApplied = true;
    const InterfaceLanguage chosen = stored.value_or(systemLanguage());
    // The program may have installed it before it made the window.
    if (chosen == currentInterfaceLanguage()) {
        retranslate();
        return;
    }
    applyLanguage(chosen);
}

void TForm1::retranslate() {
    translateComponents();
    const InterfaceLanguage language = currentInterfaceLanguage();
    Russian->setChecked(language == InterfaceLanguage::Russian);
    Ukrainian->setChecked(language == InterfaceLanguage::Ukrainian);
    English->setChecked(language == InterfaceLanguage::English);
    if (m_modeShown != ShownMode::None) StatusBar1->setPanelText(0, modeStatusText());
    // The message of the moment, in the new language.
    StatusBar1->setPanelText(2, retranslatedText(StatusBar1->panelText(2)));
    if (auto* viewer =
            findChild<QTextBrowser*>(QStringLiteral("helpViewer"), Qt::FindDirectChildrenOnly))
        viewer->setWindowTitle(QCoreApplication::translate("About", "Folivex — справка"));
}
