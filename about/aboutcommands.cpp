#include "about/about.h"
#include "about/help.h"
#include "app/folxmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

namespace {

QString g_helpFolder;

const QString HelpViewerName = QStringLiteral("helpViewer");

} // namespace

QString helpFolder() {
    return g_helpFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_helpFolder;
}

void setHelpFolder(const QString& folder) {
    g_helpFolder = folder;
}

void TForm1::About1Click(QObject*) {
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
}

void TForm1::HelpClick(QObject*) {
    auto* viewer = findChild<QTextBrowser*>(HelpViewerName, Qt::FindDirectChildrenOnly);
    if (!viewer) {
        // A window of its own beside the main window, kept for the next F1.
        viewer = new QTextBrowser(this);
        viewer->setObjectName(HelpViewerName);
        viewer->setWindowFlag(Qt::Window);
        viewer->setWindowTitle(QStringLiteral("Folivex — справка"));
        viewer->resize(640, 520);
    }

    const QString path = QDir(helpFolder()).filePath(HelpFileName);
    if (QFileInfo(path).isFile()) {
        const QUrl url = QUrl::fromLocalFile(path);
        // The same address again would only scroll; a reload also picks up a
        // file that was missing or changed since the last time.
        if (viewer->source() == url)
            viewer->reload();
        else
            viewer->setSource(url);
    } else {
        viewer->setPlainText(QStringLiteral("Файл справки не найден: ") +
                             QDir::toNativeSeparators(path));
    }
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}
