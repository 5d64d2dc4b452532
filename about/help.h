#pragma once

#include <QString>
#include <QStringList>

// The program's help: an HTML file, shown by the main window's help viewer.
inline const QString HelpFileName = QStringLiteral("folx.html");

// Where the Help command looks for it, in this order: beside the executable
// (the build folder, or a program unpacked anywhere), then in
// ../share/folivex/ from the executable's folder, where `cmake --install`
// and the package put it (/usr/bin/folivex finds /usr/share/folivex/).
QStringList helpFileCandidates(const QString& executableFolder);

// The executable's folder as the Help command takes it, whatever the current
// folder is. Tests point it at a folder of their own; an empty folder
// restores the executable's.
QString helpFolder();
void setHelpFolder(const QString& folder);
