// The registry bookmark: one slot in the store, written by F6 and read back
// by F7.
#include "app/folxmain.h"

#include "bookmarks/bookmarktexts.h"
#include "bookmarks/readingbookmark.h"
#include "platform/fileio.h"
#include "settings/storedlook.h"
#include "store/registry.h"
#include "store/storekeys.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>

namespace N = BookmarkNames;

namespace {

QString name(QStringView value) {
    return value.toString();
}

} // namespace

void TForm1::AddBookmark1Click(QObject*) {
    TRegistry registry(storePath());
    if (!registry.OpenKey(StoreKeys::Bookmark, true)) {
        StatusBar1->setPanelText(2, BookmarkTexts::WriteFailed);
        return;
    }
    writeRegistryBookmark(registry, currentBookmark());
    // The values reach the store's file here, all of them or none.
    registry.CloseKey();
    setGoToBookmarkEnabled(true);
    StatusBar1->setPanelText(2, bookmarkMessage(BookmarkDone::RegistryStored, state.CurrentPage,
                                                memo1->selStart(), state.FileName));
}

void TForm1::GoToBookmark1Click(QObject*) {
    if (!AskSaveFile()) return;
    restoringBookmark([this] {
        QString storedFile;
        qint32 position = 0;
        bool found = false;
        {
            TRegistry registry(storePath());
            if (registry.OpenKey(StoreKeys::Bookmark, false)) {
                storedFile = registry.ReadString(name(N::File));
                if (!fileExists(storedFile)) {
                    StatusBar1->setPanelText(2, BookmarkTexts::DocumentNotFound);
                } else {
                    found = true;
                    state.CurrentPage = registry.ReadInteger(name(N::Page));
                    position = registry.ReadInteger(name(N::Position));
                    if (position < 0) throw RangeError();
                    setViewFontName(registry.ReadString(name(N::Font)));
                    memo1->setFontColorValue(registry.ReadInteger(name(N::FontColor)));
                    memo1->setColorValue(registry.ReadInteger(name(N::BGColor)));
                    if (registry.ValueExists(name(N::ScrollSpeed)))
                        setScrollSpeedFromBookmark(registry.ReadInteger(name(N::ScrollSpeed)));
                    if (registry.ValueExists(name(N::WindowState)))
                        applyWindowStateCode(registry.ReadInteger(name(N::WindowState)));
                    applyEncoding(registry.ValueExists(name(N::Chrs))
                                      ? encodingForChrs(registry.ReadInteger(name(N::Chrs)))
                                      : encodingForCharset(registry.ReadInteger(name(N::Charset))));
                    setViewFontSize(registry.ReadInteger(name(N::FontSize)));
                    if (registry.ValueExists(name(N::Version))) {
                        StatusBar1->setPanelText(2, bookmarkMessage(BookmarkDone::RegistryRead,
                                                                    state.CurrentPage, position,
                                                                    storedFile));
                        // Each flag is applied as it is read: a true one
                        // replaces the whole style.
                        setViewFontStyle({registry.ReadBool(name(N::FontStyleBold)), false, false});
                        setViewFontStyle(
                            {false, registry.ReadBool(name(N::FontStyleItalic)), false});
                        setViewFontStyle(
                            {false, false, registry.ReadBool(name(N::FontStyleBoldItalic))});
                        setToolBarShown(registry.ReadBool(name(N::ToolBar)));
                        ToolShow->setChecked(CoolBar1->isVisibleTo(this));
                        setStatusBarShown(registry.ReadBool(name(N::StatusBar)));
                        if (registry.ValueExists(name(N::WordWrap)) &&
                            registry.ReadBool(name(N::WordWrap)) != Wordwrap1->isChecked())
                            Wordwrap1Click();
                    } else {
                        // An older slot: the place comes back, the look it lacks stays.
                        StatusBar1->setPanelText(2, BookmarkTexts::ReadFailed);
                    }
                }
                registry.CloseKey();
            }
        }
        if (found) {
            openBookmarkedDocument(storedFile, position, CaretAt::Before);
            state.ScrollPixel = 0;
        }
        DetectFontHeight();
    });
}
