// Bookmarks as the reader uses them: F6 and F7 (and their buttons and pop-up
// items) on the registry slot, "Сохранить закладку ..." and "Открыть закладку
// ..." on bookmark files, and a start with a bookmark file; each against a
// store and files in a folder of the test's own.
#include "app/folxmain.h"
#include "autoscroll/intervaltimer.h"
#include "bookmarks/readingbookmark.h"
#include "platform/colors.h"
#include "settings/fontlook.h"
#include "settings/storedsettings.h"
#include "store/inifile.h"
#include "store/registry.h"
#include "store/storekeys.h"
#include "support/bytes.h"
#include "support/filefaults.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "support/viewfont.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// How a command is reached: its key, its tool bar button or its pop-up item.
enum class Way { Key, Button, Popup };

// Why the store's folder cannot be written: a file stands in its place, its
// permissions, or the system refusing the lock file (which root meets too).
enum class Unwritable { FileForFolder, ReadOnlyFolder, Refused };

// The commands that store a bookmark, as an untitled text reaches them.
enum class Store { PopupItem, AddBookmark, SaveBookmarkFile };

// The length divides the page size evenly, so 512 lines of 32 bytes fill a page of 16384 bytes and
// each page begins at the start of a line. Another length that does not divide it would shift the
// page names away from the page starts, and the tests that look for the mark at the head of a page
// would fail.
constexpr int LineLength = 32;

// A book of `pages` pages of 32-byte lines, 512 to a page, each line naming
// its page ("онео p03 l0017"), so a page is known by its first line. The
// last page is short, so the page count is `pages`.
QByteArray bookBytes(const QByteArray& letters, const QByteArray& lineBreak, int pages) {
    QByteArray bytes;
    for (int page = 1; page <= pages; ++page) {
        for (int line = 0; line < ReaderState::PageSize / LineLength; ++line) {
            // Fixed widths keep the text at 14 bytes for four letters: 4 for the letters, 4 for "
            // p03" and 6 for " l0017". That leaves room for the padding and line break within 32
            // bytes.
            const QByteArray text = letters + " p" +
                                    QByteArray::number(page).rightJustified(2, '0') + " l" +
                                    QByteArray::number(line).rightJustified(4, '0');
            // The padding gives way to the line break, so a line is 32 bytes with either kind: 30
            // and CR LF, or 31 and a lone LF. The byte offsets of the pages are therefore the same
            // in the DOS book and in the Windows book.
            bytes += text.leftJustified(LineLength - lineBreak.size(), '.') + lineBreak;
        }
    }
    // Ten bytes less make the last page short. A book of three pages has 3 * 16384 - 10 = 49142
    // bytes, the number the out-of-range messages quote. What goes is the last line break and some
    // dots, so the last line still carries its page and line number.
    bytes.chop(10);
    return bytes;
}

// The mark of a page's first line without the letters in front, since these read differently by
// encoding: pageMark(2) is " p02 l0000", and the caller puts the letters it expects before it.
QString pageMark(int page) {
    return u" p"_s + QString::number(page).rightJustified(2, u'0') + u" l0000"_s;
}

// "онео" in code page 866 and in code page 1251.
const QByteArray DosLetters("\xAE\xAD\xA5\xAE");
// The same bytes read as code page 866 give "юэхю", so the first four characters of a page tell
// which encoding was used to decode it.
const QByteArray WinLetters("\xEE\xED\xE5\xEE");

} // namespace

// The three enums pass through QTest's data columns as QVariant values, which need them as meta
// types. The macro has to stand at global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Unwritable)
Q_DECLARE_METATYPE(Store)

class BookmarksTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls init before and cleanup after each test function, and for a function with a
    // _data slot once for each row. Rows therefore share no store, no files and no queued answers.
    void init();
    void cleanup();

    // The registry slot.
    void storeWritesTheSlot_data();
    void storeWritesTheSlot();
    void storeIsOfferedInTheNotepadByThePopupOnly();
    void storeWithoutAWritableConfigFolder_data();
    void storeWithoutAWritableConfigFolder();
    void storeThatCannotBeCommittedKeepsTheOldSlot_data();
    void storeThatCannotBeCommittedKeepsTheOldSlot();
    void aTextWithoutAFileIsNotBookmarked_data();
    void aTextWithoutAFileIsNotBookmarked();
    void anUntitledNameStoredEarlierOpensNothing();
    void goToRestoresEverything_data();
    void goToRestoresEverything();
    void goToKeepsWhatAFailureLeaves_data();
    void goToKeepsWhatAFailureLeaves();
    void goToOfAnOlderSlotKeepsTheLook();
    void goToSelectsTheStoredEncoding_data();
    void goToSelectsTheStoredEncoding();
    void goToAppliesWindowStateAndStyle_data();
    void goToAppliesWindowStateAndStyle();
    void goToWithoutItsDocument_data();
    void goToWithoutItsDocument();
    void goToFromAModifiedNotepadAsksFirst_data();
    void goToFromAModifiedNotepadAsksFirst();
    void goToThatCannotLoadLeavesTheNotepadWhole_data();
    void goToThatCannotLoadLeavesTheNotepadWhole();
    void goToAPageBeyondTheEnd_data();
    void goToAPageBeyondTheEnd();
    void fontComesBackTheSame_data();
    void fontComesBackTheSame();

    // Bookmark files.
    void saveWritesTheFile();
    void saveCancelled();
    void saveThatFailsKeepsTheOldFile_data();
    void saveThatFailsKeepsTheOldFile();
    void loadRestoresEverything();
    void loadOfAPageOutOfRange_data();
    void loadOfAPageOutOfRange();
    void loadCancelled();
    void loadOfABadFile_data();
    void loadOfABadFile();
    void loadOfOddValues_data();
    void loadOfOddValues();
    void loadOfAFileThatHoldsOnlyItsDocument();
    void loadFromTheNotepadOpensABook();
    void startWithABookmarkFile_data();
    void startWithABookmarkFile();
    void startWithABookmarkWhoseDocumentIsMissing();
    void startWithABookmarkWhoseDocumentCannotBeOpened_data();
    void startWithABookmarkWhoseDocumentCannotBeOpened();
    void startWithABareBookmarkName();

private:
    // Valid only after start() has made a window. Before that m_form is empty, and a test may only
    // prepare files and the slot.
    TForm1& f() { return *m_form; }
    // Panel 0 shows the mode and, for a book, its page; panel 1 the encoding; panel 2 the message
    // of the last command, which is where the bookmark commands report.
    QString panel(int index) const { return m_form->StatusBar1->panelText(index); }
    // A new window on the test's store, shown as the program shows it.
    void start(const QStringList& arguments);
    // Callers pass the key, the button and the pop-up item of one command together, and `way`
    // picks the one that is used.
    void reach(Way way, Qt::Key key, QToolButton* button, QAction* popupItem);
    void turnTo(int page);
    // The slot as F6 writes it for `bookmark`, with `changes` over it: an
    // invalid QVariant removes the value, a QString makes it text, anything
    // else an integer.
    void writeSlot(const ReadingBookmark& bookmark, const QVariantMap& changes = {});
    ReadingBookmark slotForSecondBook() const;
    qint32 slotInteger(const QString& name);
    QString slotString(const QString& name);
    QString writeBookmarkFile(const QString& name, const QByteArray& keys);
    // The look the restore tests store, different from the layout's in every
    // value: DOS display, these colours, `font`, no word wrap, no bars, a
    // scroll speed of 150.
    void verifyChangedLookRestored(const QFont& font);
    // Needs a window, since the result depends on the logical resolution of its view.
    int pixelsFor(qint32 points) const;

    std::optional<QTemporaryDir> m_dir; // a new one for every test
    // Neither this file nor its folder exists after init, so a test can check that nothing was
    // stored by the file's absence.
    QString m_store;
    QString m_book;  // DOS text, six pages, opens as a book by its name
    QString m_book2; // Windows text without CR, three pages
    QString m_notes; // a small Windows text: the notepad
    QString m_savedCurrent;
    // What the scripted dialogs were asked and which errors were shown. It is cleared by init but
    // not by start(), so it goes on collecting when a test opens a second window.
    ScriptedDialogs::Log m_log;
    // The answers to yes/no questions and dialogs, taken in the order they are queued. A test has
    // to queue an answer before the command that opens the dialog, because the command runs to its
    // end inside the key click or trigger.
    QQueue<bool> m_yesNo;
    QQueue<std::function<bool(OpenFileDialog&)>> m_open;
    QQueue<std::function<bool(SaveFileDialog&)>> m_save;
    QQueue<std::function<bool(FontDialog&)>> m_font;
    // Declared last and so destroyed first: the window's dialogs hold pointers to the log and the
    // queues above, which have to outlive it.
    std::unique_ptr<TForm1> m_form;
};

void BookmarksTest::init() {
    // emplace destroys a folder that is still there before it makes the new one, so a test never
    // finds files of an earlier one.
    m_dir.emplace();
    m_log = {};
    m_yesNo.clear();
    m_open.clear();
    m_save.clear();
    m_font.clear();
    // Only the path is set here. The folders in it are left to the program, so the first store in
    // a test also has to create them.
    m_store = m_dir->filePath("config/folivex/registry.reg");
    m_book = writeFixture(*m_dir, "books/book.nfo", bookBytes(DosLetters, "\r\n", 6));
    m_book2 = writeFixture(*m_dir, "books/second.txt", bookBytes(WinLetters, "\n", 3));
    m_notes = writeFixture(*m_dir, "notes.txt", WinLetters + " notes\r\n");
    // The tests run in an empty folder of their own, so a relative name such as "bare.zkl" or the
    // untitled name can be found there only if the test has put it there.
    QDir().mkpath(m_dir->filePath("here"));
    m_savedCurrent = QDir::currentPath();
    QDir::setCurrent(m_dir->filePath("here"));
}

