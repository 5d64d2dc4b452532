// The last place kept in each file, the recent files and files dropped on
// the window, as a reader meets them: two windows on one store stand for two
// runs of the program; keys, menu items and the drag events Qt delivers
// drive them.
#include "app/folxmain.h"
#include "platform/nativepath.h"
#include "settings/encodingchoices.h"
#include "settings/readingplaces.h"
#include "store/registry.h"
#include "store/storekeys.h"
#include "support/filefaults.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int LineLength = 32;
constexpr int LinesPerPage = ReaderState::PageSize / LineLength;

// `pages` pages of 32-byte lines ending in CR LF, 512 to a page, each line
// naming its page and number ("онео p03 l0017") in code page 1251; the last
// page a little short.
QByteArray bookBytes(int pages) {
    QByteArray bytes;
    for (int page = 1; page <= pages; ++page) {
        for (int line = 0; line < LinesPerPage; ++line) {
            const QByteArray text = "\xEE\xED\xE5\xEE p" +
                                    QByteArray::number(page).rightJustified(2, '0') + " l" +
                                    QByteArray::number(line).rightJustified(4, '0');
            bytes += text.leftJustified(LineLength - 2, '.') + "\r\n";
        }
    }
    bytes.chop(LineLength * 3);
    return bytes;
}

QString lineLabel(int page, int line) {
    return u"онео p"_s + QString::number(page).rightJustified(2, u'0') + u" l"_s +
           QString::number(line).rightJustified(4, u'0');
}

QByteArray uriOf(const QString& path) {
    return "file://" + nativePath(path).toPercentEncoding("/") + "\r\n";
}

// The commands that put another document in the place of the one shown.
enum class Leaving { Close, Open, New, GoToBookmark, BookmarkFile, Drop, RecentFile };

} // namespace

Q_DECLARE_METATYPE(Leaving)

class PlacesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // The last place kept.
    void leavingAFileKeepsItsPlace_data();
    void leavingAFileKeepsItsPlace();
    void theNextRunOpensAtThePlace_data();
    void theNextRunOpensAtThePlace();
    void aPlaceKeptInTheOtherMode_data();
    void aPlaceKeptInTheOtherMode();
    void aPlaceTheFileNoLongerHas_data();
    void aPlaceTheFileNoLongerHas();
    void aStoredOffsetSizesNoRead_data();
    void aStoredOffsetSizesNoRead();
    void aBookmarkWinsOverThePlace_data();
    void aBookmarkWinsOverThePlace();
    void placesSwitchedOff();
    void theCleanUpTakesThePlaces();
    void theStartReadsTheStoreOnce();
    void aPageReadAWhileIsStoredWithoutLeavingIt();
    void aStoreThatCannotBeWritten();
    void aDamagedStoreIsSaidToBeDamaged();
    void valuesOfAnotherTypeInTheListsAreSkipped();
    void aRelativeNameIsTheFileOfItsFullPath();

    // The recent files.
    void recentFilesListTheLastTenFirst();
    void anEmptyListShowsOneDisabledItem();
    void aRecentFileOpensAtItsPlace();
    void aRecentFileThatIsGone();
    void aRecentFileAsksToSaveFirst_data();
    void aRecentFileAsksToSaveFirst();
    void aRecentNameThatIsNotUtf8();

    // Drops.
    void aDroppedFileOpensAsTheCommandLineWould_data();
    void aDroppedFileOpensAsTheCommandLineWould();
    void aDroppedFileReopensAtItsPlace();
    void severalFilesDropped();
    void aDroppedNameThatIsNotUtf8();
    void whatCannotBeOpenedIsRefused_data();
    void whatCannotBeOpenedIsRefused();
    void aDropIsOnlyACopy();
    void aDropOnAChangedTextAsksFirst();

private:
    TForm1& f() { return *m_form; }
    QString panel(int index) const { return m_form->StatusBar1->panelText(index); }
    QString store() const { return m_dir->filePath("config/folivex/registry.reg"); }
    void start(const QStringList& arguments = {});
    void closeWindow();
    void open(const QString& path, bool readOnly);
    void turnTo(int page);
    // "Сохранить закладку ..." with `path` chosen in its dialog.
    void saveBookmarkFile(const QString& path);
    // Moves the caret `lines` lines down and to their end, and the view
    // `scrolled` lines further down without the caret.
    void moveCaretAndView(int lines, int scrolled);
    std::optional<ReadingPlace> storedPlace(const QString& path);
    QList<QAction*> recentItems();
    // Sends the drag of a file manager that offers `actions` to `target`:
    // enter, move and drop, as Qt delivers them, then lets the queued
    // command run. The action the window took; Qt::IgnoreAction when it
    // refused the drag.
    Qt::DropAction drop(QWidget* target, const QByteArray& uriList,
                        Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction);

    std::optional<QTemporaryDir> m_dir;
    QString m_book;  // six pages: a book by its size
    QString m_short; // three pages that fit the notepad
    QString m_notes; // a few lines
    ScriptedDialogs::Log m_log;
    QQueue<bool> m_yesNo;
    QQueue<std::function<bool(OpenFileDialog&)>> m_open;
    QQueue<std::function<bool(SaveFileDialog&)>> m_save;
    std::unique_ptr<TForm1> m_form;
};

