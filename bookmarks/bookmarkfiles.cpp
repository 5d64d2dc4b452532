// Bookmark files: any number of ".zkl" files, each holding one bookmark as
// INI text.
#include "app/folxmain.h"

#include "archive/ziparchive.h"
#include "bookmarks/bookmarktexts.h"
#include "bookmarks/readingbookmark.h"
#include "platform/errors.h"
#include "platform/fileio.h"
#include "platform/nativepath.h"
#include "settings/storedlook.h"
#include "store/inifile.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QScopeGuard>

void TForm1::bmSaveClick(QObject*) {
    if (!namesADocument(document.path())) {
        StatusBar1->setPanelText(2, BookmarkTexts::NoDocumentFile());
        RedrawMemo();
        return;
    }
    SaveBMdialog.fileName = suggestedBookmarkFileName(document.path());
    // The dialog opens in the book's folder, not where the last one went:
    // for a book inside an archive, the archive's.
    const QString onDisk = document.member() ? document.member()->archivePath() : document.path();
    if (onDisk.contains(u'/')) SaveBMdialog.initialDir = folderOf(onDisk);
    if (!dialogs().execute(SaveBMdialog)) {
        StatusBar1->setPanelText(2, BookmarkTexts::WriteFailed());
        RedrawMemo();
        return;
    }
    {
        TIniFile ini(SaveBMdialog.fileName);
        writeBookmarkFile(ini, currentBookmark());
        // The file is replaced whole: a failed write leaves the old one as it was.
        ini.UpdateFile();
    }
    StatusBar1->setPanelText(2, bookmarkMessage(BookmarkDone::FileStored, document.page(),
                                                memo1->selStart(), document.path()));
    RedrawMemo();
}

void TForm1::bmLoadClick(QObject*) {
    // Set for the one restore of a start with a bookmark file: once it is
    // over, whatever its outcome, the next load goes by the usual rules and
    // "Открыть закладку ..." asks for a file again.
    const auto startedWithBookmark = qScopeGuard([this] { state.BookmarkFileArg = false; });
    if (!AskSaveFile()) return;
    restoringBookmark([this] {
        QString bookmarkPath;
        if (state.BookmarkFileArg) {
            bookmarkPath = state.BookmarkFile;
            // A start with a bookmark file does not read the stored
            // settings, which make the same test. A store that cannot be
            // read is reported, and the bookmark file is still read.
            setGoToBookmarkEnabled(false);
            runCommand([this] { setGoToBookmarkEnabled(bookmarkIsStored()); });
        } else if (dialogs().execute(OpenBMDialog)) {
            bookmarkPath = OpenBMDialog.fileName;
        }
        restoreBookmarkFile(bookmarkPath);
    });
}

void TForm1::restoreBookmarkFile(const QString& bookmarkPath) {
    ReadingBookmark stored;
    std::optional<qint64> storedPage;
    bool found = false;
    if (bookmarkPath.isEmpty()) {
        StatusBar1->setPanelText(2, BookmarkTexts::NoBookmarkFile());
    } else {
        {
            TIniFile ini(bookmarkPath);
            stored = readBookmarkFile(ini, currentBookmark());
            storedPage = storedPageNumber(
                ini.ReadString(BookmarkSection.toString(), BookmarkNames::Page.toString(), {}));
        }
        if (!namesADocument(stored.file) || !documentExists(stored.file)) {
            StatusBar1->setPanelText(2, BookmarkTexts::DocumentNotFound());
        } else {
            found = true;
            // The place of the document shown is kept before anything of
            // the bookmark is applied; its own message says more than a
            // place lost. The bookmark's page wins over its document's place.
            keepPlace();
            if (stored.position < 0) throw RangeError();
            setViewFontName(stored.font);
            memo1->setFontColorValue(stored.fontColor);
            memo1->setColorValue(stored.bgColor);
            // The bookmark's colours are the user's own; a theme shows over them.
            applyThemeColors();
            setScrollSpeedFromBookmark(stored.scrollSpeed);
            setViewFontSize(stored.fontSize);
            setViewFontStyle({stored.fontStyleBold, false, false});
            setViewFontStyle({false, stored.fontStyleItalic, false});
            setViewFontStyle({false, false, stored.fontStyleBoldItalic});
            setToolBarShown(stored.toolBar);
            if (stored.wordWrap != Wordwrap1->isChecked()) Wordwrap1Click();
            ToolShow->setChecked(CoolBar1->isVisibleTo(this));
            setStatusBarShown(stored.statusBar);
            applyWindowStateCode(stored.windowState);
        }
    }
    if (found) {
        const RestoredEncoding encoding =
            withNamedEncoding(stored.chrs == AbsentInFile ? encodingForCharset(stored.charset)
                                                          : encodingForChrs(stored.chrs),
                              stored.encoding);
        // A number no page count reaches reads as the default page 1: page 0
        // has the range check refuse it as it refuses any page the book does
        // not have.
        const qint32 page = storedPage && *storedPage != stored.page ? 0 : stored.page;
        try {
            openBookmarkedDocument(stored.file, encoding, page, stored.position, CaretAt::After);
        } catch (RangeError& error) {
            error.setDetails(
                bookmarkPageOutOfRange(bookmarkPath, storedPage.value_or(stored.page), stored.file,
                                       fileStamp(stored.file).value_or(FileStamp{}).size));
            throw;
        }
        // Only now: a restore that opened nothing never reports itself read.
        StatusBar1->setPanelText(2, bookmarkMessage(BookmarkDone::FileRead, document.page(),
                                                    stored.position, stored.file));
    }
    DetectFontHeight();
    RedrawMemo();
}