// The order matters: the window goes while its store's folder still exists, and the process leaves
// the folder "here" before the tree that holds it is removed.
void BookmarksTest::cleanup() {
    m_form.reset();
    QDir::setCurrent(m_savedCurrent);
    m_dir.reset();
}

// Calling it twice in a test stands for two runs of the program on one store: the window is new
// and the store file stays. A failed QVERIFY in here ends only this helper and marks the test as
// failed, it does not return from the test.
void BookmarksTest::start(const QStringList& arguments) {
    // The old window is destroyed before the new one is built. The assignment below alone would
    // build the new one first, and both would be alive on the same store for a moment.
    m_form.reset();
    // The dialogs get pointers to the test's log and queues, not copies, so answers queued after
    // start() still reach the window.
    auto dialogs = std::make_unique<ScriptedDialogs>(&m_log, &m_yesNo, &m_open, &m_save);
    dialogs->fontAnswers = &m_font;
    m_form = std::make_unique<TForm1>(arguments, m_dir->filePath("program"), std::move(dialogs));
    // The store path has to be in place before the command line is handled, because the start
    // already reads the store and must meet the test's one.
    m_form->setStorePath(m_store);
    QVERIFY(showAndHandleCommandLine(*m_form));
    // Key clicks are sent to the focus widget in reach(), and a window that is not active yet may
    // have none.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void BookmarksTest::reach(Way way, Qt::Key key, QToolButton* button, QAction* popupItem) {
    switch (way) {
    case Way::Key:
        // The key goes to whatever widget has the focus, as it does from a keyboard, not straight
        // to the text view.
        QTest::keyClick(QApplication::focusWidget(), key);
        break;
    case Way::Button:
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    case Way::Popup:
        // The item is triggered without opening the menu, which would otherwise wait for a choice.
        popupItem->trigger();
        break;
    }
}

void BookmarksTest::turnTo(int page) {
    // It turns forward with the Right key, which turns pages in a book but moves the caret in the
    // notepad. `page` has to exist in the open book, because the loop runs until that page is
    // reached.
    while (f().document.page() < page)
        QTest::keyClick(f().memo1, Qt::Key_Right);
    // The loop does nothing if the book is already past the page asked for; this line turns such a
    // call into a failure.
    QCOMPARE(f().document.page(), page);
}

// A failed comparison returns from this helper only, so callers test currentTestFailed() after it
// and stop there themselves.
void BookmarksTest::verifyChangedLookRestored(const QFont& font) {
    QCOMPARE(f().memo1->colorValue(), storedColor(1, 2, 3));
    QCOMPARE(f().memo1->fontColorValue(), storedColor(200, 100, 50));
    QCOMPARE(f().memo1->font(), font);
    QVERIFY(!f().Wordwrap1->isChecked());
    QVERIFY(!f().memo1->wordWrap());
    QVERIFY(!f().StatusBar1->isVisible());
    QVERIFY(!f().StatusShow->isChecked());
    QVERIFY(!f().CoolBar1->isVisible());
    QVERIFY(!f().ToolShow->isChecked());
    QCOMPARE(f().AStimer->interval(), 150u);
    // The kinds of text are numbered as in the stored CHRS value: 1 is DOS text, 2 Windows text,
    // and 3 Windows text whose lines end without CR.
    QCOMPARE(storedCharsetKind(f().document.format(), f().document.mode()), 1);
    QVERIFY(f().DOS1->isChecked());
    QCOMPARE(panel(1), QStringLiteral("DOS"));
}

// It goes through the program's own table of slot values, so a slot written here has the names and
// the types the program uses. May be called before start(), to have a slot there when the window
// opens.
void BookmarksTest::writeSlot(const ReadingBookmark& bookmark, const QVariantMap& changes) {
    TRegistry registry(m_store);
    // The old key goes first. A value that `changes` removes would otherwise still be there from
    // an earlier store.
    registry.DeleteKey(StoreKeys::Bookmark);
    QVERIFY(registry.OpenKey(StoreKeys::Bookmark, true));
    for (const BookmarkValue& value : RegistryBookmarkValues) {
        const QString name = value.name.toString();
        QVariant stored;
        // The table entry holds a pointer to a member of ReadingBookmark, and its type decides how
        // the value is stored: a QString as text, a qint32 as an integer, a bool as 0 or 1. What
        // is none of these is the version, which has no field and takes the constant.
        if (const auto text = std::get_if<QString ReadingBookmark::*>(&value.field))
            stored = bookmark.**text;
        else if (const auto number = std::get_if<qint32 ReadingBookmark::*>(&value.field))
            stored = bookmark.**number;
        else if (const auto flag = std::get_if<bool ReadingBookmark::*>(&value.field))
            stored = int(bookmark.**flag);
        else
            stored = RegistryBookmarkVersion;
        // contains() and not a test of the value itself, since an invalid QVariant in `changes`
        // has a meaning of its own: it overwrites the value and the next line then leaves it out
        // of the slot.
        if (changes.contains(name)) stored = changes.value(name);
        if (!stored.isValid()) continue;
        // The type of the change counts, not that of the table. {"page", "2"} as a QString
        // therefore writes text where an integer belongs, which is how the tests make a value of
        // the wrong type.
        if (stored.typeId() == QMetaType::QString)
            registry.WriteString(name, stored.toString());
        else
            registry.WriteInteger(name, stored.toInt());
    }
    registry.CloseKey();
    // As after F6 in this window: the go-to controls are on.
    if (m_form) m_form->setGoToBookmarkEnabled(true);
}

// A slot unlike the window's start in every value: page 2 of the second book.
ReadingBookmark BookmarksTest::slotForSecondBook() const {
    // Fields not set below keep the defaults of ReadingBookmark. Tests take this slot and alter
    // one or two values, so that a difference in the result can come from those alone.
    ReadingBookmark b;
    b.file = m_book2;
    b.page = 2;
    b.position = 100;
    b.bgColor = storedColor(1, 2, 3);
    b.fontColor = storedColor(200, 100, 50);
    b.font = QStringLiteral("DejaVu Sans");
    // The charset decides the encoding only when CHRS is absent. With both present CHRS wins, so
    // this slot opens as kind 3 although 204 by itself would give kind 2.
    b.charset = 204;
    // Sizes are stored in points, while a restored font is set in pixels. At 96 dpi, 16 points are
    // 16 * 96 / 72 = 21.3 pixels; the tests convert with pixelsFor().
    b.fontSize = 16;
    b.fontStyleBold = true;
    b.toolBar = false;
    b.statusBar = false;
    b.wordWrap = false;
    b.scrollSpeed = 150;
    b.chrs = 3;
    // 1 is a normal window and 3 a maximised one.
    b.windowState = 1;
    return b;
}

// The store is opened afresh for each value, so the result is what has reached the file and not
// what the window remembers. A slot that does not exist gives -12345, a number no test expects,
// and so fails the comparison with a telling value.
qint32 BookmarksTest::slotInteger(const QString& name) {
    TRegistry registry(m_store);
    if (!registry.OpenKey(StoreKeys::Bookmark, false)) return -12345;
    return registry.ReadInteger(name);
}

QString BookmarksTest::slotString(const QString& name) {
    TRegistry registry(m_store);
    if (!registry.OpenKey(StoreKeys::Bookmark, false)) return QStringLiteral("<no slot>");
    return registry.ReadString(name);
}

QString BookmarksTest::writeBookmarkFile(const QString& name, const QByteArray& keys) {
    QByteArray content = keys;
    // Each "@" in the text becomes the path of the test's folder, which is not known when the data
    // rows are written. A bookmark text therefore cannot contain an "@" of its own.
    content.replace("@", m_dir->path().toUtf8());
    return writeFixture(*m_dir, name, content);
}

// Points become pixels at the resolution of the view. At 96 dpi, 10 points are 10 * 96 / 72 =
// 13.3, which is the view's own font of 13 pixels.
int BookmarksTest::pixelsFor(qint32 points) const {
    return pixelsForPoints(points, m_form->memo1->logicalDpiY());
}

void BookmarksTest::storeWritesTheSlot_data() {
    QTest::addColumn<Way>("way");
    QTest::newRow("F6") << Way::Key;
    QTest::newRow("tool bar button") << Way::Button;
    QTest::newRow("pop-up item") << Way::Popup;
}