void PlacesTest::init() {
    m_dir.emplace();
    m_log = {};
    m_yesNo.clear();
    m_open.clear();
    m_save.clear();
    m_book = writeFixture(*m_dir, "books/book.txt", bookBytes(6));
    m_short = writeFixture(*m_dir, "books/short.txt", bookBytes(3));
    m_notes = writeFixture(*m_dir, "notes.txt", "first line\r\nsecond line\r\nthird line\r\n");
}

void PlacesTest::cleanup() {
    m_form.reset();
    m_dir.reset();
}

void PlacesTest::start(const QStringList& arguments) {
    m_form.reset();
    m_form = std::make_unique<TForm1>(
        arguments, m_dir->filePath("program"),
        std::make_unique<ScriptedDialogs>(&m_log, &m_yesNo, &m_open, &m_save));
    m_form->setStorePath(store());
    QVERIFY(showAndHandleCommandLine(*m_form));
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->memo1->setFocus();
}

void PlacesTest::closeWindow() {
    QVERIFY(m_form->close());
    QVERIFY(!m_form->isVisible());
}

void PlacesTest::open(const QString& path, bool readOnly) {
    m_open.enqueue([path, readOnly](OpenFileDialog& dialog) {
        dialog.fileName = path;
        dialog.readOnlyChecked = readOnly;
        return true;
    });
    QTest::keyClick(f().memo1, Qt::Key_O, Qt::ControlModifier);
}

void PlacesTest::turnTo(int page) {
    while (f().document.page() < page)
        QTest::keyClick(f().memo1, Qt::Key_Right);
    QCOMPARE(f().document.page(), page);
}

void PlacesTest::saveBookmarkFile(const QString& path) {
    m_save.enqueue([path](SaveFileDialog& dialog) {
        dialog.fileName = path;
        return true;
    });
    f().bmSave->trigger();
}

void PlacesTest::moveCaretAndView(int lines, int scrolled) {
    for (int line = 0; line < lines; ++line)
        QTest::keyClick(f().memo1, Qt::Key_Down);
    QTest::keyClick(f().memo1, Qt::Key_End);
    QScrollBar* bar = f().memo1->verticalScrollBar();
    bar->setValue(bar->value() + scrolled * f().memo1->linePitch());
}

std::optional<ReadingPlace> PlacesTest::storedPlace(const QString& path) {
    TRegistry reg(store());
    return storedReadingPlace(reg, path);
}

QList<QAction*> PlacesTest::recentItems() {
    f().RecentFiles1->popup(QPoint(0, 0));
    const QList<QAction*> items = f().RecentFiles1->actions();
    f().RecentFiles1->hide();
    return items;
}

