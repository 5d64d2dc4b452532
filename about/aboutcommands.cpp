#include "about/about.h"
#include "about/help.h"
#include "app/folxmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>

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

QStringList helpFileCandidates(const QString& executableFolder) {
    const QDir folder(executableFolder);
    return {folder.filePath(HelpFileName),
            QDir::cleanPath(folder.filePath(QStringLiteral("../share/folivex/") + HelpFileName))};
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
        viewer->setWindowTitle(QCoreApplication::translate("About", "Folivex — справка"));
        viewer->resize(640, 520);
    }

    const QStringList candidates = helpFileCandidates(helpFolder());
    const auto found = std::find_if(candidates.cbegin(), candidates.cend(),
                                    [](const QString& path) { return QFileInfo(path).isFile(); });
    if (found != candidates.cend()) {
        const QUrl url = QUrl::fromLocalFile(*found);
        // The same address again would only scroll; a reload also picks up a
        // file that was missing or changed since the last time.
        if (viewer->source() == url)
            viewer->reload();
        else
            viewer->setSource(url);
    } else {
        // Every place looked in, one a line.
        viewer->setPlainText(QCoreApplication::translate("About", "Файл справки не найден:\n%1")
                                 .arg(candidates.join(u'\n')));
    }
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}
