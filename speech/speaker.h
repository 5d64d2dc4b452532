#pragma once

#include "platform/errors.h"
#include "speech/voicelist.h"
#include "speech/voicesettings.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstddef>
#include <optional>

class QThread;
class QTimer;

// "Синтезатор речи недоступен: <reason>": no speech service, no voice, or the
// service failing; the reason is the service's own.
class SpeechError : public FolivexError {
public:
    explicit SpeechError(const QString& reason);
};

// The voices of the speech service, listed in a thread of its own: the
// service takes about a second for espeak-ng's thirteen thousand, and the
// window goes on meanwhile. listed() follows once they are there, or the
// listing failed.
class VoiceListing : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Listing, Listed, Failed };
    explicit VoiceListing(QObject* parent = nullptr);
    ~VoiceListing() override;

    // Asks the service over a connection of the listing's own; nothing
    // while it lists or once it has listed.
    void start();
    State state() const { return m_state; }
    // In the service's order (the modules', then each module's).
    const QList<ListedVoice>& voices() const { return m_voices; }
    QString failure() const { return m_failure; }

    // The ends of a listing: the voices, or why there are none.
    void finish(const QList<ListedVoice>& voices);
    void fail(const QString& reason);

signals:
    void listed();

private:
    State m_state = State::Idle;
    QList<ListedVoice> m_voices;
    QString m_failure;
    QThread* m_thread = nullptr;
};

// The desktop's speech service (speech-dispatcher, through its own library),
// one utterance at a time: say() hands it a sentence, and utteranceEnded()
// follows when the service has spoken it.
class Speaker : public QObject {
    Q_OBJECT
public:
    explicit Speaker(QObject* parent = nullptr);
    ~Speaker() override;

    // Connects to the service the first time, and again after it failed;
    // raises SpeechError when there is none or it has no synthesizer. A
    // connection takes the service a millisecond; where the desktop lets
    // it, the library first starts the user's service.
    void connectService();
    bool connected() const { return m_connection != nullptr; }

    // The service's voices, listed when asked for the first time (and again
    // after a listing that failed).
    VoiceListing& listing();

    // Speaks with `choice` from the next utterance on; an empty voice is the
    // default one of its language, Russian where none is stored.
    void apply(const VoiceChoice& choice);

    // Raises SpeechError when the service has failed.
    void say(const QString& text);
    // Holds the utterance out; resume() speaks it again from its start.
    void pause();
    void resume();
    // Stops the utterance; no utteranceEnded() follows for it.
    void stop();
    bool speaking() const { return m_waiting; }

signals:
    // A sentence handed to the service, as it was handed.
    void saying(const QString& text);
    void utteranceEnded();
    // The service failed: its reason.
    void failed(const QString& reason);

private:
    // What the service tells of utterance `message` (libspeechd's
    // SPDNotificationType), brought over from the library's thread.
    void notified(std::size_t message, int event);
    void fail(const QString& reason);
    // Hands `text` to the service as the utterance out.
    void hand(const QString& text);
    void disconnect();
    bool usable() const;

    void* m_connection = nullptr; // libspeechd's SPDConnection, which has no name to declare
    VoiceChoice m_chosen;         // the last choice applied, for a connection made anew
    // What the connection speaks with: none told yet on a new one.
    std::optional<VoiceChoice> m_applied;
    // A choice that needs a connection of its own, made before the next
    // utterance: the one out goes on with the voice it began with.
    std::optional<VoiceChoice> m_pending;
    // An utterance the service does not begin in StartPatience ms (a service
    // with no sound output), or does not end in patienceFor() ms after it
    // began, is taken for a failure.
    static constexpr int StartPatience = 10000;
    static int patienceFor(qsizetype characters);

    bool m_waiting = false;    // an utterance handed over has not ended yet
    bool m_broken = false;     // the service failed: the connection is made anew before use
    bool m_began = false;      // the service began to speak the utterance out
    std::size_t m_message = 0; // the service's number of the utterance out
    QString m_text;            // its text
    bool m_paused = false;     // held by pause(): the service speaks nothing
    QTimer* m_patience = nullptr;
    // While an utterance is out, whether the service is still there: its
    // library tells nothing when the service goes away in the middle.
    QTimer* m_probe = nullptr;
    VoiceListing* m_listing = nullptr;
};
