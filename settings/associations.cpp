/*
 * Holds the one table of file types and turns it into the keys a registration command writes to
 * the store. associationsOf() picks a command's types, storeAssociationsOf() keeps those with a
 * key name, and registerInStore() creates and fills their keys. clearStore() does not consult the
 * table but works through ClassKeysToClear, so a type added with store keys has to be added there
 * too. Both store functions set the registry object's root themselves, whatever the caller chose
 * before.
 */
#include "settings/associations.h"

#include "platform/nativepath.h"
#include "store/registry.h"
#include "store/storekeys.h"
#include <QCoreApplication>

namespace {

using enum AssociationPair;
using enum MimeSource;

// clang-format off
const QList<FileAssociation> Associations{
    {".zkl", "folx_zkl", "закладка для Folivex", 3, IconKind::Bookmark,
     "application/x-folivex-bookmark", Own, "Folivex bookmark", "закладка для Folivex", ZklOem},
    {".oem", "folx_oem", "тект для Folivex", 2, IconKind::DosText,
     "text/x-folivex-oem", Own, "DOS text for Folivex", "текст DOS для Folivex", ZklOem},
    // FictionBook books and the zipped ones that book sites hand out, both
    // known to shared-mime-info ("*.fb2", "*.fb2.zip" and their magic). Only
    // the zipped FB2 type, not every zip archive: an archive of anything else
    // stays with the archive manager.
    {".fb2", {}, {}, 0, IconKind::Bookmark,
     "application/x-fictionbook+xml", System, {}, {}, ZklOem},
    {".fb2.zip", {}, {}, 0, IconKind::Bookmark,
     "application/x-zip-compressed-fb2", System, {}, {}, ZklOem},
    // shared-mime-info knows ".nfo" files.
    {".nfo", "folx_nfo", "информация", 1, IconKind::Information,
     "text/x-nfo", SystemWithIcon, {}, {}, NfoDiz},
    {".diz", "folx_diz", "описание содержимого", 1, IconKind::Information,
     "text/x-folivex-diz", Own, "Archive description", "описание содержимого", NfoDiz},
};
// clang-format on

} // namespace

const QList<FileAssociation>& allAssociations() {
    return Associations;
}

// Appending in table order keeps that order in the result: ZklOem gives four types, NfoDiz two.
QList<FileAssociation> associationsOf(AssociationPair pair) {
    QList<FileAssociation> types;
    for (const FileAssociation& type : Associations)
        if (type.command == pair) types << type;
    return types;
}

// The FB2 types have an empty fileType and drop out, so the four types of ZklOem become two, while
// NfoDiz keeps both of its own.
QList<FileAssociation> storeAssociationsOf(AssociationPair pair) {
    QList<FileAssociation> types;
    for (const FileAssociation& type : associationsOf(pair))
        if (type.hasStoreKeys()) types << type;
    return types;
}

QStringList mimeTypesOf(const QList<FileAssociation>& associations) {
    QStringList types;
    for (const FileAssociation& type : associations)
        types << type.mimeType;
    return types;
}

QString associatedText(AssociationPair pair) {
    return pair == AssociationPair::ZklOem
               ? QCoreApplication::translate("Settings", ".zkl & .oem ассоциированы")
               : QCoreApplication::translate("Settings", ".nfo & .diz ассоциированы");
}

// The %1 stays in the text as it is, because the pieces are joined with + and not filled in by
// arg().
QString openCommand(const QString& executable) {
    return u'"' + executable + QStringLiteral("\" \"%1\"");
}

QString iconText(const QString& executable, int iconIndex) {
    return executable + u',' + QString::number(iconIndex);
}

bool registerInStore(TRegistry& reg, AssociationPair pair, const QString& executable) {
    reg.SetRootKey(RegistryRoot::HKEY_CLASSES_ROOT);
    if (!reg.OpenKey(QString(), false)) return false;
    const QList<FileAssociation> types = storeAssociationsOf(pair);
    // The extension and type keys are created first because the second loop opens them without
    // creating them and would pass over a missing one.
    for (const FileAssociation& type : types) {
        reg.CreateKey(type.extension);
        reg.CreateKey(type.fileType);
    }
    reg.CloseKey();
    // The empty name addresses the key's default value. Each key opened here is closed again
    // before the next one is opened.
    const auto writeDefault = [&reg](const QString& key, bool create, const QString& value) {
        if (!reg.OpenKey(key, create)) return;
        reg.WriteString(QString(), value);
        reg.CloseKey();
    };
    for (const FileAssociation& type : types) {
        writeDefault(type.extension, false, type.fileType);
        writeDefault(type.fileType + QStringLiteral("\\shell\\open\\command"), true,
                     openCommand(executable));
        writeDefault(type.fileType + QStringLiteral("\\DefaultIcon"), true,
                     iconText(executable, type.iconIndex));
        writeDefault(type.fileType, false, type.description);
    }
    return true;
}

bool clearStore(TRegistry& reg) {
    reg.SetRootKey(RegistryRoot::HKEY_LOCAL_MACHINE);
    // Starting from true, a store that holds none of the keys counts as cleared.
    bool cleared = true;
    if (reg.KeyExists(StoreKeys::Program)) cleared = reg.DeleteKey(StoreKeys::Program);
    reg.SetRootKey(RegistryRoot::HKEY_CLASSES_ROOT);
    for (const QString& key : ClassKeysToClear) {
        if (!cleared) break;
        if (reg.KeyExists(key)) cleared = reg.DeleteKey(key);
    }
    return cleared;
}

QString damagedStoreQuestion(const QString& damage, const QString& asideName) {
    // The question shows the file name alone; without a slash lastIndexOf() gives -1 and sliced(0)
    // keeps the whole text. Both values go to one arg() call, so a %2 inside the damage message is
    // not taken for a placeholder.
    const QString shown = displayPath(asideName);
    return QCoreApplication::translate("Settings",
                                       "%1.\nОтложить испорченный файл как %2 и начать новый?")
        .arg(damage, shown.sliced(shown.lastIndexOf(u'/') + 1));
}
