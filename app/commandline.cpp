#include "app/commandline.h"

#include "app/version.h"

CommandLineRequest commandLineRequest(const QStringList& arguments) {
    if (arguments.size() != 1) return CommandLineRequest::OpenWindow;
    if (arguments.first() == QLatin1String("--help")) return CommandLineRequest::PrintHelp;
    if (arguments.first() == QLatin1String("--version")) return CommandLineRequest::PrintVersion;
    return CommandLineRequest::OpenWindow;
}

QString versionText() {
    return QStringLiteral("folivex ") + QLatin1String(ProgramVersion) + u'\n';
}

QString helpText() {
    return QStringLiteral(
        "Usage: folivex [FILE]\n"
        "       folivex --help | --version\n"
        "\n"
        "Reader and light editor of plain-text Cyrillic books in code page 866 (DOS)\n"
        "or 1251 (Windows).\n"
        "\n"
        "FILE is a text to open: in the notepad when it fits in 65535 bytes, else as a\n"
        "book, and always as a book when its name contains .nfo, .diz or .oem. A name\n"
        "containing .zkl is a bookmark file: its book opens at its page. With no FILE,\n"
        "or with two or more arguments, an empty untitled text opens.\n"
        "\n"
        "  --help     print this text and exit\n"
        "  --version  print the version and exit\n"
        "\n"
        "Settings and the bookmark: $XDG_CONFIG_HOME/folivex/registry.reg\n"
        "(~/.config/folivex/registry.reg). F1 in the window opens the help;\n"
        "see also folivex(1).\n");
}