Qt::DropAction PlacesTest::drop(QWidget* target, const QByteArray& uriList,
                                Qt::DropActions actions) {
    QMimeData data;
    data.setData("text/uri-list", uriList);
    // File managers offer the names as text too.
    data.setText(QString::fromUtf8(uriList));
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent dropped(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    // The drop's command runs once the event is over.
    QCoreApplication::processEvents();
    return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
}

void PlacesTest::leavingAFileKeepsItsPlace_data() {
    QTest::addColumn<Leaving>("leaving");
    QTest::newRow("the window closed") << Leaving::Close;
    QTest::newRow("Open of another file") << Leaving::Open;
    QTest::newRow("New") << Leaving::New;
    QTest::newRow("F7") << Leaving::GoToBookmark;
    QTest::newRow("Открыть закладку ...") << Leaving::BookmarkFile;
    QTest::newRow("a file dropped") << Leaving::Drop;
    QTest::newRow("a recent file") << Leaving::RecentFile;
}

// Whatever takes the book's place, the book's place is kept first: the page,
// the caret, and the line at the top of the view.
void PlacesTest::leavingAFileKeepsItsPlace() {
    QFETCH(Leaving, leaving);
    // The notes are the other document: a bookmark of them, a recent file.
    start({m_notes});
    const QString bookmarkFile = m_dir->filePath("notes.zkl");
    m_save.enqueue([&](SaveFileDialog& dialog) {
        dialog.fileName = bookmarkFile;
        return true;
    });
    f().pm_setBM->trigger();
    f().bmSaveClick();
    QVERIFY(QFileInfo::exists(bookmarkFile));
    open(m_book, true);
    turnTo(4);
    moveCaretAndView(3, 20);
    const ReadingPlace expected{m_book, true, 4, 3 * LineLength + LineLength - 2, 20 * LineLength};
    QCOMPARE(f().memo1->selStart(), expected.caret);
    QCOMPARE(f().memo1->firstVisibleOffset(), expected.top);

    switch (leaving) {
    case Leaving::Close:
        closeWindow();
        break;
    case Leaving::Open:
        open(m_notes, false);
        break;
    case Leaving::New:
        QTest::keyClick(f().memo1, Qt::Key_N, Qt::ControlModifier);
        break;
    case Leaving::GoToBookmark:
        QTest::keyClick(f().memo1, Qt::Key_F7);
        break;
    case Leaving::BookmarkFile:
        m_open.enqueue([&](OpenFileDialog& dialog) {
            dialog.fileName = bookmarkFile;
            return true;
        });
        f().bmLoad->trigger();
        break;
    case Leaving::Drop:
        QCOMPARE(drop(f().memo1->viewport(), uriOf(m_notes)), Qt::CopyAction);
        break;
    case Leaving::RecentFile: {
        const QList<QAction*> items = recentItems();
        QCOMPARE(items.size(), 2);
        items[1]->trigger();
        break;
    }
    }
    QVERIFY(m_log.errors.isEmpty());
    if (leaving != Leaving::Close && leaving != Leaving::New)
        QCOMPARE(f().document.path(), m_notes);
    QCOMPARE(storedPlace(m_book), expected);
    TRegistry reg(store());
    QCOMPARE(storedReadingPlaces(reg).front().path, m_book);
}

void PlacesTest::theNextRunOpensAtThePlace_data() {
    QTest::addColumn<QString>("name");            // in the test's folder
    QTest::addColumn<bool>("fromTheCommandLine"); // else with Open, its box as the file was read
    QTest::addColumn<int>("page");
    QTest::newRow("a book named on the command line") << "books/book.txt" << true << 5;
    QTest::newRow("a book opened with Open") << "books/book.txt" << false << 5;
    QTest::newRow("a notepad text named on the command line") << "books/short.txt" << true << 1;
    QTest::newRow("a notepad text opened with Open") << "books/short.txt" << false << 1;
}

// The place, and no more: the view shows the lines it showed, the caret is
// where it was, and the status bar says where the reading goes on.
void PlacesTest::theNextRunOpensAtThePlace() {
    QFETCH(QString, name);
    QFETCH(bool, fromTheCommandLine);
    QFETCH(int, page);
    const QString file = m_dir->filePath(name);
    const bool book = file == m_book;
    if (fromTheCommandLine) {
        start({file});
    } else {
        start();
        open(file, book);
    }
    QCOMPARE(f().document.isBook(), book);
    if (book)
        turnTo(page);
    else
        moveCaretAndView(600, 0);
    moveCaretAndView(3, 20);
    const qsizetype caret = f().memo1->selStart();
    const qsizetype top = f().memo1->firstVisibleOffset();
    QVERIFY(top > 0);
    const QString caretLine = f().memo1->text().mid(caret - (LineLength - 2), 14);
    closeWindow();

    if (fromTheCommandLine) {
        start({file});
    } else {
        start();
        open(file, book);
    }
    QCOMPARE(f().document.isBook(), book);
    QCOMPARE(f().document.page(), page);
    QCOMPARE(panel(0), book ? u"КНИГА стр[%1/6]"_s.arg(page) : u"БЛОКНОТ"_s);
    QCOMPARE(f().memo1->selStart(), caret);
    QCOMPARE(f().memo1->firstVisibleOffset(), top);
    QCOMPARE(f().memo1->text().mid(caret - (LineLength - 2), 14), caretLine);
    QCOMPARE(panel(2), continuedMessage(page));
    QVERIFY(m_log.errors.isEmpty());
}

void PlacesTest::aPlaceKeptInTheOtherMode_data() {
    QTest::addColumn<bool>("readAsBook");
    QTest::newRow("read as a book, opened in the notepad") << true;
    QTest::newRow("read in the notepad, opened as a book") << false;
}

// A text short enough for the notepad is read in either mode: the place is
// the same line of the text in both.
void PlacesTest::aPlaceKeptInTheOtherMode() {
    QFETCH(bool, readAsBook);
    start();
    open(m_short, readAsBook);
    QCOMPARE(f().document.isBook(), readAsBook);
    if (readAsBook) {
        turnTo(3);
        moveCaretAndView(7, 0);
    } else {
        moveCaretAndView(2 * LinesPerPage + 7, 0);
    }
    QTest::keyClick(f().memo1, Qt::Key_Home);
    QCOMPARE(f().memo1->text().mid(f().memo1->selStart(), 14), lineLabel(3, 7));
    closeWindow();

    start();
    open(m_short, !readAsBook);
    QCOMPARE(f().document.isBook(), !readAsBook);
    QCOMPARE(f().document.page(), readAsBook ? 1 : 3);
    QCOMPARE(f().memo1->text().mid(f().memo1->selStart(), 14), lineLabel(3, 7));
    QCOMPARE(panel(2), continuedMessage(f().document.page()));
}

void PlacesTest::aPlaceTheFileNoLongerHas_data() {
    QTest::addColumn<int>("pagesLeft");
    QTest::addColumn<int>("page");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<qsizetype>("caretAfter");
    // Cut to two pages: the place on page 5 is gone, and the book opens at
    // its start without a word.
    QTest::newRow("a page the book lost") << 2 << 1 << qsizetype(0) << qsizetype(0);
    // The last page is three lines short: a caret past its end goes to it.
    QTest::newRow("a caret past the page's end")
        << 5 << 5 << qsizetype(ReaderState::PageSize - 1)
        << qsizetype(ReaderState::PageSize - 3 * LineLength);
}

void PlacesTest::aPlaceTheFileNoLongerHas() {
    QFETCH(int, pagesLeft);
    QFETCH(int, page);
    QFETCH(qsizetype, caret);
    QFETCH(qsizetype, caretAfter);
    {
        TRegistry reg(store());
        QVERIFY(storeReadingPlace(reg, {m_book, true, 5, ReaderState::PageSize - 1, 0}));
    }
    writeFixture(*m_dir, "books/book.txt", bookBytes(pagesLeft));
    start({m_book});
    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(f().document.page(), page);
    QCOMPARE(f().memo1->selStart(), caretAfter);
    QCOMPARE(panel(2), caret == 0 ? u"Установки не прочтены"_s : continuedMessage(page));
}

void PlacesTest::aStoredOffsetSizesNoRead_data() {
    QTest::addColumn<QByteArray>("place");
    // A notepad text's place in a file that now opens as a book: its offset
    // once sized the read of the pages up to it ("Out of memory" at start).
    QTest::newRow("a notepad caret of 200000000000") << QByteArray("notepad|1|200000000000|0|");
    QTest::newRow("a notepad top whose triple overflows")
        << QByteArray("notepad|1|0|3074457345618258603|");
    QTest::newRow("a book caret beyond 4 GiB") << QByteArray("book|2|8589934592|0|");
}

// The place is no place the book can have: it opens at its start.
void PlacesTest::aStoredOffsetSizesNoRead() {
    QFETCH(QByteArray, place);
    writeFixture(*m_dir, "config/folivex/registry.reg",
                 "Windows Registry Editor Version 5.00\n\n"
                 "[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\Places]\n"
                 "\"1\"=\"" +
                     place + m_book.toUtf8() + "\"\n");
    start({m_book});
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errors.join('\n')));
    QVERIFY(f().document.isBook());
    QCOMPARE(f().document.page(), 1);
    QCOMPARE(f().memo1->selStart(), 0);
    QVERIFY(!panel(2).startsWith(u"продолжено"_s));
}

