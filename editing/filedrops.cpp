// Files dropped on the window, anywhere on it: the first opens as a file
// named on the command line would, at its place.
#include "app/commandline.h"
#include "app/folxmain.h"

#include "platform/fileurls.h"
#include "widgets/statuspanels.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace {

const QString UriListType = QStringLiteral("text/uri-list");

QStringList droppedFiles(const QMimeData* data) {
    return data && data->hasFormat(UriListType) ? filesOfUriList(data->data(UriListType))
                                                : QStringList();
}

// Files are only ever read where they are: a drop taken as a move would
// have the file manager delete the file once it is opened.
void acceptAsCopy(QDropEvent* event) {
    event->ignore();
    if (droppedFiles(event->mimeData()).isEmpty()) return;
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions() & action) {
            event->setDropAction(action);
            event->accept();
            return;
        }
    }
}

QString othersLeftMessage(qsizetype count) {
    return QCoreApplication::translate("Editing", "открыт первый файл, остальные (%1) оставлены")
        .arg(count);
}

} // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    acceptAsCopy(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    acceptAsCopy(event);
}

void TForm1::dropEvent(QDropEvent* event) {
    acceptAsCopy(event);
    if (!event->isAccepted()) return;
    const QStringList files = droppedFiles(event->mimeData());
    // The drag's source waits until the drop returns: the save question and
    // the loading come after it.
    QMetaObject::invokeMethod(
        this, [this, files] { runCommand([this, files] { FormDragDrop(files); }); },
        Qt::QueuedConnection);
}

void TForm1::FormDragDrop(const QStringList& files) {
    if (files.isEmpty()) return;
    const QString& first = files.first();
    if (!AskSaveFile()) return;
    if (namesBookmarkFile(first)) {
        restoringBookmark([this, &first] { restoreBookmarkFile(first); });
    } else {
        const bool placeKept = keepPlace();
        openDocument(first, opensAsBook(first));
        const bool continued = continueAtStoredPlace();
        RedrawMemo();
        StatusBar1->setPanelText(2, openedMessage(continued, placeKept));
    }
    if (files.size() > 1) {
        const QString said = StatusBar1->panelText(2);
        const QString left = othersLeftMessage(files.size() - 1);
        StatusBar1->setPanelText(2, said.isEmpty() ? left : said + QStringLiteral("; ") + left);
    }
}
