/*
 * Switches the button and the menu action together, and looks in the store for the key that
 * enables them.
 */
#include "app/folxmain.h"

#include "store/registry.h"
#include "store/storekeys.h"

#include <QAction>
#include <QToolButton>

void TForm1::setGoToBookmarkEnabled(bool enabled) {
    rdBookmarkButton->setEnabled(enabled);
    GoToBookmark1->setEnabled(enabled);
}

bool TForm1::bookmarkIsStored() {
    return TRegistry(storePath()).KeyExists(StoreKeys::Bookmarks);
}
