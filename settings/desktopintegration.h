#pragma once

#include "platform/errors.h"
#include "settings/associations.h"

#include <QString>

// A Linux desktop reads no registry: it learns which program opens a file
// from the freedesktop.org files under the user's data and config folders.
// Registering a pair of file types writes them there:
//
//   $XDG_DATA_HOME/applications/folivex.desktop   the entry that starts the
//                                                  program on one file
//   $XDG_DATA_HOME/mime/packages/folivex.xml      the media types
//   $XDG_DATA_HOME/icons/hicolor/scalable/mimetypes/folivex-*.svg
//   $XDG_CONFIG_HOME/mimeapps.list                the program first among the
//                                                  default applications
//
// and then runs update-mime-database and update-desktop-database on the
// user's folders where they are installed. Nothing needs root.

// The folders, as the desktop finds them ($XDG_DATA_HOME, $XDG_CONFIG_HOME
// or their defaults under the home folder).
struct DesktopFolders {
    QString data;
    QString config;

    static DesktopFolders current();

    QString desktopEntry() const;
    QString mimePackage() const;
    QString icon(IconKind icon) const;
    QString mimeapps() const;
};

// "Не удаётся ассоциировать файлы": the desktop side of a registration
// failed; details() names the file or the tool and the reason.
class AssociationError : public FolivexError {
public:
    explicit AssociationError(QString details);
};

// Writes the files for the pair, keeping the types registered before (the
// entry lists them all), and makes the program the default application of
// the pair's types. Raises AssociationError when the executable's path
// cannot go into a desktop entry, when one of the files is there but was not
// written by the program (it is never replaced), when a file cannot be read
// or written, or when a database tool fails or runs longer than 30 seconds.
void registerOnDesktop(const DesktopFolders& folders, AssociationPair pair,
                       const QString& executable);

// Takes the program out of mimeapps.list, removes the files it wrote (a file
// of the same name that it did not write stays) and brings the databases up
// to date. Stops at the first step that fails; true when none did.
bool unregisterFromDesktop(const DesktopFolders& folders);
