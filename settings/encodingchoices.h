#pragma once

#include <QCoreApplication>

#include "platform/textcodec.h"
#include "store/registry.h"

#include <QString>

#include <optional>

// The encodings the user chose for files with the encoding items, kept in
// the store by the file's full path so that the file opens in the same
// encoding next time instead of a detected one. The most recent choices come
// first; at most MaxEncodingChoices are kept, the oldest dropped.
//
// They live under StoreKeys::EncodingChoices as the values "1", "2" ...,
// each "<encodingName>|<path>" (the name holds no "|", the path may).
inline constexpr int MaxEncodingChoices = 500;

// The choice stored for `path` (a full path), if there is one; values that
// do not read as choices are passed over (store/recentlist.h). Raises the
// store's error when its file cannot be read or parsed.
std::optional<TextEncoding> storedEncodingChoice(TRegistry& reg, const QString& path);

// Stores `encoding` as the choice for `path`, first in the list, in one
// locked commit. False when the store cannot be written (a read-only config
// folder, another copy holding the lock); raises the store's error when its
// file cannot be read or parsed.
bool storeEncodingChoice(TRegistry& reg, const QString& path, TextEncoding encoding);

// Status panel 2 when a choice could not be kept.
inline QString EncodingChoiceNotStored() {
    return QCoreApplication::translate(
        "Settings", "кодировка файла не запомнена: настройки недоступны для записи");
}
