#include "settings/associations.h"

#include "platform/nativepath.h"
#include "store/registry.h"
#include "store/storekeys.h"
#include <QCoreApplication>

namespace {

// clang-format off
const std::array<FileAssociation, 2> ZklOem{{
    {".zkl", "folx_zkl", "закладка для Folivex", 3, IconKind::Bookmark,
     "application/x-folivex-bookmark", true, "Folivex bookmark", "закладка для Folivex"},
    {".oem", "folx_oem", "тект для Folivex", 2, IconKind::DosText,
     "text/x-folivex-oem", true, "DOS text for Folivex", "текст DOS для Folivex"},
}};
const std::array<FileAssociation, 2> NfoDiz{{
    // shared-mime-info knows ".nfo" files.
    {".nfo", "folx_nfo", "информация", 1, IconKind::Information,
     "text/x-nfo", false, {}, {}},
    {".diz", "folx_diz", "описание содержимого", 1, IconKind::Information,
     "text/x-folivex-diz", true, "Archive description", "описание содержимого"},
}};
// clang-format on

} // namespace

const std::array<FileAssociation, 2>& associationsOf(AssociationPair pair) {
    return pair == AssociationPair::ZklOem ? ZklOem : NfoDiz;
}

QList<FileAssociation> allAssociations() {
    return {ZklOem[0], ZklOem[1], NfoDiz[0], NfoDiz[1]};
}

QString associatedText(AssociationPair pair) {
    return pair == AssociationPair::ZklOem
               ? QCoreApplication::translate("Settings", ".zkl & .oem ассоциированы")
               : QCoreApplication::translate("Settings", ".nfo & .diz ассоциированы");
}

QString openCommand(const QString& executable) {
    return u'"' + executable + QStringLiteral("\" \"%1\"");
}

QString iconText(const QString& executable, int iconIndex) {
    return executable + u',' + QString::number(iconIndex);
}

bool registerInStore(TRegistry& reg, AssociationPair pair, const QString& executable) {
    reg.SetRootKey(RegistryRoot::HKEY_CLASSES_ROOT);
    if (!reg.OpenKey(QString(), false)) return false;
    const auto& types = associationsOf(pair);
    for (const FileAssociation& type : types) {
        reg.CreateKey(type.extension);
        reg.CreateKey(type.fileType);
    }
    reg.CloseKey();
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
    const QString shown = displayPath(asideName);
    return QCoreApplication::translate("Settings",
                                       "%1.\nОтложить испорченный файл как %2 и начать новый?")
        .arg(damage, shown.sliced(shown.lastIndexOf(u'/') + 1));
}
