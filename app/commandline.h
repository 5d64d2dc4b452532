#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for before any window opens. "--help" and
// "--version" count only as the one argument: with another beside them the
// rule of the window holds (two or more arguments mean no file), and a file
// of either name opens as "./--help".
enum class CommandLineRequest { OpenWindow, PrintHelp, PrintVersion };

// `arguments` without the program's name.
CommandLineRequest commandLineRequest(const QStringList& arguments);

// What "--version" prints: "folivex 0.47" and a line end.
QString versionText();
// What "--help" prints: the usage, the options, where the settings live.
QString helpText();
