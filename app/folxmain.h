#pragma once

#include "document/encoding.h"
#include "document/opendocument.h"
#include "document/pageedges.h"
#include "document/paging.h"
#include "editing/booksearch.h"
#include "editing/documentfile.h"
#include "language/interfacelanguage.h"
#include "settings/readinglook.h"
#include "settings/readingplaces.h"
#include "speech/sentences.h"
#include "state/readerstate.h"
#include "widgets/dialogs.h"
#include "widgets/finddialog.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class MemoView;
struct FontStyleFlags;
struct ReadingBookmark;
struct ReadingPlace;
struct RestoredEncoding;
class QAction;
class QMenu;
class IntervalTimer;
class QTimer;
class TRegistry;
class QToolButton;
class Speaker;
class StatusPanels;
class TForm2;
class TForm3;
class WindowHints;
struct SettingsReading;
struct StoredSettings;
enum class AssociationPair;
enum class SpeedStep;

// The main window. It carries one method per command, named after the
// component and event that run it, and the shared methods the commands call.
// Click methods take the originating component and ignore it; program code
// calls them with none.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `arguments` is the command line without the program's name;
    // `executableDir` the folder of the program, which bare names on the
    // command line are resolved against. Tests hand in scripted dialogs.
    TForm1(QStringList arguments, QString executableDir, std::unique_ptr<Dialogs> dialogs = nullptr,
           QWidget* parent = nullptr);
    ~TForm1() override;

    // Runs a command the way every menu item, button, key and timer runs one:
    // an error ends the command and is shown in the error box headed with the
    // application's title; what the command changed before it stays.
    // `onFailure`, when given, runs after the error and before the box.
    void runCommand(const std::function<void()>& command,
                    const std::function<void()>& onFailure = {});

    ReaderState state;
    // The document shown; the window follows its changed().
    OpenDocument document;

    // Reader state, modes and charsets: the items and panels of each mode.
    void bookmode();
    void notepadmode();
    // The encoding items: each shows the document's bytes in its encoding
    // at once, and Ctrl+E goes on to the next one.
    void DOS1Click(QObject* sender = nullptr);
    void WIN1Click(QObject* sender = nullptr);
    void KOI8R1Click(QObject* sender = nullptr);
    void KOI8U1Click(QObject* sender = nullptr);
    void CP11251Click(QObject* sender = nullptr);
    void ISO885951Click(QObject* sender = nullptr);
    void MAC1Click(QObject* sender = nullptr);
    void UTF81Click(QObject* sender = nullptr);
    void UTF161Click(QObject* sender = nullptr);
    void NextEncoding1Click(QObject* sender = nullptr);
    // The window after a change of the document: the mode's items and
    // panel 0, the encoding's items, status panel 1 and what typing can
    // insert.
    void showDocument();
    // An open of the file at `path`, in the encoding detection finds in it
    // or the user chose for it before. `store`, when given, is the store
    // object the caller reads with.
    OpenRequest requestFor(const QString& path, bool asBook, TRegistry* store = nullptr);
    void RedrawMemo();

    // Start-up, first paint and closing. FormClose sets `action` to
    // CloseAction::None to keep the window open.
    enum class CloseAction { Free, None };
    void FormShow(QObject* sender = nullptr);
    void FormPaint(QObject* sender = nullptr);
    void FormClose(QObject* sender, CloseAction& action);
    void exitClick(QObject* sender = nullptr);
    // Keeps the place of the document shown when the program is ended from
    // outside (a signal, the display gone), where no question can be asked:
    // a modified notepad text is not saved over its file.
    void keepPlaceOnEnd();

    // Document file commands: open, new, save, save under a name, the save
    // question and the print dialog.
    void Load1Click(QObject* sender = nullptr);
    void NewClick(QObject* sender = nullptr);
    void saveClick(QObject* sender = nullptr);
    void Save1Click(QObject* sender = nullptr);
    // Offers a modified notepad text for saving. False when the user stopped
    // the save (cancelled its dialog, or answered No to writing over the
    // file): the command that asked then stops too, before it drops the
    // text. A save that fails raises its error, which also stops it.
    [[nodiscard]] bool AskSaveFile();
    void Print1Click(QObject* sender = nullptr);

    // Clipboard and undo.
    void EditCut(QObject* sender = nullptr);
    void EditCopy(QObject* sender = nullptr);
    void EditPaste(QObject* sender = nullptr);
    void EditUndo(QObject* sender = nullptr);
    void pm_SelectAllClick(QObject* sender = nullptr);

    // Document loader and pager.
    DetectedEncoding DetectEncoding(const QString& path);
    // Opens the file as `request` asks, in the notepad or as a book at its
    // first page; a file that cannot be read raises and changes nothing.
    // Also a book inside an archive: `request.path` an archive (one book
    // opens at once; of several, the chooser asks which) or a member path.
    // Esc in the chooser raises ChoiceCancelled and changes nothing.
    void Readfile(const OpenRequest& request);
    // Whether an archive member is being inflated (archive/inflating.cpp).
    bool inflating() const;
    // Stops the inflating, keeping what was read; false when none runs.
    bool stopInflating();
    // The watch's step: the progress shown once inflating has run
    // inflatingProgressAfterMs; at the end the book's pages become those
    // read, and a failure is reported.
    void inflatingTick();
    // A short inflating shows no progress; tests make the wait shorter.
    qint64 inflatingProgressAfterMs = 300;
    // Shows page `page` of the book; a page that cannot be read raises and
    // leaves the page shown.
    void Readpage(qint32 page);
    // An FB2 book's page in the view, with its look (document/loader.cpp).
    void showFb2Page(const Fb2Page& page, const Document& book);
    // A note reference of an FB2 page was followed: its note in a pop-up.
    void showNote(const QString& href, QPoint where);

    // Page keys: the text view's key-down, before its own handling. Setting
    // `key` to 0 marks it handled, and the view then leaves it alone.
    void Memo1KeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    // The wheel over the text view, before the view scrolls: in a book, a
    // notch pushed against a page edge turns the page and sets `handled`.
    void Memo1MouseWheel(QObject* sender, Qt::KeyboardModifiers shift, int wheelDelta,
                         bool& handled);
    // Go to: asks for a page number or a percentage and shows that page.
    void GoTo1Click(QObject* sender = nullptr);
    // "Содержание ...": the book's sections with their pages; the one
    // chosen is shown with its title at the top (document/contents.cpp).
    void Contents1Click(QObject* sender = nullptr);
    // "Сохранить как текст ...": an FB2 book written as plain text in the
    // encoding the user picks (document/contents.cpp).
    void SaveAsText1Click(QObject* sender = nullptr);

    // Auto-scroll engine: start and stop, one tick, the line measurements
    // and the multi-page switch.
    void AutoScrollClick(QObject* sender = nullptr);
    void AStimerTimer(QObject* sender = nullptr);
    void DetectFontHeight();
    void FormResize(QObject* sender = nullptr);
    void multipageScrollClick(QObject* sender = nullptr);

    // About box and help.
    void About1Click(QObject* sender = nullptr);
    void HelpClick(QObject* sender = nullptr);

    // Auto-scroll: the scroll-speed dialog, the remaining-time readout.
    void ScrollSpeedClick(QObject* sender = nullptr);
    void RemainTimeShowClick(QObject* sender = nullptr);
    // The speed keys, + and -, while auto-scroll runs: one tick of the
    // dialog's scale faster or slower, without stopping.
    void Faster1Click(QObject* sender = nullptr);
    void Slower1Click(QObject* sender = nullptr);
    // Repaints the view aligned when another window of the program goes away
    // while auto-scroll is stopped.
    void windowClosingReset();

    // Find: open the find dialog, one search step, the dialog closed.
    void FindClick(QObject* sender = nullptr);
    void FindDialog1Find(QObject* sender = nullptr);
    void FindDialog1Close(QObject* sender = nullptr);
    // In a book, a search that the page shown cannot answer goes on through
    // the book's other pages, a step at a time between the window's events.
    // How long the steps are; tests and benchmarks make them shorter.
    struct BookSearchPace {
        qint64 bytesPerStep = 1 << 20;
        int msPerSlice = 15;       // steps run back to back this long, then the window's events
        int progressAfterMs = 300; // a search that takes longer shows how far it got
    };
    BookSearchPace bookSearchPace;
    // How long a book's page stays before its place is stored (see
    // keepPlaceSoon()); tests make it shorter.
    void setPlaceKeepingDelay(int milliseconds);
    bool bookSearchRunning() const { return m_bookSearch.has_value(); }
    // Stops a search through the book; the page shown stays and status panel
    // 2 says so. False when none was running.
    bool stopBookSearch();

    // Appearance: font, colours, word wrap, bars and hints.
    void Font1Click(QObject* sender = nullptr);
    void FontDialog1Apply(QObject* sender = nullptr);
    void Color1Click(QObject* sender = nullptr);
    void FontColor1Click(QObject* sender = nullptr);
    void Wordwrap1Click(QObject* sender = nullptr);
    void StatusShowClick(QObject* sender = nullptr);
    void ToolShowClick(QObject* sender = nullptr);
    void hints1Click(QObject* sender = nullptr);
    // Full screen (F11) on or off, over the state the window has: leaving it
    // brings that state back.
    void FullScreen1Click(QObject* sender = nullptr);
    // The reading look (settings/readinglook.h): the dialog "Оформление ...",
    // applied live and put back on Cancel, and Ctrl+D to the next theme.
    // Each change taken is stored at once.
    void Look1Click(QObject* sender = nullptr);
    void NextTheme1Click(QObject* sender = nullptr);
    const ReadingLook& readingLook() const { return m_look; }
    // Shows the text in `look`; not stored.
    void applyLook(const ReadingLook& look);

    // Reading aloud: F10 starts reading at the caret (or at the top of the
    // page shown when the caret is out of view), pauses and resumes; Esc
    // stops; the voice dialog chooses the voice, rate, pitch and volume.
    void ReadAloudClick(QObject* sender = nullptr);
    void StopReadingClick(QObject* sender = nullptr);
    void VoiceClick(QObject* sender = nullptr);
    bool readingAloud() const { return m_aloud.phase != AloudPlace::Phase::Stopped; }
    const AloudPlace& aloudPlace() const { return m_aloud; }
    // The speech service's side, made the first time reading aloud needs it.
    Speaker& speaker();

    // Esc in the main window: stops a search through the book, else leaves
    // full screen; otherwise nothing. Enabled while there is something for
    // it to do (enableEscapeKey()).
    void EscapeClick(QObject* sender = nullptr);

    // Stored settings: written on request, applied at start-up and by New.
    void WriteOptions(QObject* sender = nullptr);
    void ReadOptions();
    // The same with the store object of a command that reads more of it.
    void readOptionsFrom(TRegistry& reg);

    // The interface's language (language/languagecommands.cpp): each item
    // makes its language the window's at once and stores it.
    void RussianClick(QObject* sender = nullptr);
    void UkrainianClick(QObject* sender = nullptr);
    void EnglishClick(QObject* sender = nullptr);
    // Makes `language` the application's and the window's, not stored.
    void applyLanguage(InterfaceLanguage language);
    // The folders the translations are looked for in (beside the program);
    // tests point them at the build's.
    static QStringList translationFolders();
    static void setTranslationFolder(const QString& folder);

    // File associations, and the clean-up of everything the program stored.
    void ztkoem1Click(QObject* sender = nullptr);
    void nfodiz1Click(QObject* sender = nullptr);
    void ClearRegestry1Click(QObject* sender = nullptr);

    // Bookmarks: the registry slot (F6 stores it, F7 goes back to it) and
    // bookmark files.
    void AddBookmark1Click(QObject* sender = nullptr);
    void GoToBookmark1Click(QObject* sender = nullptr);
    void bmSaveClick(QObject* sender = nullptr);
    void bmLoadClick(QObject* sender = nullptr);

    // The place each file was left at, kept when another document takes its
    // place or the window closes, and the recent files that list gives: the
    // option that keeps the places, the recent files' submenu (filled each
    // time it opens) and one of its files opened at its place.
    void RememberPlace1Click(QObject* sender = nullptr);
    void RecentFiles1Click(QObject* sender = nullptr);
    void openRecentFile(const ReadingPlace& entry);
    // Files dropped on the window, once the drop itself is over: the first
    // opens as Open would, or restores its bookmark when it is a bookmark
    // file; the others are left.
    void FormDragDrop(const QStringList& files);

    TForm2* Form2 = nullptr; // the About box, created hidden after the main window
    // The scroll-speed dialog, made hidden the first time it is asked for;
    // null until then.
    TForm3* Form3 = nullptr;
    TForm3& scrollSpeedDialog();

    // The go-to controls of the registry bookmark, `rdBookmarkButton` and
    // `GoToBookmark1`, enabled or disabled together.
    void setGoToBookmarkEnabled(bool enabled);
    // Whether the store holds the registry bookmark's key; raises the store's
    // error when its file cannot be read.
    bool bookmarkIsStored();

    // The main window's own colour, as a stored colour value.
    qint32 formColor() const { return m_formColor; }
    void setFormColor(qint32 value);

    // The window's show-hints flag: off at start. The tool bar buttons keep
    // their own hint settings; every other control of the window follows it.
    bool showHint() const;
    void setShowHint(bool on);

    Dialogs& dialogs() { return *m_dialogs; }

    // The file that takes the registry's place (store/registry.h). Every
    // command that reads or writes settings, bookmarks or associations opens
    // the store there; tests point it at a folder of their own.
    const QString& storePath() const { return m_storePath; }
    void setStorePath(QString path) { m_storePath = std::move(path); }

    // Components, under the names the commands use.
    QWidget* CoolBar1 = nullptr;
    MemoView* memo1 = nullptr;
    StatusPanels* StatusBar1 = nullptr;
    IntervalTimer* AStimer = nullptr;

    QMenu* file1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Load1 = nullptr;
    QAction* bmLoad = nullptr;
    QMenu* RecentFiles1 = nullptr;
    QAction* save = nullptr;
    QAction* Save1 = nullptr;
    QAction* bmSave = nullptr;
    QAction* Print1 = nullptr;
    QAction* exit = nullptr;

    QMenu* Edit1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* EditCutItem = nullptr;
    QAction* EditCopyItem = nullptr;
    QAction* EditPasteItem = nullptr;
    QAction* Font1 = nullptr;
    QAction* Color1 = nullptr;
    QAction* FontColor1 = nullptr;
    QAction* N1 = nullptr;
    QAction* GoTo1 = nullptr;
    QAction* Contents1 = nullptr;
    QAction* SaveAsText1 = nullptr;
    class ContentsDialog* ContentsDialog1 = nullptr;

    QMenu* view1 = nullptr;
    QAction* DOS1 = nullptr;
    QAction* WIN1 = nullptr;
    QAction* KOI8R1 = nullptr;
    QAction* KOI8U1 = nullptr;
    QAction* CP11251 = nullptr;
    QAction* ISO885951 = nullptr;
    QAction* MAC1 = nullptr;
    QAction* UTF81 = nullptr;
    QAction* UTF161 = nullptr;
    QAction* NextEncoding1 = nullptr;
    QAction* ToolShow = nullptr;
    QAction* StatusShow = nullptr;
    QAction* hints1 = nullptr;
    QAction* Wordwrap1 = nullptr;
    QAction* RemainTimeShow = nullptr;
    QAction* FullScreen1 = nullptr;
    QAction* Look1 = nullptr;
    QAction* NextTheme1 = nullptr;

    QMenu* lang1 = nullptr;
    QAction* Russian = nullptr;
    QAction* Ukrainian = nullptr;
    QAction* English = nullptr;

    QMenu* service1 = nullptr;
    QAction* nfodiz1 = nullptr;
    QAction* ztkoem1 = nullptr;
    QAction* RememberPlace1 = nullptr;
    QAction* SaveSetting1 = nullptr;
    QAction* ClearRegestry1 = nullptr;

    QMenu* TABs1 = nullptr;
    QAction* AddBookmark1 = nullptr;
    QAction* GoToBookmark1 = nullptr;

    QMenu* N8 = nullptr;
    QAction* multipageScroll = nullptr;
    QAction* ScrollSpeed = nullptr;
    QAction* Scroll = nullptr;
    QAction* Faster1 = nullptr;
    QAction* Slower1 = nullptr;

    QMenu* Aloud1 = nullptr;
    QAction* ReadAloud1 = nullptr;
    QAction* StopReading1 = nullptr;
    QAction* Voice1 = nullptr;

    QMenu* Help1 = nullptr;
    QAction* Help = nullptr;
    QAction* About1 = nullptr;

    QToolButton* NewButton = nullptr;
    QToolButton* OpenButton = nullptr;
    QToolButton* SaveButton = nullptr;
    QToolButton* PrintButton = nullptr;
    QToolButton* FindButton = nullptr;
    QToolButton* OEMButton = nullptr;
    QToolButton* WINButton = nullptr;
    QToolButton* FontButton = nullptr;
    QToolButton* BGcolorButton = nullptr;
    QToolButton* FontColorButton = nullptr;
    QToolButton* wrBookmarkButton = nullptr;
    QToolButton* rdBookmarkButton = nullptr;
    QToolButton* AutoScroll = nullptr;
    QToolButton* ReadAloudButton = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* pm_undo = nullptr;
    QAction* pm_setBM = nullptr;
    QAction* pm_gotoBM = nullptr;
    QAction* pm_cut = nullptr;
    QAction* pm_copy = nullptr;
    QAction* pm_paste = nullptr;
    QAction* pm_SelectAll = nullptr;

    // Keys of the window that belong to no menu.
    QAction* Escape1 = nullptr;

    OpenFileDialog OpenTXTDialog;
    SaveFileDialog SaveTXTdialog;
    OpenFileDialog OpenBMDialog;
    SaveFileDialog SaveBMdialog;
    FontDialog FontDialog1;
    ColorDialog ColorDialog1;
    LookDialog LookDialog1;
    FindDialog* FindDialog1 = nullptr; // non-modal, kept with the window
    FindOptions ReplaceDialog1;        // created with the window, never shown
    GoToDialog GoToDialog1;
    PrintDialog PrintDialog1;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Builds the components, the menus, the tool bar and the pop-up menu from
    // the command table (app/commandtable.cpp).
    void createComponents();
    // Gives every caption, hint and dialog text of the table and the window
    // in the interface's language, again after each change of it.
    void translateComponents();
    // The window in the language installed now: the table's texts, the
    // language items' marks, the texts of panel 0 and of the help viewer.
    void retranslate();
    // At the start's reading of the settings: the stored language
    // (`stored`), or the system's when none is stored or the store could not
    // be read.
    void applyStartLanguage(std::optional<InterfaceLanguage> stored);
    void chooseLanguage(InterfaceLanguage language);
    // Status panel 0 for the mode the window shows.
    QString modeStatusText() const;
    enum class ShownMode { None, Book, Notepad };
    ShownMode m_modeShown = ShownMode::None; // set by bookmode() and notepadmode()
    bool m_startLanguageApplied = false;
    void handleCommandLine();
    // The empty untitled text of a start without a document, with the
    // stored settings applied.
    void startUntitled();
    void startUntitled(TRegistry& store);

    void becomeUntitled();
    // The settings as the window holds them, and applying what was read.
    StoredSettings currentSettings() const;
    void applySettings(const SettingsReading& reading);
    ReadingLook m_look;
    void applyThemeColors();
    void storeLook();
    // A colour chosen with F4 or F5 shows at once: the theme becomes "Свои".
    void takeOwnColours();
    void registerFileTypes(AssociationPair pair);
    // Save's work: true when the text was written, false when the user
    // stopped it.
    bool saveDocument();
    // Asks for a name in the Save dialog and saves the text under it; the
    // document takes the name. Cancelled, nothing changes and it is false.
    bool saveUnderChosenName();
    // Before the text is written to `target`: when that is the file the text
    // came from, asks whether to write over it if another program changed it
    // since or the text was cut at a NUL byte. False for No.
    bool confirmWriteOver(const QString& target);
    // Writes the text to `path` in `format`, which becomes the file it came
    // from and the document's encoding. False when the user chose to go back
    // to the text instead.
    [[nodiscard]] bool writeText(const QString& path, TextFormat format);
    // Status panel 2 for the text shown after a load: says that it was cut
    // at a NUL byte, or is empty.
    QString loadNotice() const;
    // Sets the view on the next line top after LineHeight pixel moves.
    void realign();
    // The full-screen item's mark and Esc follow whether the window is full
    // screen.
    void showFullScreenState();
    // Esc is the window's while a search goes through the book or the window
    // is full screen; otherwise the key is left to whatever has the focus.
    void enableEscapeKey();
    // The window's state, or while it is full screen the one it returns to:
    // what the settings and bookmarks store as its state.
    Qt::WindowStates restingWindowState() const;
    // The speed keys' work; says the new speed, or that it is at its limit.
    void stepScrollSpeed(SpeedStep step);
    // Delivers a key-down to the view as if the user pressed it; where the
    // page keys fail on it, the error is raised here, in the sender.
    void sendKeyToView(int key);
    // Shows page `page` of the book as the page keys turn to it, from its
    // top or at its end with the caret on its last line. A page that cannot
    // be read raises its error, and the page shown stays the current one.
    enum class ShownFrom { Top, End };
    void turnToPage(qint32 page, ShownFrom from);
    // Whether the reader stands at `edge` of the page shown with a page
    // beyond it; asks the view only what the edge's sign needs.
    bool atPageEdge(const PageEdge& edge) const;
    // Turns across the edge: to the next page's top or the previous one's end.
    void turnAcross(EdgeTurn turn);
    // Shows the document's bytes in `encoding`, the user's choice.
    void chooseEncoding(TextEncoding encoding);
    void reportError(const QString& message, const QString& details = {});

    // Reading aloud's glue (speech/readaloud.cpp): the next sentence handed
    // to the service, turning the page where the shown one is read; what
    // follows a spoken sentence; the end of reading, with the items' state.
    void speakNextSentence();
    void sentenceSpoken();
    void stopReading();
    void showReadingState();

    // Find's glue (editing/find.cpp).
    // The page shown with what lies beside it in its file, for a search that
    // finds hits cut by its edges.
    PageWindow shownPageWindow(qsizetype headLength) const;
    void startBookSearch(const FindOptions& choices, const SearchText& searched,
                         const QString& typed, const QString& statusLine);
    void scheduleBookSearch();
    void searchOnThroughBook();
    // Ends the search, found or not, hiding its progress.
    void endBookSearch();

    // The bookmarks' glue (bookmarks/bookmarklook.cpp).
    // What a bookmark stored now would hold.
    ReadingBookmark currentBookmark() const;
    // The stored look, one value at a time, as the restores apply it.
    void setViewFontName(const QString& name); // an empty name leaves it
    void setViewFontSize(qint32 points);
    void setViewFontStyle(const FontStyleFlags& flags);
    void setScrollSpeedFromBookmark(qint32 interval); // negative: "Range check error"
    // While the window is full screen, the code sets the state it returns to.
    void applyWindowStateCode(qint32 code);
    void setToolBarShown(bool shown);
    void setStatusBarShown(bool shown);
    // Opens the bookmark's document as a book in its encoding at `page`,
    // with the caret in front of the character at `position` or after it.
    enum class CaretAt { Before, After };
    void openBookmarkedDocument(const QString& path, const RestoredEncoding& encoding, qint32 page,
                                qint32 position, CaretAt caret);
    // Runs a restore; when it fails, the line metrics follow whatever font
    // the restore had set.
    void restoringBookmark(const std::function<void()>& restore);
    // A bookmark file's restore, from the file at `bookmarkPath` ("глюки.."
    // when it is empty).
    void restoreBookmarkFile(const QString& bookmarkPath);

    // Opens the file at `path` as Open does: as a book when `asBook` or when
    // it is too large for the notepad. A file that cannot be read leaves the
    // document shown as it was, and raises its error.
    void openDocument(const QString& path, bool asBook);
    // The request for a book in an archive, the member chosen and opened;
    // the request itself for a file.
    OpenRequest archiveRequest(const OpenRequest& request);
    void watchInflating();
    // The places (document/readingplace.cpp). Where the document shown is.
    ReadingPlace currentPlace() const;
    // Keeps the place of the document shown before another takes its place.
    // False when the store could not take it, m_placeNotKept then saying
    // why; losing a place loses no text, so that is no error.
    bool keepPlace();
    // Stores the place of the document shown, as keepPlace() does when it
    // is left; the place is the file's, even when the window is closed a
    // moment later without a word.
    bool storePlace();
    // A book's place is also stored a few seconds after its page stopped
    // changing (the page turns, another document), so that a crash loses
    // at most those seconds: one commit a page, not one a key.
    void keepPlaceSoon();
    void keepPlaceAfterDelay();
    // Puts the document just opened at its stored place, when the option
    // asks for it and there is one; at `place` in openRecentFile(). True when
    // it went anywhere but the text's start.
    bool continueAtStoredPlace(TRegistry* store = nullptr);
    bool goToPlace(const ReadingPlace& place);
    // Status panel 2 once a file was opened: a text cut at a NUL, the place
    // of the file before that was not kept, or the place gone back to.
    QString openedMessage(bool continued, bool placeKept) const;

    QStringList m_arguments;
    QString m_executableDir;
    std::unique_ptr<Dialogs> m_dialogs;
    QString m_storePath;
    WindowHints* m_hints = nullptr;
    qint32 m_formColor = 0;
    bool m_watchingExposes = false;
    bool m_paintQueued = false;
    bool m_reportingError = false; // an error box is open
    bool m_closeAsking = false;    // FormClose runs: its question or Save dialog is open
    bool m_closeAsked = false;     // this showing of the window has let a close go ahead
    bool m_sendingKey = false;     // sendKeyToView() is delivering a key
    EdgeWheel m_edgeWheel;         // the wheel pushed against a page edge
    // Ticks that leave a speed key's text in status panel 2 before the
    // remaining-time readout takes it back.
    qint32 m_speedNoticeTicks = 0;
    // The state a full-screen window returns to: normal, minimised or
    // maximised, as it was when F11 took it to full screen.
    Qt::WindowStates m_underFullScreen;
    // "Очистить реестр" ran: the document shown is not kept when it is left.
    bool m_forgetShownPlace = false;
    QTimer* m_placeTimer = nullptr;   // keepPlaceSoon()'s wait
    QTimer* m_inflateTimer = nullptr; // watchInflating()'s steps
    QElapsedTimer m_inflateStarted;
    std::optional<ReadingPlace> m_storedPlace; // what the last store of a place wrote
    // Status panel 2 for the place keepPlace() could not keep, its reason.
    QString m_placeNotKept;
    std::exception_ptr m_sentKeyFailure;

    // A search through the book on its way, and the document it searches
    // (its generation): a slice that finds another one shown ends it quietly.
    struct BookSearchRun {
        BookSearch search;
        quint64 generation = 0;
        QString typed;
        QString statusLine; // what the page's search step said, shown again at the end
        QElapsedTimer started;
    };
    std::optional<BookSearchRun> m_bookSearch;
    Speaker* m_speaker = nullptr;
    AloudPlace m_aloud;

    // An FB2 book opens at its first page from a pass that stops there; the
    // rest of the book is indexed on a thread of its own, and its index
    // takes the place of the first one when it is done (document/loader.cpp).
    struct Fb2Indexing;
    std::shared_ptr<Fb2Indexing> m_fb2Indexing;

    // The contents the dialog lists: where each entry's page and line are.
    // A text book's headings are found page by page between events, the
    // list filling as they come (document/contents.cpp).
    struct ContentsTarget {
        QString title;
        qint32 page = 1;
        qsizetype offset = -1; // -1: the title's line, looked for on its page
    };
    QList<ContentsTarget> m_contents;
    struct HeadingScan {
        quint64 generation = 0;
        qint32 nextPage = 1;
        bool emptyBefore = true;
        bool done = false;
    };
    HeadingScan m_headingScan;
    void showContents();
    void scanForHeadings();
    void startFb2Indexing(const OpenRequest& request);
    void finishFb2Indexing(const std::shared_ptr<Fb2Indexing>& job);
    void stopFb2Indexing();

public:
    // Waits for the FB2 book's whole index where it is still being made: a
    // page beyond the first ones, the contents, a search through the book.
    void ensureFb2Index();
    bool fb2Indexing() const { return bool(m_fb2Indexing); }
};
