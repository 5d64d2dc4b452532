#pragma once

#include "platform/errors.h"
#include "speech/voicesettings.h"

#include <QList>
#include <QObject>
#include <QString>

class QTextToSpeech;
class QThread;
class QTimer;

// "Синтезатор речи недоступен: <reason>": no speech service, no voice, or the
// service failing; the reason is the service's own.
class SpeechError : public FolivexError {
public:
    explicit SpeechError(const QString& reason);
};

// A voice as the service lists it.
struct ListedVoice {
    QString name;
    QString locale; // "ru_RU"
    bool operator==(const ListedVoice&) const = default;
};

// The desktop's speech service (speech-dispatcher, through Qt TextToSpeech),
// one utterance at a time: say() hands it a sentence, and utteranceEnded()
// follows when the service has spoken it.
class Speaker : public QObject {
    Q_OBJECT
public:
    explicit Speaker(QObject* parent = nullptr);
    ~Speaker() override;

    // Begins to connect in a thread of its own when the user's service is
    // running already (its socket answers): the service lists its voices,
    // which takes it about a second, and the first F10 finds the connection
    // made. Nothing where the service would have to be started.
    void prepare();
    bool preparing() const;
    // Connects to the service the first time, and again after it failed;
    // raises SpeechError when there is none or it has no voice. Connecting
    // asks the service for its voices, which takes it a moment.
    void connectService();
    bool connected() const { return m_engine != nullptr; }

    // The voices of the service: the Russian ones first, then those of the
    // user's locale, then the others.
    QList<ListedVoice> voices();
    // Speaks with `choice` from the next utterance on; a voice no longer
    // there gives the default one of its locale, or the Russian one.
    void apply(const VoiceChoice& choice);

    // Raises SpeechError when the service has failed.
    void say(const QString& text);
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
    QTextToSpeech* m_engine = nullptr;
    // An utterance the service does not begin in StartPatience ms (a service
    // with no sound output), or does not end in patienceFor() ms after it
    // began (one that went away while it spoke), is taken for a failure.
    static constexpr int StartPatience = 10000;
    static int patienceFor(qsizetype characters);
    bool usable() const;

    bool m_waiting = false; // an utterance handed over has not ended yet
    bool m_inSay = false;   // say() is handing one over: its failure raises there
    bool m_broken = false;
    bool m_began = false; // the service began to speak the utterance out
    qsizetype m_saying =
        0; // its length  // the service failed: the connection is made anew before use
    QTimer* m_patience = nullptr;
    QThread* m_preparing = nullptr;
    QTextToSpeech* m_prepared = nullptr; // made by m_preparing, read once it has finished
    // While an utterance is out, whether the service is still there: its
    // library tells nothing when the service goes away in the middle.
    QTimer* m_probe = nullptr;
};