void BookmarksTest::storeWritesTheSlot() {
    QFETCH(Way, way);
    start({m_book});
    turnTo(3);
    // The caret is put at a character well inside the page, so that a stored position of 0 or of
    // the page's start would be noticed.
    f().memo1->setSelStart(500);
    // A look unlike the window's layout, chosen as the reader chooses it.
    m_font.enqueue([](FontDialog& dialog) {
        // F3 asks for a font, and this answer stands for the reader's choice: returning true
        // accepts the dialog with the font set in it.
        dialog.font = QFont(QStringLiteral("DejaVu Sans Mono"));
        dialog.font.setPointSize(20);
        dialog.font.setItalic(true);
        return true;
    });
    QTest::keyClick(f().memo1, Qt::Key_F3);
    f().memo1->setColorValue(storedColor(1, 2, 3));
    f().memo1->setFontColorValue(storedColor(200, 100, 50));
    // Word wrap and the status bar are on at the start, so one trigger switches each off. The tool
    // bar stays on, since one of the three ways clicks a button that sits on it.
    f().Wordwrap1->trigger();
    f().StatusShow->trigger();
    f().AStimer->setInterval(150);
    // Switched off beforehand so that the checks at the end show that storing switches the go-to
    // controls on.
    f().setGoToBookmarkEnabled(false);

    reach(way, Qt::Key_F6, f().wrBookmarkButton, f().pm_setBM);

    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(slotString("file"), m_book);
    QCOMPARE(slotInteger("page"), 3);
    QCOMPARE(slotInteger("Position"), 500);
    QCOMPARE(slotInteger("BGColor"), storedColor(1, 2, 3));
    QCOMPARE(slotInteger("FontColor"), storedColor(200, 100, 50));
    QCOMPARE(slotString("Font"), QStringLiteral("DejaVu Sans Mono"));
    // DOS text is stored twice, as character set 255 and as CHRS 1. A reader of the slot that
    // finds no CHRS can still tell the encoding from the first.
    QCOMPARE(slotInteger("Charset"), 255);
    QCOMPARE(slotInteger("FontSize"), 20);
    // The style is stored as three separate flags, of which a plain italic font sets just the
    // second: 0, 1, 0. The combined flag is for bold and italic together.
    QCOMPARE(slotInteger("FontStyleBold"), 0);
    QCOMPARE(slotInteger("FontStyleItalic"), 1);
    QCOMPARE(slotInteger("FontStyleBoldItalic"), 0);
    QCOMPARE(slotInteger("ToolBar"), 1);
    QCOMPARE(slotInteger("statusbar"), 0);
    QCOMPARE(slotInteger("version"), 4);
    QCOMPARE(slotInteger("WordWrap"), 0);
    QCOMPARE(slotInteger("ScrollSpeed"), 150);
    QCOMPARE(slotInteger("CHRS"), 1);
    QCOMPARE(slotInteger("WindowState"), 1);
    QCOMPARE(panel(2), QStringLiteral("записана реестровая закладка [стр 3/поз 500] of book.nfo"));
    QVERIFY(f().GoToBookmark1->isEnabled());
    QVERIFY(f().rdBookmarkButton->isEnabled());

    // Storing again overwrites the slot.
    turnTo(4);
    // The go-to controls are already on this time and page 4 replaces page 3, so the slot holds a
    // single bookmark and no list.
    reach(way, Qt::Key_F6, f().wrBookmarkButton, f().pm_setBM);
    QCOMPARE(slotInteger("page"), 4);
}

void BookmarksTest::storeIsOfferedInTheNotepadByThePopupOnly() {
    start({m_notes});
    QVERIFY(!f().document.isBook());
    // In the notepad F6 and the button are disabled, so the key leaves no store file behind. The
    // pop-up item below works in the same window.
    QTest::keyClick(f().memo1, Qt::Key_F6);
    QVERIFY(!QFile::exists(m_store));
    QVERIFY(!f().wrBookmarkButton->isEnabled());

    f().memo1->setSelStart(3);
    f().pm_setBM->trigger();
    QCOMPARE(slotString("file"), m_notes);
    // A notepad text has no pages, so it is stored as page 1 with the caret's position in the
    // whole text. Its encoding is kind 2, Windows text.
    QCOMPARE(slotInteger("page"), 1);
    QCOMPARE(slotInteger("CHRS"), 2);
    QCOMPARE(panel(2), QStringLiteral("записана реестровая закладка [стр 1/поз 3] of notes.txt"));
}

void BookmarksTest::storeWithoutAWritableConfigFolder_data() {
    QTest::addColumn<Unwritable>("cause");
    QTest::addColumn<bool>("slotStored");
    QTest::newRow("a file stands where the config folder should be")
        << Unwritable::FileForFolder << false;
    QTest::newRow("read-only config folder") << Unwritable::ReadOnlyFolder << false;
    QTest::newRow("read-only config folder, a slot stored") << Unwritable::ReadOnlyFolder << true;
    QTest::newRow("the lock file refused") << Unwritable::Refused << false;
    QTest::newRow("the lock file refused, a slot stored") << Unwritable::Refused << true;
}

// One cause, one message: with or without a slot stored before, the status
// text and no box; the slot stays as it was.
void BookmarksTest::storeWithoutAWritableConfigFolder() {
    // The cause is brought about in two steps: a file in the folder's place before the window
    // starts, the permissions or the refused lock only after an optional first bookmark, which
    // needs a store that can still be written.
    QFETCH(Unwritable, cause);
    QFETCH(bool, slotStored);
    // Permission bits do not stop root, so the store would succeed and the row would prove
    // nothing.
    if (cause == Unwritable::ReadOnlyFolder && ::geteuid() == 0)
        QSKIP("root writes to read-only folders");
    const QString config = m_dir->filePath("config");
    if (cause == Unwritable::FileForFolder) writeFixture(*m_dir, "config", "not a folder");
    start({m_book});
    if (slotStored) QTest::keyClick(f().memo1, Qt::Key_F6);
    const QByteArray before = slotStored ? readBytes(m_store) : QByteArray();
    QVERIFY(m_log.errors.isEmpty());
    if (cause == Unwritable::ReadOnlyFolder) {
        // Without a stored slot the folder does not exist yet and has to be made before its
        // permissions can be taken away. With one stored this call changes nothing.
        QDir().mkpath(m_dir->filePath("config/folivex"));
        QCOMPARE(::chmod(QFile::encodeName(config + "/folivex").constData(), 0500), 0);
    }
    // Another page than the one stored before: if F6 wrote the slot after all, page 2 would
    // replace page 1 and the bytes would differ.
    turnTo(2);
    // The controls are put in the state that matches the store, and the last line of the test
    // checks that the failed F6 has left them so.
    f().setGoToBookmarkEnabled(slotStored);
    {
        // The fault is active only inside this block, around the one key click. The set-up before
        // it and the reading of the store after it go through ordinary file calls.
        std::optional<FileFaults> faults;
        if (cause == Unwritable::Refused)
            faults.emplace(std::vector<FileFault>{{FileCall::Open, EACCES, -1, ".lock", 0, -1}});
        QTest::keyClick(f().memo1, Qt::Key_F6);
    }
    ::chmod(QFile::encodeName(config + "/folivex").constData(), 0700);

    QCOMPARE(panel(2), QStringLiteral("Ошибка записи закладки"));
    QCOMPARE(m_log.errors, QStringList());
    if (slotStored)
        QCOMPARE(readBytes(m_store), before);
    else
        QVERIFY(!QFile::exists(m_store));
    QCOMPARE(f().GoToBookmark1->isEnabled(), slotStored);
}

void BookmarksTest::storeThatCannotBeCommittedKeepsTheOldSlot_data() {
    QTest::addColumn<bool>("slotStored");
    QTest::newRow("a slot stored") << true;
    QTest::newRow("no slot yet") << false;
}

// Another running copy holds the store's lock longer than a commit waits: the
// values never reach the file, and the slot that was there stays whole. The
// error box says so, with or without a slot stored before.
void BookmarksTest::storeThatCannotBeCommittedKeepsTheOldSlot() {
    QFETCH(bool, slotStored);
    start({m_book});
    if (slotStored) {
        QTest::keyClick(f().memo1, Qt::Key_F6);
        QCOMPARE(slotInteger("page"), 1);
    }
    // The lock file stands next to the store and QLockFile makes no folders, so the folder has to
    // exist before the lock can be taken when no slot was stored.
    QDir().mkpath(m_dir->filePath("config/folivex"));
    const QByteArray before = readBytes(m_store);
    turnTo(2);
    // The controls are off and the message is empty before the attempt. If either has changed
    // afterwards, the failed store reported a success.
    f().setGoToBookmarkEnabled(false);
    f().StatusBar1->setPanelText(2, QString());
    {
        // This lock plays the other running copy. It is released at the end of the block, after
        // the key click has come back from its failed commit.
        QLockFile held(m_store + QStringLiteral(".lock"));
        QVERIFY(held.tryLock(0));
        QTest::keyClick(f().memo1, Qt::Key_F6);
    }
    // Compared with a folder that cannot be written, the report is the other way round: here the
    // box appears and the status panel stays empty.
    QCOMPARE(m_log.errors, QStringList{QStringLiteral("Failed to set data for 'file'")});
    QVERIFY2(
        m_log.errorDetails.first().startsWith(m_store + QStringLiteral(".lock: held by "
                                                                       "another running copy")),
        qPrintable(m_log.errorDetails.first()));
    QCOMPARE(readBytes(m_store), before);
    QCOMPARE(QFile::exists(m_store), slotStored);
    QCOMPARE(panel(2), QString());
    QVERIFY(!f().GoToBookmark1->isEnabled());
}

void BookmarksTest::aTextWithoutAFileIsNotBookmarked_data() {
    QTest::addColumn<Store>("command");
    QTest::newRow("pop-up Поставить закладку") << Store::PopupItem;
    QTest::newRow("F6's command") << Store::AddBookmark;
    QTest::newRow("Сохранить закладку ...'s command") << Store::SaveBookmarkFile;
}

// An untitled text has no file a bookmark could reopen: its name is no path,
// and stored it would open any file of that name in the current folder. The
// status bar says so, and the bookmark stored before stays.
void BookmarksTest::aTextWithoutAFileIsNotBookmarked() {
    QFETCH(Store, command);
    start({m_book});
    turnTo(3);
    QTest::keyClick(f().memo1, Qt::Key_F6);
    // New keeps the book's place in the store too.
    QTest::keyClick(f().memo1, Qt::Key_N, Qt::ControlModifier);
    // Taken after New and not after F6, because New writes to the store as well. Taken earlier,
    // the comparison at the end would blame the bookmark command for that change.
    const QByteArray before = readBytes(m_store);
    QCOMPARE(f().document.path(), QStringLiteral("безымянный.txt"));
    QTest::keyClicks(f().memo1, "abc");
    // A file of the untitled name stands in the current folder. Had the name been stored as a
    // bookmark, going back to it would find and open this file instead of failing visibly.
    writeFixture(*m_dir, QStringLiteral("here/безымянный.txt"), "a file of that name");

    switch (command) {
    case Store::PopupItem:
        f().pm_setBM->trigger();
        break;
    case Store::AddBookmark:
        // F6 and the menu item are disabled in the notepad, so the two commands are called
        // directly. The refusal is thereby tested in the commands themselves and not just in their
        // disabled controls.
        f().AddBookmark1Click();
        break;
    case Store::SaveBookmarkFile:
        f().bmSaveClick();
        break;
    }

    QCOMPARE(panel(2), QStringLiteral("закладка не записана: у текста нет файла"));
    QCOMPARE(readBytes(m_store), before);
    // The refusal comes before the reader is asked for a file name.
    QCOMPARE(m_log.fileDialogs, 0);
    QVERIFY(m_log.errors.isEmpty());
    // F7 goes back to the book.
    m_yesNo.enqueue(false);
    QTest::keyClick(f().memo1, Qt::Key_F7);
    QCOMPARE(f().document.path(), m_book);
    QCOMPARE(f().document.page(), 3);
}