void PlacesTest::aBookmarkWinsOverThePlace_data() {
    QTest::addColumn<bool>("bookmarkFile"); // else F7
    QTest::newRow("a start with a bookmark file") << true;
    QTest::newRow("F7") << false;
}

void PlacesTest::aBookmarkWinsOverThePlace() {
    QFETCH(bool, bookmarkFile);
    start({m_book});
    turnTo(2);
    QTest::keyClick(f().memo1, Qt::Key_F6);
    const QString zkl = m_dir->filePath("book.zkl");
    saveBookmarkFile(zkl);
    turnTo(5);
    closeWindow();
    QCOMPARE(storedPlace(m_book)->page, 5);

    if (bookmarkFile) {
        start({zkl});
    } else {
        start();
        QTest::keyClick(f().memo1, Qt::Key_F7);
    }
    QCOMPARE(f().document.path(), m_book);
    QCOMPARE(f().document.page(), 2);
    QVERIFY(panel(2).startsWith(bookmarkFile ? u"прочтена файловая"_s : u"прочтена реестровая"_s));
}

// Switched off, a file is left without its place and opens at its start,
// also with a place stored before; the switch is stored with the settings.
void PlacesTest::placesSwitchedOff() {
    start({m_book});
    QVERIFY(f().RememberPlace1->isChecked());
    turnTo(3);
    closeWindow();
    start({m_book});
    QCOMPARE(f().document.page(), 3);

    f().RememberPlace1->trigger();
    QVERIFY(!f().RememberPlace1->isChecked());
    f().SaveSetting1->trigger();
    QVERIFY(readBytes(store()).contains("\"KeepPlaces\"=dword:00000000"));
    turnTo(4);
    closeWindow();
    // Still first among the recent files, at its start.
    QCOMPARE(storedPlace(m_book), (ReadingPlace{m_book, true, 1, 0, 0}));
    {
        TRegistry reg(store());
        QVERIFY(storeReadingPlace(reg, {m_book, true, 4, 0, 0}));
    }
    start({m_book});
    QVERIFY(!f().RememberPlace1->isChecked());
    QCOMPARE(f().document.page(), 1);
    QCOMPARE(panel(2), u"Установки прочтены"_s);

    f().RememberPlace1->trigger();
    f().SaveSetting1->trigger();
    start({m_book});
    QVERIFY(f().RememberPlace1->isChecked());
    QCOMPARE(f().document.page(), 4);
}

