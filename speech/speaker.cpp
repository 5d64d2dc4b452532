#include "speech/speaker.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <libspeechd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// libspeechd 0.11 exports these and frees its lists with them, but its
// header declares them only from 0.12 on.
extern "C" {
void free_spd_voices(SPDVoice** voices);
void free_spd_modules(char** modules);
}

namespace {

const char* const Client = "folivex";

SPDConnection* spd(void* connection) {
    return static_cast<SPDConnection*>(connection);
}

// The local socket the service listens on, where its library looks for it;
// empty when it is reached some other way.
QString serviceSocket() {
    const QByteArray address = qgetenv("SPEECHD_ADDRESS");
    if (!address.isEmpty()) {
        const QByteArray method = "unix_socket:";
        return address.startsWith(method) ? QFile::decodeName(address.mid(method.size()))
                                          : QString();
    }
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return {};
    return QFile::decodeName(runtime) + QStringLiteral("/speech-dispatcher/speechd.sock");
}

// Why nothing answers at the service's socket ("<path>: Connection
// refused"); none while something does, or when there is no socket to try.
std::optional<QString> serviceUnreachable() {
    const QString path = serviceSocket();
    if (path.isEmpty()) return std::nullopt;
    const QByteArray bytes = QFile::encodeName(path);
    sockaddr_un address{};
    if (bytes.size() >= qsizetype(sizeof address.sun_path)) return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), bytes.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0) return std::nullopt;
    std::optional<QString> reason;
    // A busy service (EAGAIN) is there all the same.
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno != EAGAIN && errno != EINPROGRESS)
        reason = QStringLiteral("speech-dispatcher, ") + path + QStringLiteral(": ") +
                 QString::fromLocal8Bit(std::strerror(errno));
    ::close(socket);
    return reason;
}

// A connection to the service, or why there is none: the socket's own
// reason where nothing answers there, or the library's.
SPDConnection* openConnection(const char* name, SPDConnectionMode mode, bool startService,
                              QString* reason) {
    // The library writes to its socket without asking for no signal: a
    // service that went away would end the program with SIGPIPE instead of
    // failing the call. Nothing in the program wants that signal.
    std::signal(SIGPIPE, SIG_IGN);
    char* error = nullptr;
    SPDConnection* connection =
        spd_open2(Client, name, nullptr, mode, nullptr, startService, &error);
    if (!connection) {
        const QString library = error ? QString::fromLocal8Bit(error).trimmed() : QString();
        *reason = serviceUnreachable().value_or(
            library.isEmpty()
                ? QCoreApplication::translate("Speaker", "speech-dispatcher не отвечает")
                : library);
    }
    std::free(error);
    return connection;
}

// The language the service is told: its own tag as stored, the language of a
// locale's name, Russian where none is stored.
QByteArray serviceLanguage(const QString& stored) {
    if (stored.isEmpty()) return "ru";
    return (stored.contains(u'_') ? primaryLanguage(stored) : stored).toUtf8();
}

// The library tells of utterances in a thread of its own, naming the
// connection by the service's number of it: the speaker that made it.
std::mutex listenersLock;
QHash<std::size_t, QPointer<Speaker>>& listeners() {
    static QHash<std::size_t, QPointer<Speaker>> all;
    return all;
}

} // namespace

SpeechError::SpeechError(const QString& reason)
    : FolivexError(
          QCoreApplication::translate("Speech", "Синтезатор речи недоступен: %1").arg(reason)) {}

VoiceListing::VoiceListing(QObject* parent)
    : QObject(parent) {}

