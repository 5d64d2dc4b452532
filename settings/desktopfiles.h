#pragma once

#include "settings/associations.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The texts of the files through which a Linux desktop learns that the
// program opens its file types, in the freedesktop.org formats: a
// desktop entry, a shared-mime-info package, document icons, and the default
// applications of mimeapps.list. Pure functions of their input, for
// settings/desktopintegration.h to write under the user's folders, and for
// packaging/desktopfiles.cpp to write the same entry, types and icons that
// `cmake --install` and the package put under share/.

// The desktop file id, and the file name of the entry under
// $XDG_DATA_HOME/applications.
inline const QString DesktopFileId = QStringLiteral("folivex.desktop");

// Every file the program writes carries this in its first lines, so that
// the clean-up removes only its own files and a registration never replaces
// a file of the same name that someone else put there.
inline constexpr char OwnershipMark[] = "Written by Folivex";
bool isOwnFile(QByteArrayView content);

// Whom a file is for: the per-user files of the association command carry
// the mark above; the installed ones belong to the package, which removes
// them, and carry none.
enum class FileUse { PerUser, Installed };

// The executable's path as one argument of a desktop entry's Exec key: as it
// is ("%" doubled) when it holds none of the characters an Exec key
// reserves; else in double quotes, with the characters reserved
// inside quotes escaped and then the value's own escapes applied ("\" becomes
// four backslashes, "$" becomes "\\$", "%" becomes "%%"). Nothing for a path
// an entry cannot hold: one with bytes that are not UTF-8 (escaped bytes, see
// platform/nativepath.h) or with control characters.
std::optional<QString> quotedExecArgument(const QString& path);

// The desktop entry that opens one file with the program (Exec ... %f) and
// lists the media types; `execArgument` comes from quotedExecArgument(), or
// is the bare name "folivex" for the installed entry. Its icon is the
// program's own, ApplicationIconName.
QByteArray desktopEntry(const QString& execArgument, const QStringList& mimeTypes,
                        FileUse use = FileUse::PerUser);
// The media types of a desktop entry's MimeType key; empty when it has none.
QStringList desktopEntryMimeTypes(QByteArrayView entry);

// The shared-mime-info package for the given file types: each of the
// program's own media types declared with its comments, its glob, its icon
// and as a kind of text/plain; a type shared-mime-info has already gets the
// program's icon and its glob again, nothing else; one whose definition is
// left to shared-mime-info (MimeSource::System) is not in it.
QByteArray mimePackage(const QList<FileAssociation>& associations, FileUse use = FileUse::PerUser);

// The document icons the package of those types names, each once.
QList<IconKind> iconsOf(const QList<FileAssociation>& associations);

// The line of the AppStream metadata's <provides> that stands for its media
// types (packaging/folivex.metainfo.xml.in).
inline constexpr char MediaTypesMark[] = "<!-- the media types of the file associations -->";
// The metadata with that mark replaced by a <mediatype> line for each type,
// indented as the mark was; nothing when the mark is missing, is there twice
// or does not stand alone at the start of a line.
std::optional<QByteArray> withMediaTypes(QByteArrayView metainfo,
                                         const QList<FileAssociation>& associations);

// The name of the program's icon in the hicolor theme (apps/folivex.svg and
// its PNG sizes, installed from resources/folivex.svg).
inline const QString ApplicationIconName = QStringLiteral("folivex");

// The document icons' names in the hicolor theme, and the SVG of each.
QString iconName(IconKind icon);
QByteArray iconSvg(IconKind icon, FileUse use = FileUse::PerUser);

// mimeapps.list with the desktop file id first among the default
// applications of each type: put in front of the list where a line for the
// type is there already (once, wherever it stood in it), added in a
// [Default Applications] group where not. Every other line stays as it was,
// byte for byte.
QByteArray withDefaultApplication(QByteArrayView mimeapps, const QStringList& mimeTypes,
                                  const QString& desktopId);
// mimeapps.list without the id among the default applications: taken out of
// every list, a line left with no application removed, and so is a
// [Default Applications] group left empty. Undoes withDefaultApplication()
// exactly; every other line stays as it was.
QByteArray withoutApplication(QByteArrayView mimeapps, const QString& desktopId);
