#include "app/folxmain.h"

#include "platform/fileio.h"
#include "settings/associations.h"
#include "settings/desktopintegration.h"
#include "store/registry.h"
#include "widgets/statuspanels.h"

#include <QScopeGuard>

void TForm1::registerFileTypes(AssociationPair pair) {
    const QString executable = programPath();
    TRegistry reg(storePath(), RegistryRoot::HKEY_CLASSES_ROOT);
    if (!registerInStore(reg, pair, executable)) return;
    registerOnDesktop(DesktopFolders::current(), pair, executable);
    StatusBar1->setPanelText(2, associatedText(pair));
}

void TForm1::ztkoem1Click(QObject*) {
    registerFileTypes(AssociationPair::ZklOem);
}

void TForm1::nfodiz1Click(QObject*) {
    registerFileTypes(AssociationPair::NfoDiz);
}

void TForm1::ClearRegestry1Click(QObject*) {
    // Also when an error ends the clean-up: the bookmark may be gone.
    auto disableGoTo = qScopeGuard([this] { setGoToBookmarkEnabled(false); });
    bool cleared = false;
    try {
        TRegistry reg(storePath());
        cleared = clearStore(reg);
    } catch (const RegistryError& error) {
        // A file that cannot be parsed is never written over, so every
        // clean-up would meet it again: offer to move it aside instead.
        if (!error.damaged()) throw;
        const QDate today = QDate::currentDate();
        if (!dialogs().askYesNo(
                damagedStoreQuestion(error.message(), storeAsideName(storePath(), today)))) {
            // Nothing was deleted: the bookmark's controls stay as they are.
            disableGoTo.dismiss();
            StatusBar1->setPanelText(2, NotClearedText());
            return;
        }
        moveStoreAside(storePath(), today);
        TRegistry fresh(storePath());
        cleared = clearStore(fresh);
    }
    // The places went with the store: the document shown is not kept again
    // when it is left.
    m_forgetShownPlace = true;
    // The desktop's side of the associations comes after their keys, and
    // goes only while everything before it went.
    if (cleared) cleared = unregisterFromDesktop(DesktopFolders::current());
    StatusBar1->setPanelText(2, cleared ? ClearedText() : NotClearedText());
}
