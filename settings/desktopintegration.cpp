/*
 * Registers the program as the handler of its file types on a Linux desktop, and takes that
 * registration back. The texts come from settings/desktopfiles.h; the code here reads, checks,
 * writes and removes the files and runs the two database tools. Registration reads what is there
 * before it writes anything, then writes icons, media types, entry and defaults in that order,
 * refreshes the databases, and raises AssociationError on a failure. Removal starts with the
 * defaults, goes on to the files and then the databases, and returns false on a failure.
 */
#include "settings/desktopintegration.h"

#include "platform/nativepath.h"
#include "platform/savefile.h"
#include "platform/syscalls.h"
#include "settings/desktopfiles.h"

#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <QCoreApplication>

namespace {

// Far larger than any of these files; a larger one is not one of them.
constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;
// The database tools take well under a second; one that takes this long
// hangs, and the window must not wait for it for ever.
constexpr int ToolTimeoutMs = 30000;

// Both the ownership check and the removal walk this list, so a new IconKind has to be added here
// too: otherwise its file would be written unchecked and stay behind after unregistering.
const IconKind AllIcons[] = {IconKind::Information, IconKind::DosText, IconKind::Bookmark};

// The file's content; empty when there is none yet. Raises for a file that
// cannot be read, or that is there but is not the program's own.
QByteArray readOwnFile(const QString& path, bool mustBeOwn) {
    FileContent content = readWholeFile(path, MaxFileBytes);
    if (content.missing()) return {};
    if (!content.ok()) throw AssociationError(content.details);
    // mustBeOwn is false for mimeapps.list alone, which other programs and the desktop write as
    // well.
    if (mustBeOwn && !isOwnFile(content.bytes))
        throw AssociationError(fileErrorDetails(
            path, QStringLiteral("the file was not written by Folivex and is left as it is")));
    return std::move(content.bytes);
}

// Creates the folders first, as a user's data folder may not have them yet, and turns a SaveError
// into the one error type that registration raises.
void writeFile(const QString& path, const QByteArray& bytes) {
    try {
        makeFolders(folderOf(path), 0700);
        saveFileAtomically(path, bytes);
    } catch (const SaveError& failure) {
        throw AssociationError(failure.details());
    }
}

// Runs a tool with its arguments, no shell between; nothing when it is not
// installed. The reason it failed, or an empty text.
QString runTool(const QString& name, const QStringList& arguments) {
    // A tool that is not installed counts as success, so the files are still registered on a
    // desktop without it.
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) return {};
    const QString command = name + u' ' + arguments.join(u' ');
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // With no input to read, a tool cannot sit waiting for the terminal.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(ToolTimeoutMs))
        return command + QStringLiteral(": ") + process.errorString();
    if (!process.waitForFinished(ToolTimeoutMs)) {
        process.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // still runs.
        process.waitForFinished();
        return command + QStringLiteral(": did not finish within %1 s").arg(ToolTimeoutMs / 1000);
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return {};
    // Trimmed before the last line is taken: for "a\nb\n" the reason ends in "b", where the
    // untrimmed text would give an empty last section.
    const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    QString reason = process.exitStatus() == QProcess::NormalExit
                         ? QStringLiteral("exited with status %1").arg(process.exitCode())
                         : QStringLiteral("crashed");
    if (!said.isEmpty()) reason += QStringLiteral(": ") + said.section(u'\n', -1);
    return command + QStringLiteral(": ") + reason;
}

// The tool takes the mime folder itself, not the packages folder below it where the program's file
// lies.
QString updateMimeDatabase(const DesktopFolders& folders) {
    return runTool(QStringLiteral("update-mime-database"),
                   {folders.data + QStringLiteral("/mime")});
}

QString updateDesktopDatabase(const DesktopFolders& folders) {
    return runTool(QStringLiteral("update-desktop-database"),
                   {folders.data + QStringLiteral("/applications")});
}

// Removes the file when it is the program's own; false when that failed.
// `removed` tells whether there was one.
bool removeOwnFile(const QString& path, bool& removed) {
    // A missing file and someone else's file both return true with `removed` still false, so the
    // caller does not refresh a database for them.
    removed = false;
    const FileContent content = readWholeFile(path, MaxFileBytes);
    if (content.missing()) return true;
    if (!content.ok()) return false;
    if (!isOwnFile(content.bytes)) return true;
    // A file that vanished between the read and the unlink is as good as removed, hence ENOENT is
    // no failure.
    if (sys::unlink(nativePath(path).constData()) != 0 && errno != ENOENT) return false;
    removed = true;
    return true;
}

} // namespace

