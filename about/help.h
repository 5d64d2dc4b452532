#pragma once

#include <QString>
#include <QStringList>

// The program's help: an HTML file, shown by the main window's help viewer.
// folx.html is in Russian, the program's own language; the interface's other
// languages have their own file beside it.
inline const QString HelpFileName = QStringLiteral("folx.html");

// The help file of an interface language ("uk" folx.uk.html, "en"
// folx.en.html); HelpFileName for Russian and for any language without one.
QString helpFileNameFor(const QString& language);

// Where the Help command looks for the help of `language` (two letters, as
// QLocale::name() begins), in this order: beside the executable (the build
// folder, or a program unpacked anywhere), then in ../share/folivex/ from the
// executable's folder, where `cmake --install` and the package put it
// (/usr/bin/folivex finds /usr/share/folivex/). For a language with a file
// of its own, its file in both places comes first, then folx.html in both.
QStringList helpFileCandidates(const QString& executableFolder, const QString& language);

// The executable's folder as the Help command takes it, whatever the current
// folder is. Tests point it at a folder of their own; an empty folder
// restores the executable's.
QString helpFolder();
void setHelpFolder(const QString& folder);