// A bookmark an older version stored for an untitled text holds the bare
// untitled name: read back, it names no document, whatever file of that name
// the current folder has.
void BookmarksTest::anUntitledNameStoredEarlierOpensNothing() {
    writeFixture(*m_dir, QStringLiteral("here/безымянный.txt"), "a file of that name");
    const QString untitled = QStringLiteral("безымянный.txt");
    ReadingBookmark slot = slotForSecondBook();
    slot.file = untitled;
    // Written before a window exists, so here it is the start itself that finds the slot and
    // enables F7.
    writeSlot(slot);
    const QString path = writeBookmarkFile(
        "untitled.zkl", "[bookmark045]\r\nfile=" + win(untitled) + "\r\npage=1\r\n");
    start({m_book});
    // Away from page 1, so that reopening the book or jumping to the bookmark's page would show in
    // the checks below.
    turnTo(2);

    QTest::keyClick(f().memo1, Qt::Key_F7);
    QCOMPARE(panel(2), QStringLiteral("не найден файл указанный в закладке"));
    QCOMPARE(f().document.path(), m_book);
    QCOMPARE(f().document.page(), 2);

    // Cleared because the second attempt is expected to give the same message as the first, which
    // would otherwise still be standing there.
    f().StatusBar1->setPanelText(2, QString());
    m_open.enqueue([&](OpenFileDialog& dialog) {
        dialog.fileName = path;
        return true;
    });
    f().bmLoad->trigger();
    QCOMPARE(panel(2), QStringLiteral("не найден файл указанный в закладке"));
    QCOMPARE(f().document.path(), m_book);
    QCOMPARE(f().document.page(), 2);
    QVERIFY(m_log.errors.isEmpty());
}

void BookmarksTest::goToRestoresEverything_data() {
    QTest::addColumn<Way>("way");
    QTest::newRow("F7") << Way::Key;
    QTest::newRow("tool bar button") << Way::Button;
    QTest::newRow("pop-up item, go-to controls disabled") << Way::Popup;
}

void BookmarksTest::goToRestoresEverything() {
    QFETCH(Way, way);
    start({m_book});
    turnTo(3);
    f().memo1->setSelStart(500);
    f().memo1->setColorValue(storedColor(1, 2, 3));
    f().memo1->setFontColorValue(storedColor(200, 100, 50));
    f().Wordwrap1->trigger();
    f().StatusShow->trigger();
    f().ToolShow->trigger();
    f().AStimer->setInterval(150);
    QTest::keyClick(f().memo1, Qt::Key_F6);
    // Font and page text are kept by value, since the window they come from is destroyed by the
    // next start().
    const QFont stored = f().memo1->font();
    const QString page3 = f().memo1->text();

    // A later run: the untitled notepad in the layout's look.
    start({});
    // The pop-up item works even while the key and the button are disabled, so this way runs with
    // the go-to controls switched off.
    if (way == Way::Popup) f().setGoToBookmarkEnabled(false);
    reach(way, Qt::Key_F7, f().rdBookmarkButton, f().pm_gotoBM);

    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join('\n')));
    // The empty untitled text had nothing to save.
    QVERIFY(m_log.questions.isEmpty());
    QCOMPARE(f().document.path(), m_book);
    QVERIFY(f().document.isBook());
    QVERIFY(f().memo1->isReadOnly());
    QCOMPARE(f().document.page(), 3);
    QCOMPARE(f().document.pageCount(), 6);
    QCOMPARE(panel(0), QStringLiteral("КНИГА стр[3/6]"));
    QCOMPARE(f().memo1->text(), page3);
    // The caret in front of the stored character, scrolled into view.
    QCOMPARE(f().memo1->selStart(), 500);
    QCOMPARE(f().memo1->selLength(), 0);
    // The position alone does not say that the reader can see the place: character 500 lies beyond
    // the top of the page, and the view has to have scrolled to it.
    QVERIFY(f().memo1->viewport()->rect().contains(f().memo1->cursorRect().center()));
    verifyChangedLookRestored(stored);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(panel(2), QStringLiteral("прочтена реестровая закладка [стр 3/поз 500] of book.nfo"));
    // The scrolling state is derived from the font and the size of the view, both of which the
    // restore changes. Left at the old values, automatic scrolling would count in the wrong line
    // height.
    QCOMPARE(f().state.ScrollPixel, 0);
    QCOMPARE(f().state.LineHeight, f().memo1->linePitch());
    QCOMPARE(f().state.LinesPerScreen, f().memo1->viewport()->height() / f().state.LineHeight);

    // With the go-to controls disabled, F7 does nothing.
    f().setGoToBookmarkEnabled(false);
    turnTo(5);
    QTest::keyClick(f().memo1, Qt::Key_F7);
    // The slot still says page 3, so staying at page 5 shows that the key did nothing.
    QCOMPARE(f().document.page(), 5);
}

void BookmarksTest::goToKeepsWhatAFailureLeaves_data() {
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QString>("error");
    // Tells on which side of the colours the faulty value is read. A bad page, Position or BGColor
    // stops the restore before the colour is applied, while the scroll speed, encoding, size and
    // style come after it.
    QTest::addColumn<bool>("coloursApplied");

    QTest::newRow("page stored as text")
        << QVariantMap{{"page", QStringLiteral("2")}} << "Invalid data type for 'page'" << false;
    QTest::newRow("negative Position")
        << QVariantMap{{"Position", -1}} << "Range check error" << false;
    QTest::newRow("no BGColor") << QVariantMap{{"BGColor", QVariant()}}
                                << "Failed to get data for 'BGColor'" << false;
    QTest::newRow("negative ScrollSpeed")
        << QVariantMap{{"ScrollSpeed", -5}} << "Range check error" << true;
    // Both have to be absent for a failure: without CHRS alone the encoding is taken from Charset,
    // and the error therefore names Charset.
    QTest::newRow("neither CHRS nor Charset")
        << QVariantMap{{"CHRS", QVariant()}, {"Charset", QVariant()}}
        << "Failed to get data for 'Charset'" << true;
    QTest::newRow("no FontSize") << QVariantMap{{"FontSize", QVariant()}}
                                 << "Failed to get data for 'FontSize'" << true;
    QTest::newRow("a style flag of another type")
        << QVariantMap{{"FontStyleItalic", QStringLiteral("1")}}
        << "Invalid data type for 'FontStyleItalic'" << true;
}

// The look read before the failure stays applied; the document shown stays
// whole, its page and encoding with it, since nothing of the bookmark's
// document is taken before it opens.
void BookmarksTest::goToKeepsWhatAFailureLeaves() {
    QFETCH(QVariantMap, changes);
    QFETCH(QString, error);
    QFETCH(bool, coloursApplied);
    start({m_book});
    const QString shown = f().memo1->text();
    const qint32 colour = f().memo1->colorValue();
    const ReadingBookmark slot = slotForSecondBook();
    writeSlot(slot, changes);
    // No font gives a line height of -1, so the comparison at the end can hold only if the height
    // was worked out again after the failure.
    f().state.LineHeight = -1;
    const QString said = panel(2);

    QTest::keyClick(f().memo1, Qt::Key_F7);

    QCOMPARE(m_log.errors, QStringList{error});
    // Nothing was opened: no "прочтена ..." beside the error box.
    QCOMPARE(panel(2), said);
    // The slot's colour if the failure came after it, the window's own if it came before: what has
    // been applied is not rolled back.
    QCOMPARE(f().memo1->colorValue(), coloursApplied ? slot.bgColor : colour);
    // The document is not reopened, nor changed.
    QCOMPARE(f().document.path(), m_book);
    QCOMPARE(f().document.page(), 1);
    QCOMPARE(storedCharsetKind(f().document.format(), f().document.mode()), 1);
    QCOMPARE(panel(0), QStringLiteral("КНИГА стр[1/6]"));
    QCOMPARE(panel(1), QStringLiteral("DOS"));
    QCOMPARE(f().memo1->text(), shown);
    // Whatever font the restore had set, the line metrics follow it.
    QCOMPARE(f().state.LineHeight, f().memo1->linePitch());
}

void BookmarksTest::goToOfAnOlderSlotKeepsTheLook() {
    start({m_book});
    const QFont font = f().memo1->font();
    ReadingBookmark slot = slotForSecondBook();
    slot.font.clear(); // an empty face name leaves it
    // A slot without a version counts as one of an older kind. The values that are read before the
    // version test apply, the rest is left as the window has it.
    writeSlot(slot, {{"version", QVariant()}});
    QTest::keyClick(f().memo1, Qt::Key_F7);

    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(panel(2), QStringLiteral("Ошибка чтения закладки"));
    // The place comes back ...
    QCOMPARE(f().document.path(), m_book2);
    QCOMPARE(f().document.page(), 2);
    QVERIFY(f().memo1->text().startsWith(u"онео"_s + pageMark(2)));
    QCOMPARE(f().memo1->selStart(), 100);
    // ... with the values read before the version test ...
    QCOMPARE(f().memo1->colorValue(), slot.bgColor);
    QCOMPARE(f().AStimer->interval(), 150u);
    QCOMPARE(f().memo1->font().family(), font.family());
    QCOMPARE(f().memo1->font().pixelSize(), pixelsFor(16));
    // ... and the look it lacks stays.
    QVERIFY(!f().memo1->font().bold());
    QVERIFY(f().CoolBar1->isVisible());
    QVERIFY(f().StatusBar1->isVisible());
    QVERIFY(f().Wordwrap1->isChecked());
}

