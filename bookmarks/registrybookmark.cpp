// The registry bookmark: one slot in the store, written by F6 and read back
// by F7.
#include "app/folxmain.h"

#include "archive/ziparchive.h"
#include "bookmarks/bookmarktexts.h"
#include "bookmarks/readingbookmark.h"
#include "platform/errors.h"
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
    if (!namesADocument(document.path())) {
        // Nothing a later F7 could open: the stored bookmark stays as it was.
        StatusBar1->setPanelText(2, BookmarkTexts::NoDocumentFile());
        return;
    }
    // One cause, one message, whether a slot was stored before or not: a
    // store that cannot be written (a read-only config folder, a full disk)
    // says "Ошибка записи закладки"; another running copy holding the
    // store's lock brings the error box that names it.
    bool stored = false;
    try {
        TRegistry registry(storePath());
        if (registry.OpenKey(StoreKeys::Bookmark, true)) {
            writeRegistryBookmark(registry, currentBookmark());
            // The values reach the store's file here, all of them or none.
            registry.CloseKey();
            stored = true;
        } else if (registry.createFailure()) {
            // A slot that could not be made fails as its first value's
            // write would, and is told apart below like every write.
            throw RegistryError::setData(name(N::File), *registry.createFailure());
        }
    } catch (const RegistryError& error) {
        if (!error.notWritten() || error.lockHeld()) throw;
    }
    if (!stored) {
        StatusBar1->setPanelText(2, BookmarkTexts::WriteFailed());
        return;
    }
    setGoToBookmarkEnabled(true);
    StatusBar1->setPanelText(2, bookmarkMessage(BookmarkDone::RegistryStored, document.page(),
                                                memo1->selStart(), document.path()));
}

void TForm1::GoToBookmark1Click(QObject*) {
    if (!AskSaveFile()) return;
    restoringBookmark([this] {
        QString storedFile;
        qint32 page = 1;
        qint32 position = 0;
        RestoredEncoding encoding;
        bool found = false;
        // Said once the document is open: a restore that opened nothing
        // never reports itself read.
        QString readMessage;
        {
            TRegistry registry(storePath());
            if (registry.OpenKey(StoreKeys::Bookmark, false)) {
                storedFile = registry.ReadString(name(N::File));
                if (!namesADocument(storedFile) || !documentExists(storedFile)) {
                    StatusBar1->setPanelText(2, BookmarkTexts::DocumentNotFound());
                } else {
                    found = true;
                    // The place of the document shown is kept before anything of
                    // the bookmark is applied; its own message says more than a
                    // place lost. The bookmark's page wins over its document's place.
                    keepPlace();
                    page = registry.ReadInteger(name(N::Page));
                    position = registry.ReadInteger(name(N::Position));
                    if (position < 0) throw RangeError();
                    setViewFontName(registry.ReadString(name(N::Font)));
                    memo1->setFontColorValue(registry.ReadInteger(name(N::FontColor)));
                    memo1->setColorValue(registry.ReadInteger(name(N::BGColor)));
                    // The bookmark's colours are the user's own; a theme shows over them.
                    applyThemeColors();
                    if (registry.ValueExists(name(N::ScrollSpeed)))
                        setScrollSpeedFromBookmark(registry.ReadInteger(name(N::ScrollSpeed)));
                    if (registry.ValueExists(name(N::WindowState)))
                        applyWindowStateCode(registry.ReadInteger(name(N::WindowState)));
                    encoding = registry.ValueExists(name(N::Chrs))
                                   ? encodingForChrs(registry.ReadInteger(name(N::Chrs)))
                                   : encodingForCharset(registry.ReadInteger(name(N::Charset)));
                    if (registry.ValueExists(name(N::Encoding)))
                        encoding =
                            withNamedEncoding(encoding, registry.ReadString(name(N::Encoding)));
                    setViewFontSize(registry.ReadInteger(name(N::FontSize)));
                    if (registry.ValueExists(name(N::Version))) {
                        readMessage =
                            bookmarkMessage(BookmarkDone::RegistryRead, page, position, storedFile);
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
                        readMessage = BookmarkTexts::ReadFailed();
                    }
                }
                registry.CloseKey();
            }
        }
        if (found) {
            try {
                openBookmarkedDocument(storedFile, encoding, page, position, CaretAt::Before);
            } catch (RangeError& error) {
                error.setDetails(
                    bookmarkPageOutOfRange(storePath(), page, storedFile,
                                           fileStamp(storedFile).value_or(FileStamp{}).size));
                throw;
            }
            state.ScrollPixel = 0;
            StatusBar1->setPanelText(2, readMessage);
        }
        DetectFontHeight();
    });
}
