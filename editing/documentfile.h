#pragma once

#include "state/readerstate.h"

#include <QString>

// The question asked before a modified notepad text is dropped.
inline const QString SaveQuestion = QStringLiteral("Сохранить файл?");

// A text that was never saved: saving it asks for a name. A path of a real
// file never equals the bare untitled name, not even one that ends in it.
inline bool isUntitled(const QString& fileName) {
    return fileName == UntitledName;
}