void BookmarksTest::goToSelectsTheStoredEncoding_data() {
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<qint32>("kind");
    QTest::addColumn<bool>("dos");
    QTest::addColumn<QString>("charsetPanel");

    QTest::newRow("CHRS 3: Windows text without CR")
        << QVariantMap{{"CHRS", 3}} << 3 << false << "WIN_CR";
    // The book's bytes are Windows text, so this row shows that the stored kind is obeyed and not
    // guessed from the content.
    QTest::newRow("CHRS 1: DOS text") << QVariantMap{{"CHRS", 1}} << 1 << true << "DOS";
    QTest::newRow("no CHRS, Charset 255: DOS text")
        << QVariantMap{{"CHRS", QVariant()}, {"Charset", 255}} << 1 << true << "DOS";
    QTest::newRow("no CHRS, Charset 204: Windows text")
        << QVariantMap{{"CHRS", QVariant()}, {"Charset", 204}} << 2 << false << "WIN";
}

void BookmarksTest::goToSelectsTheStoredEncoding() {
    QFETCH(QVariantMap, changes);
    QFETCH(qint32, kind);
    QFETCH(bool, dos);
    QFETCH(QString, charsetPanel);
    start({m_book});
    writeSlot(slotForSecondBook(), changes);
    QTest::keyClick(f().memo1, Qt::Key_F7);
    QVERIFY(m_log.errors.isEmpty());
    // The kind is worked out from the open document and has to agree with the menu marks, the
    // encoding used for reading and the panel, which are checked one by one below.
    QCOMPARE(storedCharsetKind(f().document.format(), f().document.mode()), kind);
    QCOMPARE(f().DOS1->isChecked(), dos);
    QCOMPARE(f().WIN1->isChecked(), !dos);
    QCOMPARE(f().document.format().read().encoding,
             dos ? TextEncoding::Dos866 : TextEncoding::Win1251);
    QCOMPARE(panel(1), charsetPanel);
    // Only a kind of 3 makes the page's lone LFs CR LF.
    QCOMPARE(f().memo1->text().contains(u"\r\n"_s), kind == 3);
}

void BookmarksTest::goToAppliesWindowStateAndStyle_data() {
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    // The window starts normal, its font plain and underlined.
    QTest::newRow("maximised, bold") << QVariantMap{{"WindowState", 3}} << true << true << false;
    // The slot has bold set, so the row clears it to leave no flag true. The window's underlined
    // plain font then stays as it is.
    QTest::newRow("WindowState 0 and no style flag leave both")
        << QVariantMap{{"WindowState", 0}, {"FontStyleBold", 0}} << false << false << false;
    QTest::newRow("WindowState 9 leaves the window")
        << QVariantMap{{"WindowState", 9}} << false << true << false;
    // Bold is still set in the slot and italic is added. The flags are applied one after the other
    // and each replaces the style, so the result is italic and not bold.
    QTest::newRow("several flags: the last true one wins")
        << QVariantMap{{"FontStyleItalic", 1}} << false << false << true;
}

void BookmarksTest::goToAppliesWindowStateAndStyle() {
    QFETCH(QVariantMap, changes);
    QFETCH(bool, maximised);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    start({m_book});
    // The underline is a style no slot flag can store, which makes it a marker: it survives when
    // no flag is applied and is gone when one is.
    QFont underlined = f().memo1->font();
    underlined.setUnderline(true);
    f().memo1->setFont(underlined);
    writeSlot(slotForSecondBook(), changes);
    QTest::keyClick(f().memo1, Qt::Key_F7);
    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(f().windowState().testFlag(Qt::WindowMaximized), maximised);
    QCOMPARE(f().memo1->font().bold(), bold);
    QCOMPARE(f().memo1->font().italic(), italic);
    // A true flag replaces the whole style.
    QCOMPARE(f().memo1->font().underline(), !bold && !italic);
}

void BookmarksTest::goToWithoutItsDocument_data() {
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<bool>("slotStored");
    QTest::addColumn<QString>("message");

    const QString notFound = QStringLiteral("не найден файл указанный в закладке");
    QTest::newRow("a document that is not there")
        << QVariantMap{{"file", QStringLiteral("/nowhere/book.txt")}} << true << notFound;
    QTest::newRow("a Windows path")
        << QVariantMap{{"file", QStringLiteral("D:\\books\\story.txt")}} << true << notFound;
    QTest::newRow("no file value") << QVariantMap{{"file", QVariant()}} << true << notFound;
    // The page is text here and would raise "Invalid data type for 'page'" if it were read. That
    // no error appears shows that the restore stops at the empty file name.
    QTest::newRow("an empty file value")
        << QVariantMap{{"file", QString()}, {"page", QStringLiteral("never read")}} << true
        << notFound;
    // Nothing is written: the start's report stays.
    QTest::newRow("no slot at all")
        << QVariantMap{} << false << QStringLiteral("Установки не прочтены");
}

void BookmarksTest::goToWithoutItsDocument() {
    QFETCH(QVariantMap, changes);
    QFETCH(bool, slotStored);
    QFETCH(QString, message);
    start({m_book});
    turnTo(2);
    const QString shown = f().memo1->text();
    if (slotStored)
        writeSlot(slotForSecondBook(), changes);
    else
        f().setGoToBookmarkEnabled(true); // stored here, since cleared by another copy
    // An impossible height again: the line metrics are worked out anew even when the command ends
    // without opening anything.
    f().state.LineHeight = -1;
    QTest::keyClick(f().memo1, Qt::Key_F7);

    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(panel(2), message);
    // Nothing else is read: the document and its look stay.
    QCOMPARE(f().document.path(), m_book);
    QCOMPARE(f().document.page(), 2);
    QCOMPARE(f().memo1->text(), shown);
    // The slot's scroll speed is 150, so the window's own 100 shows that the look was not touched
    // either.
    QCOMPARE(f().AStimer->interval(), 100u);
    QVERIFY(f().DOS1->isChecked());
    QCOMPARE(f().state.LineHeight, f().memo1->linePitch());
}

void BookmarksTest::goToFromAModifiedNotepadAsksFirst_data() {
    QTest::addColumn<bool>("slotStored");
    QTest::newRow("the stored book opens") << true;
    QTest::newRow("no slot: the notepad stays") << false;
}

void BookmarksTest::goToFromAModifiedNotepadAsksFirst() {
    QFETCH(bool, slotStored);
    start({m_notes});
    QTest::keyClicks(f().memo1, "abc");
    QVERIFY(f().memo1->isModified());
    if (slotStored)
        writeSlot(slotForSecondBook());
    else
        f().setGoToBookmarkEnabled(true); // stored here, since cleared by another copy
    // The answer is No: the typed text need not be saved. It is queued in both rows because the
    // question comes before the slot is looked at.
    m_yesNo.enqueue(false);
    QTest::keyClick(f().memo1, Qt::Key_F7);

    QCOMPARE(m_log.questions, QStringList{QStringLiteral("Сохранить файл?")});
    QVERIFY(m_log.errors.isEmpty());
    // One flag covers both outcomes: with a slot the book is open and read-only, without one the
    // notepad is still there to be edited.
    QCOMPARE(f().memo1->isReadOnly(), slotStored);
    QCOMPARE(f().document.isBook(), slotStored);
    if (!slotStored) {
        // Still the notepad's: the question comes again before it is dropped.
        QCOMPARE(f().document.path(), m_notes);
        QVERIFY(f().AskSaveFile());
        QCOMPARE(m_log.questions.size(), 2);
    }
}

void BookmarksTest::goToThatCannotLoadLeavesTheNotepadWhole_data() {
    QTest::addColumn<bool>("fifo");
    QTest::newRow("the document is a folder") << false;
    QTest::newRow("the document is a named pipe") << true;
}

void BookmarksTest::goToThatCannotLoadLeavesTheNotepadWhole() {
    QFETCH(bool, fifo);
    const QString document = m_dir->filePath("document.txt");
    // A named pipe without a writer holds up a plain open for reading until somebody writes to it.
    // The command has to turn such a document down without waiting, or the test would hang here.
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(document).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkpath(document));
    start({m_notes});
    QTest::keyClicks(f().memo1, "abc");
    // The text as typed is compared later, so losing the edits by reloading the file from disk
    // would show as well.
    const QString typed = f().memo1->text();
    ReadingBookmark slot = slotForSecondBook();
    slot.file = document;
    slot.chrs = 1; // DOS text: the notepad must not be drawn as DOS text
    writeSlot(slot);
    const QString said = panel(2);
    QTest::keyClick(f().memo1, Qt::Key_F7);

    QCOMPARE(m_log.errors, QStringList{QStringLiteral("File access denied")});
    QCOMPARE(panel(2), said);
    QCOMPARE(f().document.path(), m_notes);
    QVERIFY(!f().document.isBook());
    QVERIFY(!f().memo1->isReadOnly());
    QCOMPARE(f().memo1->text(), typed);
    QVERIFY(f().memo1->isModified());
    QVERIFY(f().WIN1->isChecked());
    QCOMPARE(f().document.format().read().encoding, TextEncoding::Win1251);
    // The slot's kind 1 must not have reached the notepad. Kind 2, the menu mark and the panel all
    // still say Windows text.
    QCOMPARE(storedCharsetKind(f().document.format(), f().document.mode()), 2);
    QCOMPARE(panel(0), QStringLiteral("БЛОКНОТ"));
    QCOMPARE(panel(1), QStringLiteral("WIN"));
}