DesktopFolders DesktopFolders::current() {
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
}

QString DesktopFolders::desktopEntry() const {
    return data + QStringLiteral("/applications/") + DesktopFileId;
}

QString DesktopFolders::mimePackage() const {
    return data + QStringLiteral("/mime/packages/folivex.xml");
}

QString DesktopFolders::icon(IconKind icon) const {
    return data + QStringLiteral("/icons/hicolor/scalable/mimetypes/") + iconName(icon) +
           QStringLiteral(".svg");
}

QString DesktopFolders::mimeapps() const {
    return config + QStringLiteral("/mimeapps.list");
}

AssociationError::AssociationError(QString details)
    : FolivexError(QCoreApplication::translate("Settings", "Не удаётся ассоциировать файлы"),
                   std::move(details)) {}

void registerOnDesktop(const DesktopFolders& folders, AssociationPair pair,
                       const QString& executable) {
    const std::optional<QString> exec = quotedExecArgument(executable);
    if (!exec)
        throw AssociationError(fileErrorDetails(
            executable, QStringLiteral("a desktop entry can only name a program whose path is "
                                       "UTF-8 text without control characters")));

    // Every file is checked before the first is written: a file of someone
    // else's stops the registration with nothing changed.
    QStringList types = desktopEntryMimeTypes(readOwnFile(folders.desktopEntry(), true));
    // Called only for the error it raises; the old package is not needed, as a new one is built
    // from the list of types.
    readOwnFile(folders.mimePackage(), true);
    for (IconKind icon : AllIcons)
        readOwnFile(folders.icon(icon), true);
    const QByteArray mimeapps = readOwnFile(folders.mimeapps(), false);

    // The pair's types join those of the existing entry without duplicates: an entry with A and a
    // pair of A and B give A, B.
    const QStringList pairTypes = mimeTypesOf(associationsOf(pair));
    for (const QString& type : pairTypes)
        if (!types.contains(type)) types << type;
    // The package is rewritten whole, so it has to cover the types of earlier registrations too,
    // or they would lose their definitions.
    QList<FileAssociation> registered;
    for (const FileAssociation& type : allAssociations())
        if (types.contains(type.mimeType)) registered << type;

    for (IconKind icon : iconsOf(registered))
        writeFile(folders.icon(icon), iconSvg(icon));
    writeFile(folders.mimePackage(), mimePackage(registered));
    writeFile(folders.desktopEntry(), desktopEntry(*exec, types));
    // Only this pair's types are made default, not all of `types`: if the user has since given an
    // earlier pair to another program, that choice stays. Written after the entry, so that the
    // list does not name an entry that could not be written.
    const QByteArray defaults = withDefaultApplication(mimeapps, pairTypes, DesktopFileId);
    if (defaults != mimeapps) writeFile(folders.mimeapps(), defaults);

    // Both tools run before either result is looked at; the first failure is the one raised, and
    // the files already written stay.
    for (const QString& failure : {updateMimeDatabase(folders), updateDesktopDatabase(folders)})
        if (!failure.isEmpty()) throw AssociationError(failure);
}

bool unregisterFromDesktop(const DesktopFolders& folders) {
    // A missing list is fine, as there is nothing to take out of it; one that cannot be read stops
    // the removal before any file is touched.
    const FileContent mimeapps = readWholeFile(folders.mimeapps(), MaxFileBytes);
    if (!mimeapps.ok() && !mimeapps.missing()) return false;
    if (mimeapps.ok()) {
        const QByteArray left = withoutApplication(mimeapps.bytes, DesktopFileId);
        // A list that never named the program is not rewritten.
        if (left != mimeapps.bytes) {
            if (left.trimmed().isEmpty()) {
                // Nothing but what the program put there.
                if (sys::unlink(nativePath(folders.mimeapps()).constData()) != 0) return false;
            } else {
                try {
                    saveFileAtomically(folders.mimeapps(), left);
                } catch (const SaveError&) {
                    return false;
                }
            }
        }
    }

    bool entryRemoved = false, packageRemoved = false, iconRemoved = false;
    if (!removeOwnFile(folders.desktopEntry(), entryRemoved)) return false;
    if (!removeOwnFile(folders.mimePackage(), packageRemoved)) return false;
    for (IconKind icon : AllIcons)
        if (!removeOwnFile(folders.icon(icon), iconRemoved)) return false;

    // The tools run once the files are gone, since they build their databases from what the
    // folders then hold.
    if (packageRemoved && !updateMimeDatabase(folders).isEmpty()) return false;
    if (entryRemoved && !updateDesktopDatabase(folders).isEmpty()) return false;
    return true;
}
