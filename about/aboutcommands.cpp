#include "about/about.h"
#include "about/help.h"
#include "app/folxmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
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

QString helpFileNameFor(const QString& language) {
    if (language == QLatin1String("uk")) return QStringLiteral("folx.uk.html");
    if (language == QLatin1String("en")) return QStringLiteral("folx.en.html");
    return HelpFileName;
}

QStringList helpFileCandidates(const QString& executableFolder, const QString& language) {
    const QDir folder(executableFolder);
    QStringList names{helpFileNameFor(language)};
    if (names.first() != HelpFileName) names << HelpFileName;
    QStringList candidates;
    for (const QString& name : names)
        candidates << folder.filePath(name)
                   << QDir::cleanPath(folder.filePath(QStringLiteral("../share/folivex/") + name));
    return candidates;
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

    // The interface's language, which the language menu sets as the default
    // locale.
    const QStringList candidates = helpFileCandidates(helpFolder(), QLocale().name().left(2));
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
