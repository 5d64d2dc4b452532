/*
 * Turns the program's arguments into a CommandLine request and supplies the texts and answers for
 * requests that need no window. parseCommandLine settles the exact forms first, hands everything
 * after a leading --detect to detectRequest, and lets the remaining arguments through to the
 * window unless one looks like an unknown option. The parsing functions only build values and
 * touch no file or stream. printDetectedEncodings does the reading and writing: it samples the
 * start of a file or of a book in an archive, names it, and folds failures into an exit status.
 */
#include "app/commandline.h"

#include "archive/ziparchive.h"

#include "app/version.h"
#include "document/encoding.h"
#include "fb2/fb2source.h"
#include "platform/errors.h"
#include "platform/fileio.h"
#include "platform/nativepath.h"

#include <algorithm>

namespace {

const QString EndOfOptions = QStringLiteral("--");

// "-" alone and an empty argument do not count as options. "--" does, so a caller has to test for
// EndOfOptions before asking this.
bool looksLikeOption(const QString& argument) {
    return argument.size() > 1 && argument.startsWith(u'-');
}

// Takes what followed --detect. Only the first "--" is removed, and the scan ends there: {"a.txt",
// "--", "-b.txt"} becomes {"a.txt", "-b.txt"}, and a second "--" would stay as a file name.
CommandLine detectRequest(QStringList files) {
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files[i] == EndOfOptions) {
            files.removeAt(i);
            break;
        }
        if (looksLikeOption(files[i]))
            return {CommandLineRequest::UsageError,
                    {},
                    QStringLiteral("unknown option %1 after --detect (a file of that name goes "
                                   "after --)")
                        .arg(files[i])};
    }
    // Tested after the removal, so "--detect --" is refused just like a bare "--detect".
    if (files.isEmpty())
        return {CommandLineRequest::UsageError,
                {},
                QStringLiteral("--detect needs at least one FILE (see folivex --help)")};
    return {CommandLineRequest::DetectEncodings, files, {}};
}

// The system's reason in an error's details, which read "<path>: <reason>".
QString reasonOf(const FolivexError& error, const QString& path) {
    // An empty reason yields just the part that precedes it, so the cut follows whatever format
    // fileErrorDetails uses. Details that begin otherwise fall back to the error's general
    // message.
    const QString prefix = fileErrorDetails(path, {});
    const QString& details = error.details();
    return details.startsWith(prefix) ? details.mid(prefix.size()) : error.message();
}

QString nameOf(const DetectedEncoding& detected) {
    return detected.ascii ? QStringLiteral("ascii") : encodingName(detected.format.encoding);
}

// What --detect says of a sample: "fb2" for a FictionBook book, else its
// encoding.
QString detectedName(QByteArrayView sample) {
    // The book test comes first: a FictionBook is text as well, and detectSample would answer with
    // its encoding.
    return looksLikeFb2(sample) ? QStringLiteral("fb2") : nameOf(detectSample(sample));
}

// The result of fwrite is dropped here; a failure stays in the stream's error flag, which
// printDetectedEncodings checks for its output stream at the end.
void writeLine(std::FILE* stream, const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stream);
}

} // namespace

// Case-sensitive with no capital variant, unlike opensAsBook: "A.ZKL" does not match.
bool namesBookmarkFile(const QString& name) {
    return name.contains(QLatin1String(".zkl"));
}

bool opensAsBook(const QString& name) {
    static const QLatin1String extensions[] = {QLatin1String(".diz"), QLatin1String(".oem"),
                                               QLatin1String(".nfo"), QLatin1String(".DIZ"),
                                               QLatin1String(".OEM"), QLatin1String(".NFO")};
    for (const QLatin1String extension : extensions)
        if (name.contains(extension)) return true;
    return false;
}

bool mayBeToolkitOption(const QString& argument) {
    // QGuiApplication's, QApplication's and the X11 platform's options.
    static const QLatin1String names[] = {
        QLatin1String("platform"),
        QLatin1String("platformpluginpath"),
        QLatin1String("platformtheme"),
        QLatin1String("plugin"),
        QLatin1String("qwindowgeometry"),
        QLatin1String("qwindowicon"),
        QLatin1String("qwindowtitle"),
        QLatin1String("geometry"),
        QLatin1String("title"),
        QLatin1String("icon"),
        QLatin1String("reverse"),
        QLatin1String("session"),
        QLatin1String("display"),
        QLatin1String("name"),
        QLatin1String("visual"),
        QLatin1String("style"),
        QLatin1String("stylesheet"),
        QLatin1String("widgetcount"),
        QLatin1String("qmljsdebugger"),
        QLatin1String("testability"),
        QLatin1String("nograb"),
        QLatin1String("dograb"),
        QLatin1String("sync"),
    };
    // Without this test the cut below would eat a letter of a plain name, and a file called
    // "xicon" would pass for "icon".
    if (!looksLikeOption(argument)) return false;
    // "--style=fusion" loses two characters and then everything from "=", leaving "style";
    // "-platform" loses one. The view points into `argument`, so nothing is copied.
    QStringView name = QStringView(argument).mid(argument.startsWith(EndOfOptions) ? 2 : 1);
    if (const qsizetype equals = name.indexOf(u'='); equals >= 0) name = name.left(equals);
    for (const QLatin1String known : names)
        if (name == known) return true;
    return false;
}