VoiceListing::~VoiceListing() {
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void VoiceListing::start() {
    if (m_state == State::Listing || m_state == State::Listed) return;
    m_state = State::Listing;
    m_failure.clear();
    m_thread = QThread::create([this] {
        QString reason;
        QList<ListedVoice> found;
        SPDConnection* connection = openConnection("voices", SPD_MODE_SINGLE, false, &reason);
        if (connection) {
            char** modules = spd_list_modules(connection);
            if (!modules)
                reason = QCoreApplication::translate(
                    "Speaker", "speech-dispatcher не назвал своих синтезаторов");
            for (char** module = modules; module && *module; ++module) {
                if (spd_set_output_module(connection, *module) != 0) continue;
                SPDVoice** voices = spd_list_synthesis_voices(connection);
                for (SPDVoice** voice = voices; voice && *voice; ++voice) {
                    found.append({QString::fromUtf8((*voice)->name),
                                  QString::fromUtf8((*voice)->language),
                                  QString::fromUtf8(*module)});
                }
                if (voices) free_spd_voices(voices);
            }
            if (modules) free_spd_modules(modules);
            spd_close(connection);
            if (found.isEmpty() && reason.isEmpty())
                reason = serviceUnreachable().value_or(QCoreApplication::translate(
                    "Speaker", "в speech-dispatcher нет ни одного голоса"));
        }
        QMetaObject::invokeMethod(
            this,
            [this, found, reason] {
                if (found.isEmpty())
                    fail(reason);
                else
                    finish(found);
            },
            Qt::QueuedConnection);
    });
    m_thread->start(QThread::LowPriority);
}

void VoiceListing::finish(const QList<ListedVoice>& voices) {
    if (m_thread) {
        m_thread->wait();
        delete std::exchange(m_thread, nullptr);
    }
    m_voices = voices;
    m_state = State::Listed;
    emit listed();
}

void VoiceListing::fail(const QString& reason) {
    if (m_thread) {
        m_thread->wait();
        delete std::exchange(m_thread, nullptr);
    }
    m_voices.clear();
    m_failure = reason;
    m_state = State::Failed;
    emit listed();
}

Speaker::Speaker(QObject* parent)
    : QObject(parent)
    , m_patience(new QTimer(this))
    , m_probe(new QTimer(this))
    , m_listing(new VoiceListing(this)) {
    m_probe->setInterval(2000);
    connect(m_probe, &QTimer::timeout, this, [this] {
        if (!m_waiting) return m_probe->stop();
        if (const auto reason = serviceUnreachable()) fail(*reason);
    });
    m_patience->setSingleShot(true);
    connect(m_patience, &QTimer::timeout, this, [this] {
        if (!m_waiting) return;
        fail(m_began ? tr("speech-dispatcher не сообщил о конце фразы (нет звукового вывода?)")
                     : tr("speech-dispatcher не начал произносить фразу за %1 с "
                          "(нет звукового вывода?)")
                           .arg(StartPatience / 1000));
    });
}

int Speaker::patienceFor(qsizetype characters) {
    // The slowest rate speaks some five characters a second.
    return 10000 + int(std::min<qsizetype>(characters, 100000)) * 400;
}

Speaker::~Speaker() {
    disconnect();
}

void Speaker::disconnect() {
    if (!m_connection) return;
    {
        const std::lock_guard lock(listenersLock);
        for (auto i = listeners().begin(); i != listeners().end();) {
            if (i.value() == this)
                i = listeners().erase(i);
            else
                ++i;
        }
    }
    // Waits for the library's thread, which no longer finds this speaker.
    spd_close(spd(std::exchange(m_connection, nullptr)));
}

void Speaker::connectService() {
    // A connection whose service went away is not used again: a new one is
    // made, which starts the user's service where the desktop lets the
    // library start it.
    if (m_connection && !m_broken) return;
    disconnect();
    m_broken = false;
    m_waiting = false;
    QString reason;
    SPDConnection* connection = openConnection("main", SPD_MODE_THREADED, true, &reason);
    if (!connection) throw SpeechError(reason);
    char** modules = spd_list_modules(connection);
    const bool none = !modules || !*modules;
    if (modules) free_spd_modules(modules);
    if (none) {
        spd_close(connection);
        throw SpeechError(serviceUnreachable().value_or(
            QCoreApplication::translate("Speaker", "в speech-dispatcher нет ни одного голоса")));
    }
    const int client = spd_get_client_id(connection);
    {
        const std::lock_guard lock(listenersLock);
        listeners().insert(std::size_t(client), this);
    }
    m_connection = connection;
    const auto told = [](std::size_t message, std::size_t client, SPDNotificationType event) {
        const std::lock_guard lock(listenersLock);
        const QPointer<Speaker> speaker = listeners().value(client);
        if (!speaker) return;
        QMetaObject::invokeMethod(
            speaker.data(),
            [speaker, message, event] {
                if (speaker) speaker->notified(message, int(event));
            },
            Qt::QueuedConnection);
    };
    connection->callback_begin = told;
    connection->callback_end = told;
    connection->callback_cancel = told;
    spd_set_notification_on(connection, SPD_BEGIN);
    spd_set_notification_on(connection, SPD_END);
    spd_set_notification_on(connection, SPD_CANCEL);
    m_applied.reset();
    m_pending.reset();
    // A connection made anew speaks with what was chosen for the last.
    const VoiceChoice chosen = m_chosen;
    apply(chosen);
}

VoiceListing& Speaker::listing() {
    m_listing->start();
    return *m_listing;
}

void Speaker::notified(std::size_t message, int event) {
    // A paused utterance was stopped on purpose: its end is not the end.
    if (!m_waiting || m_paused || message != m_message) return;
    switch (event) {
    case SPD_EVENT_BEGIN:
        if (!m_began) {
            m_began = true;
            m_patience->start(patienceFor(m_text.size()));
        }
        return;
    case SPD_EVENT_END:
        m_waiting = false;
        m_patience->stop();
        m_probe->stop();
        emit utteranceEnded();
        return;
    case SPD_EVENT_CANCEL:
        // Cancelled by someone else (another client's "stop all"): the
        // reading goes on with the next sentence as after an end.
        m_waiting = false;
        m_patience->stop();
        m_probe->stop();
        emit utteranceEnded();
        return;
    default:
        return;
    }
}

void Speaker::fail(const QString& reason) {
    m_waiting = false;
    m_broken = true;
    m_probe->stop();
    m_patience->stop();
    emit failed(reason);
}

void Speaker::apply(const VoiceChoice& choice) {
    m_chosen = choice;
    connectService();
    // The service keeps what it was told: only what changed is told again.
    // It does not forget a voice or a synthesizer it was given, so going
    // back to the defaults takes a connection of its own.
    if (m_applied && ((!m_applied->voice.isEmpty() && choice.voice.isEmpty()) ||
                      (!m_applied->module.isEmpty() && choice.module.isEmpty()))) {
        if (m_waiting) {
            m_pending = choice;
            return;
        }
        disconnect();
        connectService();
    }
    m_pending.reset();
    const std::optional<VoiceChoice>& was = m_applied;
    const bool otherModule = !was || was->module != choice.module;
    // A synthesizer or a voice no longer there leaves the service's default
    // one for the language.
    if (otherModule && !choice.module.isEmpty())
        spd_set_output_module(spd(m_connection), choice.module.toUtf8().constData());
    bool told = true;
    if (otherModule || was->locale != choice.locale)
        told = spd_set_language(spd(m_connection), serviceLanguage(choice.locale).constData()) == 0;
    if (told && !choice.voice.isEmpty() && (otherModule || was->voice != choice.voice))
        spd_set_synthesis_voice(spd(m_connection), choice.voice.toUtf8().constData());
    if (told && (!was || was->rate != choice.rate))
        told = spd_set_voice_rate(spd(m_connection), std::clamp(choice.rate, -100, 100)) == 0;
    if (told && (!was || was->pitch != choice.pitch))
        told = spd_set_voice_pitch(spd(m_connection), std::clamp(choice.pitch, -100, 100)) == 0;
    if (told && (!was || was->volume != choice.volume))
        told = spd_set_volume(spd(m_connection), std::clamp(choice.volume, 0, 100) * 2 - 100) == 0;
    if (!told) {
        m_broken = true;
        // The service went away since the connection was made (and may be
        // back, started anew): a new connection, once, which is told the
        // choice or raises why it cannot be.
        if (was) return connectService();
        throw SpeechError(serviceUnreachable().value_or(QCoreApplication::translate(
            "Speaker", "speech-dispatcher не принял настройки голоса")));
    }
    m_applied = choice;
}

void Speaker::say(const QString& text) {
    connectService();
    if (m_pending && !m_waiting) {
        const VoiceChoice pending = *m_pending;
        apply(pending);
    }
    hand(text);
    m_paused = false;
    emit saying(text);
}

void Speaker::hand(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    int message = spd_say(spd(m_connection), SPD_TEXT, bytes.constData());
    if (message < 0) {
        // The service went away since the last utterance (and may be back,
        // started anew): a new connection, once.
        m_waiting = false;
        m_broken = true;
        connectService();
        message = spd_say(spd(m_connection), SPD_TEXT, bytes.constData());
    }
    if (message < 0) {
        m_broken = true;
        throw SpeechError(serviceUnreachable().value_or(
            QCoreApplication::translate("Speaker", "speech-dispatcher не принял фразу")));
    }
    m_waiting = true;
    m_message = std::size_t(message);
    m_began = false;
    m_text = text;
    m_patience->start(StartPatience);
    m_probe->start();
}

void Speaker::pause() {
    m_patience->stop();
    m_probe->stop();
    if (!m_waiting || m_paused) return;
    m_paused = true;
    // The service's own pause holds a text utterance only at the marks its
    // synthesizer sets, and with espeak-ng leaves the connection speaking
    // nothing after its resume: the utterance is stopped, and resume()
    // speaks it again from its start.
    if (usable()) spd_cancel(spd(m_connection));
}

void Speaker::resume() {
    if (!m_waiting || !m_paused) return;
    m_paused = false;
    connectService();
    hand(m_text);
}

void Speaker::stop() {
    m_waiting = false;
    m_paused = false;
    m_patience->stop();
    m_probe->stop();
    if (usable()) spd_cancel(spd(m_connection));
}

bool Speaker::usable() const {
    return m_connection && !m_broken;
}