// "Очистить реестр" takes the places with the rest, and the book shown then
// is not written back when the window closes.
void PlacesTest::theCleanUpTakesThePlaces() {
    start({m_book});
    turnTo(3);
    open(m_notes, false);
    QVERIFY(storedPlace(m_book));
    open(m_book, true);
    QCOMPARE(f().document.page(), 3);
    f().ClearRegestry1->trigger();
    QCOMPARE(panel(2), u"реестр очищен"_s);
    QVERIFY(!storedPlace(m_book));
    closeWindow();
    QVERIFY(!readBytes(store()).contains("Places"));
    start({m_book});
    QCOMPARE(f().document.page(), 1);
    QCOMPARE(recentItems().first()->text(), u"&1 book.txt — стр 1"_s);
    QCOMPARE(recentItems().size(), 1);
}

// The encoding chosen for the file, the settings and the file's place all
// come from one reading of the store's file.
void PlacesTest::theStartReadsTheStoreOnce() {
    {
        TRegistry reg(store());
        QVERIFY(storeReadingPlace(reg, {m_book, true, 3, 10, 0}));
        QVERIFY(storeEncodingChoice(reg, m_book, TextEncoding::Koi8R));
    }
    int reads = 0;
    {
        FileFaults count({{FileCall::Open, 0, -1, "/registry.reg", 0, -1, {}}});
        start({m_book});
        reads = count.hits();
    }
    QCOMPARE(reads, 1);
    QCOMPARE(f().document.page(), 3);
    QCOMPARE(panel(1), u"KOI8-R"_s);
    QVERIFY(m_log.errors.isEmpty());
}

// A crash loses at most the few seconds after the last page turn: the page
// is stored once it has stayed a while, with the window still open, and
// the turns before it wrote nothing.
void PlacesTest::aPageReadAWhileIsStoredWithoutLeavingIt() {
    start({m_book});
    f().setPlaceKeepingDelay(60 * 60 * 1000);
    turnTo(2);
    turnTo(3);
    QVERIFY(!storedPlace(m_book));

    f().setPlaceKeepingDelay(50);
    turnTo(4);
    QTRY_VERIFY_WITH_TIMEOUT(storedPlace(m_book), 60000);
    QCOMPARE(storedPlace(m_book)->page, 4);
    QVERIFY(m_log.errors.isEmpty());

    // Once the store forgot it, the book shown is not stored again (a wait
    // that lets the store's delay pass four times; it cannot fail by load).
    f().ClearRegestry1->trigger();
    turnTo(5);
    QTest::qWait(200);
    QVERIFY(!storedPlace(m_book));
}