void BookmarksTest::goToAPageBeyondTheEnd_data() {
    QTest::addColumn<qint32>("page");
    QTest::newRow("page 99 of a book of three") << 99;
    QTest::newRow("page 0") << 0;
    QTest::newRow("page -5") << -5;
}

void BookmarksTest::goToAPageBeyondTheEnd() {
    QFETCH(qint32, page);
    start({m_book});
    ReadingBookmark slot = slotForSecondBook();
    slot.page = page;
    writeSlot(slot);
    const QString said = panel(2);
    QTest::keyClick(f().memo1, Qt::Key_F7);
    // The book opened at another page than the bookmark's: not "прочтена".
    QCOMPARE(panel(2), said);

    QCOMPARE(m_log.errors, QStringList{QStringLiteral("Range check error")});
    // The box's second line names the store, the page and the book, in the
    // words of a bookmark file's page out of range.
    QCOMPARE(m_log.errorDetails,
             QStringList{m_store + QStringLiteral(": the bookmark's page %1 is out of range: "
                                                  "%2 has 3 pages (49142 bytes)")
                                       .arg(page)
                                       .arg(m_book2)});
    // The book is open, at the page it shows.
    QCOMPARE(f().document.path(), m_book2);
    QCOMPARE(f().document.page(), 1);
    QCOMPARE(panel(0), QStringLiteral("КНИГА стр[1/3]"));
    QVERIFY(f().memo1->text().startsWith(u"онео"_s + pageMark(1)));
    // The book is fully usable after the error: the next page turns normally and brings no second
    // box.
    QTest::keyClick(f().memo1, Qt::Key_Right);
    QCOMPARE(f().document.page(), 2);
    QCOMPARE(m_log.errors.size(), 1);
}

void BookmarksTest::fontComesBackTheSame_data() {
    QTest::addColumn<QFont>("font"); // set with F3; a default QFont keeps the view's
    QFont points(QStringLiteral("DejaVu Sans"));
    points.setPointSize(20);
    points.setBold(true);
    QTest::newRow("the view's own 13 pixels") << QFont();
    QTest::newRow("20 points from the font dialog") << points;
}

void BookmarksTest::fontComesBackTheSame() {
    QFETCH(QFont, font);
    start({m_book});
    // The default QFont of the first row means that the view's font is not touched, so that its
    // own pixel size goes through the store.
    if (font != QFont()) {
        m_font.enqueue([font](FontDialog& dialog) {
            dialog.font = font;
            return true;
        });
        QTest::keyClick(f().memo1, Qt::Key_F3);
    }
    const QFont stored = f().memo1->font();
    const qint32 lineHeight = f().state.LineHeight;
    const double dpi = f().memo1->logicalDpiY();
    QTest::keyClick(f().memo1, Qt::Key_F6);
    QTest::keyClick(f().memo1, Qt::Key_F7);
    QVERIFY(m_log.errors.isEmpty());
    // Straight after storing, the font comes back identical in both rows, the one given in points
    // included. Once another font has been in between, the size comes back in pixels, and the
    // looser comparison below applies.
    QCOMPARE(f().memo1->font(), stored);
    QCOMPARE(f().state.LineHeight, lineHeight);

    // After another font, or in a later run, the stored points come back as
    // the whole pixels they make: the view's own font exactly.
    const auto restoredLikeStored = [&] {
        const QFont restored = f().memo1->font();
        QCOMPARE(restored.family(), stored.family());
        QCOMPARE(restored.bold(), stored.bold());
        // Sizes are compared as the points they would be stored as, since one font may be given in
        // points and the other in pixels.
        QCOMPARE(storedFontSize(restored, dpi), storedFontSize(stored, dpi));
        // pixelSize() is -1 for a font set in points, which cannot equal its restored form in
        // pixels. The full comparison is therefore made only for a font that had a pixel size to
        // begin with.
        if (stored.pixelSize() > 0) QCOMPARE(restored, stored);
        QCOMPARE(f().state.LineHeight, f().memo1->linePitch());
    };
    m_font.enqueue([](FontDialog& dialog) {
        dialog.font = QFont(QStringLiteral("DejaVu Serif"));
        dialog.font.setPointSize(23);
        return true;
    });
    QTest::keyClick(f().memo1, Qt::Key_F3);
    // Makes sure that the other font really changes the line height. Otherwise the check after F7
    // could pass without anything having been restored.
    QVERIFY(f().state.LineHeight != lineHeight);
    QTest::keyClick(f().memo1, Qt::Key_F7);
    restoredLikeStored();

    start({});
    QTest::keyClick(f().memo1, Qt::Key_F7);
    restoredLikeStored();
}

void BookmarksTest::saveWritesTheFile() {
    start({m_book});
    turnTo(3);
    f().memo1->setSelStart(500);
    // An offset in the middle of a line, as automatic scrolling leaves it; saving is expected to
    // reset it to 0.
    f().state.ScrollPixel = 4;
    const QString path = m_dir->filePath("marks/mine.zkl");
    QDir().mkpath(m_dir->filePath("marks"));
    SaveFileDialog shown;
    m_save.enqueue([&](SaveFileDialog& dialog) {
        // The dialog is copied before the answer is filled in, so `shown` holds what the program
        // proposed and not what the test chose.
        shown = dialog;
        dialog.fileName = path;
        return true;
    });
    // A last used folder other than the book's is set on purpose: the proposal has to replace it.
    f().SaveBMdialog.initialDir = m_dir->filePath("marks");
    f().bmSave->trigger();

    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(shown.fileName, QStringLiteral("book.zkl"));
    // In the book's folder, not where the dialog was used last.
    QCOMPARE(shown.initialDir, QFileInfo(m_book).path());
    QCOMPARE(shown.title, QStringLiteral("Сохранение закладки в файл"));
    QCOMPARE(shown.filter, QStringLiteral("Закладки|*.zkl|все файлы|*.*"));
    QCOMPARE(shown.defaultExt, QStringLiteral("zkl"));
    QVERIFY(shown.askBeforeOverwrite);
    // The file is read back with the program's own ini class, under the section name that marks a
    // bookmark file. The size of 10 is the view's 13 pixels turned back into points.
    TIniFile ini(path);
    QCOMPARE(ini.ReadString("bookmark045", "file", ""), m_book);
    QCOMPARE(ini.ReadInteger("bookmark045", "page", 0), 3);
    QCOMPARE(ini.ReadInteger("bookmark045", "Position", 0), 500);
    QCOMPARE(ini.ReadInteger("bookmark045", "CHRS", 0), 1);
    QCOMPARE(ini.ReadInteger("bookmark045", "FontSize", 0), 10);
    QCOMPARE(panel(2), QStringLiteral("записана файловая закладка [стр 3/поз 500] of book.nfo"));
    QCOMPARE(f().state.ScrollPixel, 0);

    // The menu item is there for books only.
    start({m_notes});
    // Disabled in the notepad, like F6; the command behind it is tested separately with an
    // untitled text.
    QVERIFY(!f().bmSave->isEnabled());
}

void BookmarksTest::saveCancelled() {
    start({m_book});
    f().state.ScrollPixel = 4;
    m_save.enqueue([&](SaveFileDialog& dialog) {
        // A name is filled in although the dialog is cancelled. The program has to go by the
        // result false and must not write to that name.
        dialog.fileName = m_dir->filePath("never.zkl");
        return false;
    });
    f().bmSave->trigger();
    QCOMPARE(m_log.fileDialogs, 1);
    QCOMPARE(panel(2), QStringLiteral("Ошибка записи закладки"));
    QVERIFY(!QFile::exists(m_dir->filePath("never.zkl")));
    QCOMPARE(f().state.ScrollPixel, 0);
}

void BookmarksTest::saveThatFailsKeepsTheOldFile_data() {
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("the folder is not there") << false;
    QTest::newRow("read-only folder") << true;
}

void BookmarksTest::saveThatFailsKeepsTheOldFile() {
    QFETCH(bool, readOnlyFolder);
    if (readOnlyFolder && ::geteuid() == 0) QSKIP("root writes to read-only folders");
    const QByteArray old("[bookmark045]\r\nfile=/old.txt\r\npage=7\r\n");
    const QString folder = m_dir->filePath("locked");
    // Two ways to fail: a file in a folder that cannot be written, whose old content has to
    // survive, and a path in a folder that does not exist, where no file may appear.
    const QString path = readOnlyFolder ? writeFixture(*m_dir, "locked/old.zkl", old)
                                        : m_dir->filePath("missing/old.zkl");
    if (readOnlyFolder) QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
    start({m_book});
    f().StatusBar1->setPanelText(2, QString());
    m_save.enqueue([&](SaveFileDialog& dialog) {
        dialog.fileName = path;
        return true;
    });
    // Choosing an existing file brings up the question whether to replace it. Yes takes the
    // command on to the write that fails.
    if (readOnlyFolder) m_yesNo.enqueue(true); // replace the old file
    f().bmSave->trigger();
    ::chmod(QFile::encodeName(folder).constData(), 0700);

    QCOMPARE(m_log.errors, QStringList{QStringLiteral("Unable to write to ") + path});
    QVERIFY(m_log.errorDetails.first().startsWith(path + QStringLiteral(": ")));
    QCOMPARE(panel(2), QString());
    // An existing file keeps its bytes. This also rules out that it was emptied first and then
    // failed to be written.
    if (readOnlyFolder)
        QCOMPARE(readBytes(path), old);
    else
        QVERIFY(!QFile::exists(path));
}

