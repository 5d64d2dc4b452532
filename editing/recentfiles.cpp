// The recent files of the File menu: the first places of the list the store
// keeps (settings/readingplaces.h), the document shown first.
#include "app/folxmain.h"

#include "archive/ziparchive.h"
#include "bookmarks/bookmarktexts.h"
#include "platform/errors.h"
#include "platform/fileio.h"
#include "settings/readingplaces.h"
#include "store/registry.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QMenu>

void TForm1::RecentFiles1Click(QObject*) {
    RecentFiles1->clear();
    std::vector<ReadingPlace> entries;
    // The document shown was opened last, and is kept when it is left.
    if (namesADocument(document.path())) {
        ReadingPlace shown = currentPlace();
        if (!RememberPlace1->isChecked()) shown = {shown.path, shown.book, 1, 0, 0};
        entries.push_back(std::move(shown));
    }
    // A menu shows what it can: a store that cannot be read lists none.
    try {
        TRegistry reg(storePath());
        for (ReadingPlace& stored : storedReadingPlaces(reg, MaxRecentFiles + 1)) {
            if (int(entries.size()) == MaxRecentFiles) break;
            if (entries.empty() || stored.path != entries.front().path)
                entries.push_back(std::move(stored));
        }
    } catch (const FolivexError&) {
    }
    if (entries.empty()) {
        RecentFiles1->addAction(NoRecentFiles())->setEnabled(false);
        return;
    }
    int number = 0;
    for (const ReadingPlace& entry : entries) {
        QAction* item = RecentFiles1->addAction(recentFileCaption(++number, entry));
        item->setToolTip(recentFileHint(entry));
        connect(item, &QAction::triggered, this,
                [this, entry] { runCommand([this, entry] { openRecentFile(entry); }); });
    }
}

void TForm1::openRecentFile(const ReadingPlace& entry) {
    // Nothing is replaced by a file that is gone: no need to ask first.
    if (!documentExists(entry.path)) {
        StatusBar1->setPanelText(2, recentFileGoneMessage(entry.path));
        try {
            TRegistry reg(storePath());
            forgetReadingPlace(reg, entry.path);
        } catch (const FolivexError&) {
            // It is offered again, and said to be gone again.
        }
        return;
    }
    if (!AskSaveFile()) return;
    const bool placeKept = keepPlace();
    // As it was read: a book as a book, a notepad text in the notepad when
    // it still fits there.
    openDocument(entry.path, entry.book);
    const bool continued = goToPlace(entry);
    RedrawMemo();
    StatusBar1->setPanelText(2, openedMessage(continued, placeKept));
}
