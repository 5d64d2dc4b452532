#include "app/folxmain.h"

#include "app/commandline.h"
#include "settings/readingplaces.h"
#include "store/registry.h"
#include "store/storekeys.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QScopeGuard>
#include <QShowEvent>
#include <QWindow>

namespace {

bool hasDirectoryPart(const QString& argument) {
    return argument.contains(QLatin1Char('/'));
}

// The file a command-line name means. A bare name is the file of that name
// in the current folder, as a shell user means it; one found only beside
// the executable opens from there, as it always did. A name found in
// neither place is the current folder's, so the error box says what the
// user meant.
QString commandLinePath(const QString& argument, const QString& executableDir) {
    if (hasDirectoryPart(argument)) return argument;
    const QString here = QDir::current().absoluteFilePath(argument);
    const QString besideProgram = executableDir + QLatin1Char('/') + argument;
    const QFileInfo hereInfo(here);
    if (hereInfo.exists() || hereInfo.isSymLink() || !QFileInfo::exists(besideProgram)) return here;
    return besideProgram;
}

} // namespace

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    m_closeAsked = false;
    if (event->spontaneous()) return;
    if (QWindow* window = windowHandle(); window && !m_watchingExposes) {
        window->installEventFilter(this);
        m_watchingExposes = true;
    }
    runCommand([this] { FormShow(this); });
}

// The window is painted as a whole when the window system exposes it: when
// it is first shown and whenever it is uncovered. Those paints run FormPaint,
// not Qt's partial repaints of the menu bar or a button. FormPaint runs right
// after the paint: an error box opened from inside a paint is not safe.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && !m_paintQueued &&
        windowHandle()->isExposed()) {
        m_paintQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_paintQueued = false;
                runCommand([this] { FormPaint(this); });
            },
            Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

// One close asks once: a close that comes while the question, the Save
// dialog or the error box of another is open is refused, and one after a
// close that went ahead (the window already hidden) does not ask again. A
// save that is cancelled or fails keeps the window open.
void TForm1::closeEvent(QCloseEvent* event) {
    if (m_closeAsking) {
        event->ignore();
        return;
    }
    if (!m_closeAsked) {
        CloseAction action = CloseAction::Free;
        {
            const QScopedValueRollback asking(m_closeAsking, true);
            runCommand([&] { FormClose(this, action); }, [&] { action = CloseAction::None; });
        }
        if (action == CloseAction::None) {
            event->ignore();
            return;
        }
        m_closeAsked = true;
    }
    QMainWindow::closeEvent(event);
}

void TForm1::FormShow(QObject*) {
    state.FirstPaint = true;
}

void TForm1::FormPaint(QObject*) {
    // Run even when handling the command line fails, so that it is never
    // handled twice.
    const auto endOfPaint = qScopeGuard([this] {
        // A window painted as a whole shows the view at whole-line alignment,
        // so auto-scroll's pixel offset starts again from 0.
        memo1->repaintAligned();
        state.ScrollPixel = 0;
        state.FirstPaint = false;
    });
    if (state.FirstPaint) handleCommandLine();
}

void TForm1::handleCommandLine() {
    // Two or more arguments count as none.
    if (m_arguments.size() != 1) {
        startUntitled();
        return;
    }

    const QString argument = m_arguments.first();
    if (namesBookmarkFile(argument)) {
        state.BookmarkFileArg = true;
        state.BookmarkFile = argument;
        // When the bookmark opens no document, the window becomes the empty
        // untitled text, as after any start that loads nothing: left as it
        // was, its editable view would go by no file, and a save would ask
        // for none. The bookmark's look stands for the stored settings on
        // this path, and its message stays in view.
        const auto untitledUnlessOpened = qScopeGuard([this] {
            if (document.isBook()) return;
            becomeUntitled();
        });
        bmLoadClick();
        return;
    }
    state.BookmarkFileArg = false;
    // One store object serves the start: the encoding chosen for the file,
    // the stored settings and the file's place come from one reading of it.
    TRegistry store(storePath());
    store.LimitReadsTo(StoreKeys::Program);
    try {
        const QString path = commandLinePath(argument, m_executableDir);
        Readfile(requestFor(path, opensAsBook(argument), &store));
    } catch (...) {
        // The window would otherwise stay in its layout state: neither mode,
        // an editable view whose Space key also starts auto-scroll. Once the
        // error's box is closed it becomes the empty untitled text of a start
        // without a document, in the stored look like that one.
        const std::exception_ptr loadFailure = std::current_exception();
        memo1->setText(QString());
        runCommand([&loadFailure] { std::rethrow_exception(loadFailure); });
        startUntitled(store);
        return;
    }
    // The file goes back to its place once the settings say whether places
    // are kept, also when they cannot be read; a failure of either is
    // reported once both ran.
    std::exception_ptr failure;
    try {
        readOptionsFrom(store);
    } catch (...) {
        failure = std::current_exception();
    }
    bool continued = false;
    try {
        continued = continueAtStoredPlace(&store);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    // The stored settings report in panel 2, but the place gone back to says
    // more, and a text cut at a NUL byte more still.
    if (const QString notice = loadNotice(); !notice.isEmpty())
        StatusBar1->setPanelText(2, notice);
    else if (continued)
        StatusBar1->setPanelText(2, continuedMessage(document.page()));
    if (failure) std::rethrow_exception(failure);
}

void TForm1::startUntitled() {
    TRegistry store(storePath());
    store.LimitReadsTo(StoreKeys::Program);
    startUntitled(store);
}

void TForm1::startUntitled(TRegistry& store) {
    try {
        readOptionsFrom(store);
    } catch (...) {
        // Settings that cannot be read still leave a text to type in.
        becomeUntitled();
        throw;
    }
    becomeUntitled();
}

void TForm1::becomeUntitled() {
    document.becomeUntitled();
}

// A save the user stops, or one that fails, keeps the window open with the
// text in it; otherwise the place of the document shown is kept.
void TForm1::FormClose(QObject*, CloseAction& action) {
    if (!AskSaveFile()) {
        action = CloseAction::None;
        return;
    }
    // The window closes whether the place could be kept or not.
    keepPlace();
}

void TForm1::keepPlaceOnEnd() {
    // A store that cannot take the place is no error to show: nobody is
    // there to close a box.
    keepPlace();
}

void TForm1::exitClick(QObject*) {
    close();
}