void BookmarksTest::loadRestoresEverything() {
    start({m_book});
    turnTo(3);
    f().memo1->setSelStart(500);
    f().memo1->setColorValue(storedColor(1, 2, 3));
    f().memo1->setFontColorValue(storedColor(200, 100, 50));
    f().Wordwrap1->trigger();
    f().ToolShow->trigger();
    f().StatusShow->trigger();
    f().AStimer->setInterval(150);
    f().setWindowState(Qt::WindowMaximized);
    const QString path = m_dir->filePath("mine.zkl");
    m_save.enqueue([&](SaveFileDialog& dialog) {
        dialog.fileName = path;
        return true;
    });
    f().bmSave->trigger();
    const QFont stored = f().memo1->font();
    const QString page3 = f().memo1->text();

    // The second window starts in the notepad, so the load has to change the mode to a book as
    // well as the look.
    start({m_notes});
    OpenFileDialog shown;
    m_open.enqueue([&](OpenFileDialog& dialog) {
        shown = dialog;
        dialog.fileName = path;
        return true;
    });
    f().bmLoad->trigger();

    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join('\n')));
    QCOMPARE(shown.title, QStringLiteral("Загрузка закладки из файла"));
    QCOMPARE(shown.filter, QStringLiteral("Закладки|*.zkl|все файлы|*.*"));
    QCOMPARE(shown.defaultExt, QStringLiteral("zkl"));
    QCOMPARE(f().document.path(), m_book);
    QVERIFY(f().memo1->isReadOnly());
    QCOMPARE(f().document.page(), 3);
    QCOMPARE(panel(0), QStringLiteral("КНИГА стр[3/6]"));
    QCOMPARE(f().memo1->text(), page3);
    // The caret after the stored character.
    QCOMPARE(f().memo1->selStart(), 501);
    QCOMPARE(f().memo1->selLength(), 0);
    QVERIFY(f().memo1->viewport()->rect().contains(f().memo1->cursorRect().center()));
    verifyChangedLookRestored(stored);
    if (QTest::currentTestFailed()) return;
    QVERIFY(f().windowState().testFlag(Qt::WindowMaximized));
    // The wording differs from the registry message too: there is a space in front of the slash.
    QCOMPARE(panel(2), QStringLiteral("прочтена файловая закладка [стр 3 /поз 500] of book.nfo"));
    QCOMPARE(f().state.LineHeight, f().memo1->linePitch());
    QVERIFY(!f().state.BookmarkFileArg);
}

// A page the book does not have, and one no page count reaches, which
// the file's integers cannot hold: the same box, naming the bookmark file
// and its page, and the book open at page 1.
void BookmarksTest::loadOfAPageOutOfRange_data() {
    QTest::addColumn<QByteArray>("page");
    // The page as the error message names it, which is not always how the file writes it:
    // hexadecimal is shown in decimal.
    QTest::addColumn<QString>("named");
    QTest::newRow("beyond the end") << QByteArray("4") << "4";
    QTest::newRow("0") << QByteArray("0") << "0";
    QTest::newRow("the largest 32-bit page") << QByteArray("0x7fffffff") << "2147483647";
    QTest::newRow("beyond 32 bits") << QByteArray("99999999999") << "99999999999";
    // A number too large even for 64 bits is held at the largest one, 9223372036854775807. It
    // still counts as out of range and does not wrap round to a page that exists.
    QTest::newRow("beyond 64 bits")
        << QByteArray("99999999999999999999999") << "9223372036854775807";
    // Taken as 4294967295 and not as -1, so the message names the number the file really holds.
    QTest::newRow("all 32 bits in hexadecimal") << QByteArray("0xFFFFFFFF") << "4294967295";
}

void BookmarksTest::loadOfAPageOutOfRange() {
    QFETCH(QByteArray, page);
    QFETCH(QString, named);
    const QString path =
        writeBookmarkFile("far.zkl", "[bookmark045]\r\nfile=@/books/second.txt\r\npage=" + page +
                                         "\r\nPosition=5\r\n");
    start({m_book});
    m_open.enqueue([&](OpenFileDialog& dialog) {
        dialog.fileName = path;
        return true;
    });
    f().bmLoad->trigger();

    QCOMPARE(m_log.errors, QStringList{QStringLiteral("Range check error")});
    QCOMPARE(m_log.errorDetails,
             QStringList{path + QStringLiteral(": the bookmark's page %1 is out of range: %2 has "
                                               "3 pages (49142 bytes)")
                                    .arg(named, m_book2)});
    QCOMPARE(f().document.path(), m_book2);
    QCOMPARE(f().document.page(), 1);
    QCOMPARE(panel(0), QStringLiteral("КНИГА стр[1/3]"));
}

void BookmarksTest::loadCancelled() {
    start({m_book});
    turnTo(2);
    const QString shown = f().memo1->text();
    // No answer is queued, and the dialog then counts as cancelled. The log still records that it
    // was opened.
    f().bmLoad->trigger();
    QCOMPARE(m_log.fileDialogs, 1);
    QCOMPARE(panel(2), QStringLiteral("глюки.."));
    QCOMPARE(f().document.page(), 2);
    QCOMPARE(f().memo1->text(), shown);
    QVERIFY(m_log.errors.isEmpty());
}

void BookmarksTest::loadOfABadFile_data() {
    QTest::addColumn<QByteArray>("content"); // "@" stands for the test's folder
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("opened");
    // The page shown afterwards, of whichever book is open: 2 where the first book stays, as the
    // test turns it there, and 1 where the bookmark's book opened.
    QTest::addColumn<qint32>("page");

    const QString notFound = QStringLiteral("не найден файл указанный в закладке");
    const QByteArray second("[bookmark045]\r\nfile=@/books/second.txt\r\n");
    QTest::newRow("empty") << QByteArray() << "" << notFound << false << 2;
    // The length is given explicitly because the bytes include zeros, at which a plain C string
    // would end.
    QTest::newRow("binary") << QByteArray("\x7f\x45\x4c\x46\x02\x01\x01\x00\xff[\x00]=", 14) << ""
                            << notFound << false << 2;
    // The section name has to match in full: "bookmark" without the digits is not a bookmark
    // section, and the valid file name in it is not used.
    QTest::newRow("no section") << QByteArray("[bookmark]\r\nfile=@/books/second.txt\r\n") << ""
                                << notFound << false << 2;
    // The book opens at page 1, not at the bookmark's page: nothing says
    // the bookmark was read.
    QTest::newRow("page 0") << second + "page=0\r\n"
                            << "Range check error"
                            << "" << true << 1;
    QTest::newRow("page beyond the end") << second + "page=4\r\n"
                                         << "Range check error"
                                         << "" << true << 1;
    // Opened nothing: the book shown stays at its page.
    QTest::newRow("negative Position") << second + "page=3\r\nPosition=-1\r\n"
                                       << "Range check error"
                                       << "" << false << 2;
    QTest::newRow("negative ScrollSpeed") << second + "ScrollSpeed=-5\r\n"
                                          << "Range check error"
                                          << "" << false << 2;
    QTest::newRow("file names a folder")
        << QByteArray("[bookmark045]\r\nfile=@/books\r\n") << "File access denied"
        << "" << false << 2;
    QTest::newRow("file names a named pipe")
        << QByteArray("[bookmark045]\r\nfile=@/pipe\r\n") << "File access denied"
        << "" << false << 2;
    // The device yields bytes without end, so it has to be turned down before any reading starts.
    QTest::newRow("file names a device")
        << QByteArray("[bookmark045]\r\nfile=/dev/zero\r\n") << "File access denied"
        << "" << false << 2;
    // A valid bookmark followed by 64 KiB of anything is no bookmark file.
    QTest::newRow("larger than 64 KiB")
        << second + "page=3\r\n" + QByteArray(64 * 1024, ';') << "Unable to read @/bad.zkl"
        << "" << false << 2;
}

void BookmarksTest::loadOfABadFile() {
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    QFETCH(QString, message);
    QFETCH(bool, opened);
    QFETCH(qint32, page);
    // The pipe is made for all rows though one names it, which keeps the set-up free of special
    // cases.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath("pipe")).constData(), 0600), 0);
    const QString path = writeBookmarkFile("bad.zkl", content);
    start({m_book});
    turnTo(2);
    const QString shown = f().memo1->text();
    f().StatusBar1->setPanelText(2, QString());
    m_open.enqueue([&](OpenFileDialog& dialog) {
        dialog.fileName = path;
        return true;
    });
    f().bmLoad->trigger();

    // The expected message may hold an "@" as the file's content does, and gets the same folder
    // put in its place.
    error.replace(u'@', m_dir->path());
    QCOMPARE(m_log.errors, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(panel(2), message);
    QCOMPARE(f().document.path(), opened ? m_book2 : m_book);
    QCOMPARE(f().document.page(), page);
    if (!opened) QCOMPARE(f().memo1->text(), shown);
    QFile::remove(m_dir->filePath("pipe"));
}

void BookmarksTest::loadOfOddValues_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<qint32>("fontPoints");
    QTest::addColumn<quint32>("interval");
    QTest::addColumn<qsizetype>("caret"); // -1: the end of the page

    // The view's own 10 points stay.
    QTest::newRow("FontSize 0 keeps the size")
        << QByteArray("FontSize=0") << 10 << 100u << qsizetype(2);
    // -1: the largest size the view lays out.
    QTest::newRow("FontSize 100000: the largest size")
        << QByteArray("FontSize=100000") << -1 << 100u << qsizetype(2);
    QTest::newRow("ScrollSpeed 0") << QByteArray("ScrollSpeed=0") << 10 << 0u << qsizetype(2);
    // A position past the page is no error: the caret stops at the end of the text, which the row
    // marks with -1 as its length is known only once the page is open.
    QTest::newRow("Position past the text")
        << QByteArray("Position=99999") << 10 << 100u << qsizetype(-1);
    QTest::newRow("WindowState 9") << QByteArray("WindowState=9") << 10 << 100u << qsizetype(2);
}