// Losing a place loses no text: Open says so in the status bar, and the
// window closes all the same.
void PlacesTest::aStoreThatCannotBeWritten() {
    writeFixture(*m_dir, "config", "a file where the folder should be");
    start({m_book});
    turnTo(2);
    open(m_notes, false);
    QCOMPARE(f().document.path(), m_notes);
    QCOMPARE(panel(2), ReadingPlaceNotStored());
    QTest::keyClick(f().memo1, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(panel(2), ReadingPlaceNotStored());
    open(m_book, true);
    closeWindow();
    QVERIFY(m_log.errors.isEmpty());
}

// A store that cannot be parsed is never written over: leaving a file then
// says that, not that the store is read-only.
void PlacesTest::aDamagedStoreIsSaidToBeDamaged() {
    start({m_book});
    turnTo(2);
    writeFixture(*m_dir, "config/folivex/registry.reg",
                 "Windows Registry Editor Version 5.00\n\nnot a line of the form\n");
    open(m_notes, false);
    QCOMPARE(f().document.path(), m_notes);
    QCOMPARE(panel(2), u"место в книге не запомнено: Ошибка в файле настроек %1, строка 3"_s.arg(
                           displayPath(store())));
}

// A dword where the lists keep their texts (another program's, or a hand's)
// hides neither the recent files nor keeps a place from being stored.
void PlacesTest::valuesOfAnotherTypeInTheListsAreSkipped() {
    writeFixture(*m_dir, "config/folivex/registry.reg",
                 "Windows Registry Editor Version 5.00\n\n"
                 "[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\Encodings]\n"
                 "\"1\"=dword:00000001\n\n"
                 "[HKEY_LOCAL_MACHINE\\Software\\Zovrel\\Folivex\\Places]\n"
                 "\"1\"=dword:00000007\n"
                 "\"2\"=\"book|2|0|0|" +
                     m_short.toUtf8() + "\"\n");
    start();
    QList<QAction*> items = recentItems();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0]->text(), u"&1 short.txt — стр 2"_s);
    open(m_book, true);
    turnTo(3);
    f().KOI8R1->trigger();
    open(m_notes, false);
    QCOMPARE(panel(2), QString());
    QCOMPARE(storedPlace(m_book).value_or(ReadingPlace{}).page, 3);
    items = recentItems();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[1]->text(), u"&2 book.txt — стр 3"_s);
    QCOMPARE(items[2]->text(), u"&3 short.txt — стр 2"_s);
    items[2]->trigger();
    QCOMPARE(f().document.path(), m_short);
    QCOMPARE(f().document.page(), 2);
    open(m_book, true);
    QCOMPARE(f().document.page(), 3);
    QCOMPARE(f().StatusBar1->panelText(1), u"KOI8-R"_s);
    QVERIFY(!readBytes(store()).contains("dword"));
    QVERIFY(m_log.errors.isEmpty());
}

// `folivex ./books/../books/./book.txt` keeps the place of the book's clean
// full path: the book opened by that path goes on there, and the recent
// files list it once.
void PlacesTest::aRelativeNameIsTheFileOfItsFullPath() {
    const QString before = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    QVERIFY(QDir::setCurrent(m_dir->path()));
    start({u"./books/../books/./book.txt"_s});
    turnTo(3);
    open(m_notes, false);
    QCOMPARE(storedPlace(m_book).value_or(ReadingPlace{}).page, 3);
    open(m_book, true);
    QCOMPARE(f().document.page(), 3);
    turnTo(4);
    closeWindow();
    start({u"books/book.txt"_s});
    QCOMPARE(f().document.page(), 4);
    open(m_notes, false);
    const QList<QAction*> items = recentItems();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[1]->text(), u"&2 book.txt — стр 4"_s);
}

// The document shown first, with the page it is at now, then the files left
// most recently; ten at most, each with its folder as its hint.
void PlacesTest::recentFilesListTheLastTenFirst() {
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files << writeFixture(*m_dir, u"many/%1.nfo"_s.arg(i), bookBytes(1));
    start();
    for (const QString& file : files)
        open(file, true);
    open(m_book, true);
    turnTo(2);
    const QList<QAction*> items = recentItems();
    QCOMPARE(items.size(), 10);
    QCOMPARE(items[0]->text(), u"&1 book.txt — стр 2"_s);
    QCOMPARE(items[0]->toolTip(), m_dir->filePath("books"));
    for (int i = 1; i < 10; ++i) {
        const QString number = i == 9 ? u"1&0"_s : u"&"_s + QString::number(i + 1);
        QCOMPARE(items[i]->text(), u"%1 %2.nfo — стр 1"_s.arg(number).arg(12 - i));
        QCOMPARE(items[i]->toolTip(), m_dir->filePath("many"));
        QVERIFY(items[i]->isEnabled());
    }
    QVERIFY(f().RecentFiles1->toolTipsVisible());
}

void PlacesTest::anEmptyListShowsOneDisabledItem() {
    start();
    const QList<QAction*> items = recentItems();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0]->text(), NoRecentFiles());
    QVERIFY(!items[0]->isEnabled());
}

