#pragma once

#include <QString>

// The program's help: an HTML file beside the executable, shown by the main
// window's help viewer.
inline const QString HelpFileName = QStringLiteral("folx.html");

// The folder the Help command looks in: the executable's, whatever the
// current folder is. Tests point it at a folder of their own; an empty
// folder restores the executable's.
QString helpFolder();
void setHelpFolder(const QString& folder);
