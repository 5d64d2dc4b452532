#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

// What the command line asks for before any window opens:
// - "--help" or "--version" as the one argument prints that and exits; with
//   another argument beside them the rule of the window holds (two or more
//   arguments mean no file), and a file of either name opens as "./--help";
// - "--" and one argument opens that argument as the file, whatever it looks
//   like ("folivex -- --help" opens the file "--help");
// - an argument starting with "-" that is none of these options, before any
//   "--", is a usage error ("folivex --bogus"; "folivex -- --bogus" opens the
//   file); "-" alone is a file name;
// - "--detect FILE..." prints the encoding of each file; a file whose name
//   starts with "-" goes after a "--" ("--detect -- -notes.txt");
// - anything else opens the window with the arguments as they are.
enum class CommandLineRequest { OpenWindow, PrintHelp, PrintVersion, DetectEncodings, UsageError };

struct CommandLine {
    CommandLineRequest request = CommandLineRequest::OpenWindow;
    // The window's arguments, or the files to detect.
    QStringList files;
    // For a usage error: what is wrong, one line without its end.
    QString error;
};

// Whether an option unknown to the program is refused, or let through when
// it may be one of the toolkit's own (-platform, -display, --style=...): the
// command line is read once before the application object takes those out of
// argv, and once after.
enum class ToolkitOptions { Refuse, LetThrough };

// `arguments` without the program's name.
CommandLine parseCommandLine(const QStringList& arguments,
                             ToolkitOptions toolkitOptions = ToolkitOptions::Refuse);

// Whether `argument` names an option the application object takes out of
// argv, in its one-dash or two-dash form, with or without "=value".
bool mayBeToolkitOption(const QString& argument);

// How a file named on the command line, or dropped on the window, opens. The
// tests are case-sensitive substrings of the whole name: "notes.nfo.txt"
// matches ".nfo", "README.Diz" matches nothing.
// A name containing ".zkl" is a bookmark file.
bool namesBookmarkFile(const QString& name);
// A name containing ".diz", ".oem" or ".nfo" (or the same in capitals) opens
// as a book whatever its size.
bool opensAsBook(const QString& name);

// What "--version" prints: "folivex 0.47" and a line end.
QString versionText();
// The lines of the usage, which "--help" begins with and a usage error
// follows on standard error.
QString usageText();
// What "--help" prints: the usage, the options, where the settings live.
QString helpText();

// Answers --detect: a line "FILE: NAME" on `out` for each file, NAME one of
// encodingName() of the encoding detected or ascii, or a line
// "FILE: error: REASON" on `errors` for a file that cannot be read (missing,
// a folder, a named pipe or a device, a failed read: what is not a regular
// file is refused without waiting on it); FILE as it was given, in its
// bytes. The exit status: 1 when a file could not be read or the answers
// could not be written, else 0.
int printDetectedEncodings(const QStringList& files, std::FILE* out, std::FILE* errors);
