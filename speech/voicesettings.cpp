/*
 * Reads and writes the voice choice under one key of the store. Reading is lenient, replacing an
 * unusable number with its default, while writing clamps numbers into the same ranges, so what is
 * written here reads back unchanged.
 */
#include "speech/voicesettings.h"

#include "store/storekeys.h"

#include <algorithm>

const QString SpeechKey = StoreKeys::Program + QStringLiteral("\\Speech");

namespace {

qint32 readIn(TRegistry& reg, const QString& name, qint32 low, qint32 high, qint32 otherwise) {
    if (!reg.ValueExists(name)) return otherwise;
    try {
        const qint32 value = reg.ReadInteger(name);
        // Out of range gives the default, not the nearest limit: a stored rate of 150 reads as 0.
        return value < low || value > high ? otherwise : value;
    } catch (const RegistryError&) {
        // A text where a number belongs: the default, as for a value not there.
        if (reg.ValueExists(name)) return otherwise;
        // With the value no longer to be found, the error is not about its type and goes on to the
        // caller.
        throw;
    }
}

} // namespace

VoiceChoice storedVoiceChoice(TRegistry& reg) {
    VoiceChoice choice;
    // Reading does not create the key; without it the struct's own defaults are the answer.
    if (!reg.OpenKey(SpeechKey, false)) return choice;
    choice.voice = reg.ReadString(QStringLiteral("Voice"));
    choice.locale = reg.ReadString(QStringLiteral("Locale"));
    choice.module = reg.ReadString(QStringLiteral("Module"));
    choice.rate = readIn(reg, QStringLiteral("Rate"), -100, 100, 0);
    choice.pitch = readIn(reg, QStringLiteral("Pitch"), -100, 100, 0);
    choice.volume = readIn(reg, QStringLiteral("Volume"), 0, 100, 100);
    reg.CloseKey();
    return choice;
}

void storeVoiceChoice(TRegistry& reg, const VoiceChoice& choice) {
    if (!reg.OpenKey(SpeechKey, true)) {
        if (const auto& failure = reg.createFailure())
            throw RegistryError::setData(QStringLiteral("Voice"), *failure);
        throw RegistryError::setData(QStringLiteral("Voice"), QString());
    }
    reg.WriteString(QStringLiteral("Voice"), choice.voice);
    reg.WriteString(QStringLiteral("Locale"), choice.locale);
    reg.WriteString(QStringLiteral("Module"), choice.module);
    // Clamped because readIn() would discard an excess: 120 is stored as 100 instead of later
    // reading as 0.
    reg.WriteInteger(QStringLiteral("Rate"), std::clamp(choice.rate, -100, 100));
    reg.WriteInteger(QStringLiteral("Pitch"), std::clamp(choice.pitch, -100, 100));
    reg.WriteInteger(QStringLiteral("Volume"), std::clamp(choice.volume, 0, 100));
    reg.CloseKey();
}
