#pragma once

#include "store/registry.h"

#include <QString>

// The voice reading aloud speaks with, as the "Голос ..." dialog leaves it.
// Rate and pitch run from -100 to 100 (0 is the voice's own), volume from 0
// to 100; the speech service takes them as -1..1 and 0..1.
struct VoiceChoice {
    QString voice; // the voice's name as the service lists it; empty: the default Russian one
    // The voice's language as the service lists it ("ru"); a locale's name
    // ("ru_RU") is read as its language.
    QString locale;
    QString module; // the synthesizer of the voice ("espeak-ng"); empty: the service's default
    qint32 rate = 0;
    qint32 pitch = 0;
    qint32 volume = 100;
    bool operator==(const VoiceChoice&) const = default;
};

// They live under StoreKeys::Program\Speech as "Voice", "Locale", "Module",
// "Rate", "Pitch" and "Volume". What is absent, or out of range, reads as the
// default. Raises the store's error when its file cannot be read.
VoiceChoice storedVoiceChoice(TRegistry& reg);
// Writes the choice in one commit; raises "Failed to set data" when the store
// cannot be written.
void storeVoiceChoice(TRegistry& reg, const VoiceChoice& choice);

// The key, for the clean-up of everything the program stored.
extern const QString SpeechKey;