CommandLine parseCommandLine(const QStringList& arguments, ToolkitOptions toolkitOptions) {
    static const QLatin1String options[] = {QLatin1String("--help"), QLatin1String("--version"),
                                            QLatin1String("--detect")};
    if (arguments.size() == 1 && arguments.first() == QLatin1String("--help"))
        return {CommandLineRequest::PrintHelp, {}, {}};
    if (arguments.size() == 1 && arguments.first() == QLatin1String("--version"))
        return {CommandLineRequest::PrintVersion, {}, {}};
    if (arguments.size() == 2 && arguments.first() == EndOfOptions)
        return {CommandLineRequest::OpenWindow, {arguments[1]}, {}};
    // The toolkit setting is not passed on: after --detect, "-platform" is refused under either
    // value.
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("--detect"))
        return detectRequest(arguments.mid(1));
    for (const QString& argument : arguments) {
        // What follows "--" is not checked, but the list goes on whole: {"--", "a", "b"} reaches
        // the window as three arguments.
        if (argument == EndOfOptions) break;
        // The program's own options pass even where they have no effect, so "--help x" is no usage
        // error and counts as two arguments.
        if (!looksLikeOption(argument) || std::ranges::find(options, argument) != std::end(options))
            continue;
        if (toolkitOptions == ToolkitOptions::LetThrough && mayBeToolkitOption(argument)) continue;
        return {CommandLineRequest::UsageError,
                {},
                QStringLiteral("unknown option %1 (a file of that name opens with folivex -- %1)")
                    .arg(argument)};
    }
    // Under LetThrough the list can still hold toolkit options and their values, such as
    // {"-style", "fusion", "a.txt"}.
    return {CommandLineRequest::OpenWindow, arguments, {}};
}

QString versionText() {
    return QStringLiteral("folivex ") + QLatin1String(ProgramVersion) + u'\n';
}

QString usageText() {
    return QStringLiteral("Usage: folivex [FILE]\n"
                          "       folivex -- FILE\n"
                          "       folivex --detect FILE...\n"
                          "       folivex --help | --version\n");
}

QString helpText() {
    // The encoding names below are typed by hand, while the answers come from detectedName; a name
    // added there has to be added here too.
    return usageText() +
           QStringLiteral(
               "\n"
               "Reader and light editor of plain-text Cyrillic books in code page 866 (DOS),\n"
               "1251 (Windows), KOI8-R, KOI8-U, 1125 (Ukrainian DOS), ISO 8859-5, Mac\n"
               "Cyrillic, UTF-8 or UTF-16.\n"
               "\n"
               "FILE is a text to open: in the notepad when it fits in 65535 characters, else as\n"
               "a book, and always as a book when its name contains .nfo, .diz or .oem. A name\n"
               "containing .zkl is a bookmark file: its book opens at its page. With no FILE,\n"
               "or with two or more arguments, an empty untitled text opens.\n"
               "\n"
               "  --         the next argument is the FILE, even one named like an option\n"
               "  --detect   print \"FILE: ENCODING\" for each FILE and exit, ENCODING one of\n"
               "             cp866, cp1251, koi8-r, koi8-u, cp1125, iso-8859-5, mac-cyrillic,\n"
               "             utf-8, utf-16le, utf-16be, ascii, or fb2 for a FictionBook book;\n"
               "             the exit status is 1 when a FILE cannot be read\n"
               "  --help     print this text and exit\n"
               "  --version  print the version and exit\n"
               "\n"
               "Settings and the bookmark: $XDG_CONFIG_HOME/folivex/registry.reg\n"
               "(~/.config/folivex/registry.reg). F1 in the window opens the help;\n"
               "see also folivex(1).\n");
}

// Each path is handled on its own, so one failure does not keep the later files from being
// answered.
int printDetectedEncodings(const QStringList& files, std::FILE* out, std::FILE* errors) {
    bool allRead = true;
    for (const QString& path : files) {
        const QByteArray given = nativePath(path) + ": ";
        try {
            const ReadOnlyFile file(path);
            const QByteArray sample = file.readUpTo(0, DetectionSampleSize);
            // The content decides, not the name: a zip archive is recognised whatever its
            // extension.
            if (!startsAsZip(sample)) {
                writeLine(out, given + detectedName(sample).toUtf8() + '\n');
                continue;
            }
            // An archive: a line for each book in it, "a.zip » name: cp866".
            const ZipArchive archive(path);
            const QList<ZipArchive::Book> books = archive.books();
            // Thrown so that an archive without books gets an error line and exit status 1, like
            // an unreadable file.
            if (books.isEmpty()) throw ArchiveError(path, {}, NoBooksReason());
            for (const ZipArchive::Book& book : books) {
                // If a member fails here, lines already written for earlier books stay, and one
                // error line naming the archive follows.
                const QByteArray start = archive.readStart(book.member, DetectionSampleSize);
                writeLine(out, nativePath(path) + MemberSeparator.toString().toUtf8() +
                                   book.member.name.toUtf8() + ": " + detectedName(start).toUtf8() +
                                   '\n');
            }
        } catch (const FolivexError& error) {
            allRead = false;
            // The answers so far come first where both streams go to one terminal.
            std::fflush(out);
            writeLine(errors, given + "error: " + reasonOf(error, path).toUtf8() + '\n');
        }
    }
    // A full disk or a closed pipe must not pass for printed answers.
    const bool written = std::fflush(out) == 0 && !std::ferror(out);
    return allRead && written ? 0 : 1;
}