void BookmarksTest::loadOfOddValues() {
    QFETCH(QByteArray, key);
    QFETCH(qint32, fontPoints);
    QFETCH(quint32, interval);
    QFETCH(qsizetype, caret);
    const QString path =
        writeBookmarkFile("odd.zkl", "[bookmark045]\r\nfile=@/books/second.txt\r\n" + key + "\r\n");
    start({m_book});
    m_open.enqueue([&](OpenFileDialog& dialog) {
        dialog.fileName = path;
        return true;
    });
    f().bmLoad->trigger();

    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(f().document.path(), m_book2);
    if (fontPoints > 0)
        QCOMPARE(f().memo1->font().pixelSize(), pixelsFor(fontPoints));
    else
        QVERIFY(isLargestPixelSizeTheViewTakes(f().memo1->font()));
    QCOMPARE(f().AStimer->interval(), interval);
    QCOMPARE(f().memo1->selStart(), caret < 0 ? f().memo1->textLength() : caret);
    // The window starts normal, and a WindowState that names no known state leaves it so.
    QCOMPARE(f().windowState(), Qt::WindowNoState);
    QCOMPARE(f().state.LineHeight, f().memo1->linePitch());
}

void BookmarksTest::loadOfAFileThatHoldsOnlyItsDocument() {
    start({m_book});
    // The window is moved away from its starting look in each respect, so that a value that stays
    // and a value that falls back to a default can be told apart.
    f().memo1->setColorValue(storedColor(1, 2, 3));
    f().Wordwrap1->trigger();
    f().StatusShow->trigger();
    f().ToolShow->trigger();
    f().AStimer->setInterval(70);
    QFont underlined = f().memo1->font();
    underlined.setUnderline(true);
    underlined.setPixelSize(20);
    f().memo1->setFont(underlined);
    const QString path =
        writeBookmarkFile("only.zkl", "[bookmark045]\r\nfile=@/books/second.txt\r\n");
    m_open.enqueue([&](OpenFileDialog& dialog) {
        dialog.fileName = path;
        return true;
    });
    f().bmLoad->trigger();

    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(f().document.page(), 1);
    QCOMPARE(f().memo1->selStart(), 2); // after the character at 1
    // An absent size means 10 points here, so the 20 pixels set above are gone, whereas FontSize=0
    // written in the file keeps the size. Style, tool bar and encoding also take defaults; colour,
    // face, scroll speed, status bar and word wrap stay.
    QCOMPARE(f().memo1->font().pixelSize(), pixelsFor(10));
    QCOMPARE(fontStyleOf(f().memo1->font()), (FontStyle{true, true}));
    QVERIFY(f().CoolBar1->isVisible());
    QVERIFY(f().ToolShow->isChecked());
    QVERIFY(f().DOS1->isChecked());
    QCOMPARE(storedCharsetKind(f().document.format(), f().document.mode()), 1);
    // What the window had stays.
    QCOMPARE(f().memo1->colorValue(), storedColor(1, 2, 3));
    QCOMPARE(f().memo1->font().family(), underlined.family());
    QCOMPARE(f().AStimer->interval(), 70u);
    QVERIFY(!f().StatusBar1->isVisible());
    QVERIFY(!f().Wordwrap1->isChecked());
    QCOMPARE(f().windowState(), Qt::WindowNoState);
}

// From the notepad's Windows text to a DOS book: the bookmark's page and
// caret are those of the book page, in the encoding it stores.
void BookmarksTest::loadFromTheNotepadOpensABook() {
    // The first two bytes are "АБ" in code page 866. Together with the letters they show that the
    // text was decoded as DOS text and not in the notepad's encoding.
    const QByteArray small = "\x80\x81" + DosLetters + " short DOS text\r\nline 2\r\n";
    writeFixture(*m_dir, "small.txt", small);
    const QString path = writeBookmarkFile(
        "small.zkl", "[bookmark045]\r\nfile=@/small.txt\r\nPosition=3\r\nCHRS=1\r\n");
    start({m_notes});
    m_open.enqueue([&](OpenFileDialog& dialog) {
        dialog.fileName = path;
        return true;
    });
    f().bmLoad->trigger();

    QVERIFY(m_log.errors.isEmpty());
    QVERIFY(f().document.isBook());
    QVERIFY(f().memo1->isReadOnly());
    QCOMPARE(panel(0), QStringLiteral("КНИГА стр[1/1]"));
    QCOMPARE(f().memo1->text(), u"АБонео short DOS text\r\nline 2\r\n"_s);
    QVERIFY(f().DOS1->isChecked());
    // Position 3 plus one, the caret standing after the stored character: behind "АБон".
    QCOMPARE(f().memo1->selStart(), 4);
}

void BookmarksTest::startWithABookmarkFile_data() {
    QTest::addColumn<bool>("slotStored");
    QTest::newRow("a registry slot is stored: go-to enabled") << true;
    QTest::newRow("none is: go-to disabled") << false;
}

void BookmarksTest::startWithABookmarkFile() {
    QFETCH(bool, slotStored);
    // The slot names the second book. If the start used it in place of the file on the command
    // line, the document's path would give it away.
    if (slotStored) writeSlot(slotForSecondBook());
    // Small enough for the notepad, yet it opens as a book.
    writeFixture(*m_dir, "small.txt", WinLetters + " small text\r\nline 2\r\n");
    const QString path = writeBookmarkFile(
        "start.zkl", "[bookmark045]\r\nfile=@/small.txt\r\nPosition=5\r\nCHRS=2\r\n");
    start({path});

    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(f().document.path(), m_dir->filePath("small.txt"));
    QVERIFY(f().document.isBook());
    QVERIFY(f().memo1->isReadOnly());
    QCOMPARE(panel(0), QStringLiteral("КНИГА стр[1/1]"));
    // Position 5 plus one, the same rule as for a bookmark loaded through the menu.
    QCOMPARE(f().memo1->selStart(), 6);
    QCOMPARE(panel(2), QStringLiteral("прочтена файловая закладка [стр 1 /поз 5] of small.txt"));
    QVERIFY(!f().state.BookmarkFileArg);
    QCOMPARE(f().GoToBookmark1->isEnabled(), slotStored);
    QCOMPARE(f().rdBookmarkButton->isEnabled(), slotStored);
    // The bookmark file came from the command line, so the reader is not asked for one.
    QCOMPARE(m_log.fileDialogs, 0);
}

void BookmarksTest::startWithABookmarkWhoseDocumentIsMissing() {
    const QString path =
        writeBookmarkFile("lost.zkl", "[bookmark045]\r\nfile=@/gone.txt\r\npage=3\r\n");
    start({path});

    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(panel(2), QStringLiteral("не найден файл указанный в закладке"));
    // The empty untitled text, not an editable view under the bookmark's name.
    QCOMPARE(f().document.path(), QStringLiteral("безымянный.txt"));
    QCOMPARE(panel(0), QStringLiteral("БЛОКНОТ"));
    QVERIFY(!f().memo1->isReadOnly());
    // The mark for a start with a bookmark file must be gone even though nothing opened. While it
    // stood, the next load would take the file from the command line again instead of asking.
    QVERIFY(!f().state.BookmarkFileArg);
    // The next load goes by the usual rules and asks for a file.
    f().bmLoad->trigger();
    QCOMPARE(m_log.fileDialogs, 1);
    QCOMPARE(panel(2), QStringLiteral("глюки.."));
}

void BookmarksTest::startWithABookmarkWhoseDocumentCannotBeOpened_data() {
    QTest::addColumn<QByteArray>("document"); // "@" stands for the test's folder
    QTest::newRow("a named pipe") << QByteArray("@/pipe.txt");
    QTest::newRow("a device") << QByteArray("/dev/zero");
    QTest::newRow("a folder") << QByteArray("@/books");
}

// The error box names the file and the reason; the empty untitled text opens
// under it, and nothing says the bookmark was read.
void BookmarksTest::startWithABookmarkWhoseDocumentCannotBeOpened() {
    QFETCH(QByteArray, document);
    // Made before the window starts, since the document is opened during the start. As there is no
    // writer, a plain open of the pipe would leave the start waiting for good.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath("pipe.txt")).constData(), 0600), 0);
    const QString path = writeBookmarkFile("pipe.zkl", "[bookmark045]\r\nfile=" + document +
                                                           "\r\npage=2\r\nPosition=5\r\n");
    start({path});

    QCOMPARE(m_log.errors, QStringList{QStringLiteral("File access denied")});
    // Page 2 and position 5 are valid in themselves, so an empty panel shows that they were not
    // reported as read for a document that never opened.
    QCOMPARE(panel(2), QString());
    QCOMPARE(f().document.path(), QStringLiteral("безымянный.txt"));
    QCOMPARE(panel(0), QStringLiteral("БЛОКНОТ"));
    QVERIFY(!f().memo1->isReadOnly());
    QCOMPARE(f().memo1->text(), QString());
}

void BookmarksTest::startWithABareBookmarkName() {
    // The file lies in the folder that init made the current one, and the start gets its name
    // without a path, as typed in a terminal there.
    writeBookmarkFile("here/bare.zkl", "[bookmark045]\r\nfile=@/books/second.txt\r\npage=2\r\n");
    start({QStringLiteral("bare.zkl")});
    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(f().document.path(), m_book2);
    QCOMPARE(f().document.page(), 2);
    // The bookmark names no encoding, so the book's Windows letters "онео"
    // read as DOS text.
    QCOMPARE(f().document.format().read().encoding, TextEncoding::Dos866);
    QVERIFY(f().memo1->text().startsWith(u"юэхю"_s + pageMark(2)));
}

// Makes the application object a widget test needs and runs the slots. The class is declared in
// this source file, so the moc output has to be included after it.
QTEST_MAIN(BookmarksTest)
#include "tst_bookmarks.moc"