// A book comes back as a book at its page, a notepad text in the notepad
// with its caret, whatever the Open dialog's box says.
void PlacesTest::aRecentFileOpensAtItsPlace() {
    start({m_notes});
    QTest::keyClick(f().memo1, Qt::Key_Down);
    open(m_book, true);
    turnTo(6);
    moveCaretAndView(2, 0);
    const qsizetype caret = f().memo1->selStart();
    open(m_short, false);
    QCOMPARE(recentItems()[2]->text(), u"&3 notes.txt"_s);
    recentItems()[1]->trigger();
    QCOMPARE(f().document.path(), m_book);
    QVERIFY(f().document.isBook());
    QCOMPARE(f().document.page(), 6);
    QCOMPARE(f().memo1->selStart(), caret);
    QCOMPARE(panel(2), continuedMessage(6));
    recentItems()[2]->trigger();
    QCOMPARE(f().document.path(), m_notes);
    QVERIFY(!f().document.isBook());
    QCOMPARE(f().memo1->selStart(), 12);
}

void PlacesTest::aRecentFileThatIsGone() {
    start({m_short});
    open(m_book, true);
    open(m_notes, false);
    QVERIFY(QFile::remove(m_short));
    QList<QAction*> items = recentItems();
    QCOMPARE(items.size(), 3);
    items[2]->trigger();
    QCOMPARE(panel(2), u"нет файла %1: он убран из последних"_s.arg(m_short));
    QCOMPARE(f().document.path(), m_notes);
    QVERIFY(m_log.errors.isEmpty());
    items = recentItems();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[1]->text(), u"&2 book.txt — стр 1"_s);
    QVERIFY(!storedPlace(m_short));
}

void PlacesTest::aRecentFileAsksToSaveFirst_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("No drops the text") << false;
    QTest::newRow("Yes, then the Save dialog cancelled, keeps it") << true;
}

void PlacesTest::aRecentFileAsksToSaveFirst() {
    QFETCH(bool, save);
    start({m_book});
    QTest::keyClick(f().memo1, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClicks(f().memo1, "typed");
    m_yesNo.enqueue(save);
    recentItems()[0]->trigger();
    QCOMPARE(m_log.questions, QStringList{u"Сохранить файл?"_s});
    QCOMPARE(f().document.path(), save ? u"безымянный.txt"_s : m_book);
    QCOMPARE(f().memo1->text() == u"typed"_s, save);
}

// Named in cp1251 bytes: the menu shows the name read as Cyrillic, and the
// item opens the very file.
void PlacesTest::aRecentNameThatIsNotUtf8() {
    NativeEntries made;
    const QByteArray native = nativePath(m_dir->path()) + "/\xCA\xED\xE8\xE3\xE0.nfo";
    QVERIFY(made.make(native, bookBytes(2)));
    const QString path = pathFromNative(native);
    start({path});
    turnTo(2);
    open(m_notes, false);
    const QList<QAction*> items = recentItems();
    QCOMPARE(items[1]->text(), u"&2 Книга.nfo — стр 2"_s);
    items[1]->trigger();
    QCOMPARE(f().document.path(), path);
    QCOMPARE(f().document.page(), 2);
    QVERIFY(m_log.errors.isEmpty());
}

void PlacesTest::aDroppedFileOpensAsTheCommandLineWould_data() {
    QTest::addColumn<QString>("target"); // the widget's object name
    QTest::addColumn<QString>("name");   // in the test's folder
    QTest::addColumn<bool>("book");
    QTest::newRow("a text, on the text view") << "memo1"
                                              << "books/short.txt" << false;
    QTest::newRow("a book by its size, on the text view") << "memo1"
                                                          << "books/book.txt" << true;
    QTest::newRow("a small file with a book's name, on the tool bar") << "CoolBar1"
                                                                      << "small.nfo" << true;
    QTest::newRow("a text, on the status bar") << "StatusBar1"
                                               << "notes.txt" << false;
}

// Anywhere on the window; the view, in the notepad, takes none of it as
// text.
void PlacesTest::aDroppedFileOpensAsTheCommandLineWould() {
    QFETCH(QString, target);
    QFETCH(QString, name);
    QFETCH(bool, book);
    const QString file = m_dir->filePath(name);
    if (!QFileInfo::exists(file)) writeFixture(*m_dir, name, "\xEE\xED\xE5\xEE\r\n");
    start();
    QTest::keyClicks(f().memo1, "kept");
    f().memo1->setModified(false);
    QWidget* widget =
        target == u"memo1"_s ? f().memo1->viewport() : f().findChild<QWidget*>(target);
    QVERIFY(widget);
    QCOMPARE(drop(widget, uriOf(file)), Qt::CopyAction);
    QCOMPARE(f().document.path(), file);
    QCOMPARE(f().document.isBook(), book);
    QVERIFY(!f().memo1->text().contains(u"file:"_s));
    QVERIFY(m_log.errors.isEmpty());
    QVERIFY(m_log.questions.isEmpty());
}

void PlacesTest::aDroppedFileReopensAtItsPlace() {
    start({m_book});
    turnTo(4);
    open(m_notes, false);
    QCOMPARE(drop(f().memo1->viewport(), uriOf(m_book)), Qt::CopyAction);
    QCOMPARE(f().document.page(), 4);
    QCOMPARE(panel(2), continuedMessage(4));
}

// The first opens, a bookmark file as a bookmark, and the status bar says
// how many were left.
void PlacesTest::severalFilesDropped() {
    start({m_book});
    turnTo(3);
    QTest::keyClick(f().memo1, Qt::Key_F6);
    const QString zkl = m_dir->filePath("book.zkl");
    saveBookmarkFile(zkl);
    open(m_notes, false);

    QCOMPARE(drop(f().memo1->viewport(), uriOf(zkl) + uriOf(m_short) + uriOf(m_notes)),
             Qt::CopyAction);
    QCOMPARE(f().document.path(), m_book);
    QCOMPARE(f().document.page(), 3);
    QVERIFY(panel(2).startsWith(u"прочтена файловая закладка [стр 3"_s));
    QVERIFY(panel(2).endsWith(u"; открыт первый файл, остальные (2) оставлены"_s));

    QCOMPARE(drop(f().memo1->viewport(), uriOf(m_notes) + uriOf(m_short)), Qt::CopyAction);
    QCOMPARE(f().document.path(), m_notes);
    QCOMPARE(panel(2), u"открыт первый файл, остальные (1) оставлены"_s);
}

// Its percent-encoded bytes reach the file; no reading of them as UTF-8.
void PlacesTest::aDroppedNameThatIsNotUtf8() {
    NativeEntries made;
    const QByteArray native = nativePath(m_dir->path()) + "/\xCA\xED\xE8\xE3\xE0.txt";
    QVERIFY(made.make(native, "\xEE\xED\xE5\xEE\r\n"));
    start();
    QCOMPARE(drop(f().memo1->viewport(), "file://" + native.toPercentEncoding("/") + "\r\n"),
             Qt::CopyAction);
    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(nativePath(f().document.path()), native);
    QCOMPARE(f().windowTitle(), m_dir->filePath(u"Книга.txt"_s));
    QCOMPARE(f().memo1->text(), u"онео\r\n"_s);
}

void PlacesTest::whatCannotBeOpenedIsRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a named pipe") << "fifo";
    QTest::newRow("a file that is gone") << "missing";
}

// With the usual box, at once, and the document shown stays.
void PlacesTest::whatCannotBeOpenedIsRefused() {
    QFETCH(QString, kind);
    const QString path = m_dir->filePath("dropped");
    if (kind == u"folder"_s) QVERIFY(QDir().mkpath(path));
    if (kind == u"fifo"_s) QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    start({m_book});
    turnTo(2);
    QCOMPARE(drop(f().memo1->viewport(), uriOf(path)), Qt::CopyAction);
    QCOMPARE(m_log.errors.size(), 1);
    QVERIFY(m_log.errorDetails.first().startsWith(path + u": "_s));
    QCOMPARE(f().document.path(), m_book);
    QCOMPARE(f().document.page(), 2);
}

// A file manager's move would delete the file once it is opened: the drop
// is taken as a copy, or not at all. Nothing but local files is taken.
void PlacesTest::aDropIsOnlyACopy() {
    start();
    QCOMPARE(drop(f().memo1->viewport(), uriOf(m_notes), Qt::MoveAction), Qt::IgnoreAction);
    QCOMPARE(drop(f().memo1->viewport(), uriOf(m_notes), Qt::MoveAction | Qt::LinkAction),
             Qt::LinkAction);
    QVERIFY(QFileInfo::exists(m_notes));
    QCOMPARE(f().document.path(), m_notes);
    start();
    QCOMPARE(drop(f().CoolBar1, "http://example.org/book.txt\r\n"), Qt::IgnoreAction);
    QCOMPARE(f().document.path(), u"безымянный.txt"_s);
}

void PlacesTest::aDropOnAChangedTextAsksFirst() {
    start();
    QTest::keyClicks(f().memo1, "typed");
    m_yesNo.enqueue(false);
    QCOMPARE(drop(f().memo1->viewport(), uriOf(m_notes)), Qt::CopyAction);
    QCOMPARE(m_log.questions, QStringList{u"Сохранить файл?"_s});
    QCOMPARE(f().document.path(), m_notes);
}

QTEST_MAIN(PlacesTest)
#include "tst_places.moc"
