#include "speech/speaker.h"

#include <QCoreApplication>
#include <QLocale>
#include <QScopedValueRollback>
#include <QTextToSpeech>
#include <QThread>
#include <QTimer>
#include <QVoice>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

const QString Engine = QStringLiteral("speechd");

double scaled(qint32 value) {
    return std::clamp(value, -100, 100) / 100.0;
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

} // namespace

SpeechError::SpeechError(const QString& reason)
    : FolivexError(
          QCoreApplication::translate("Speech", "Синтезатор речи недоступен: %1").arg(reason)) {}

Speaker::Speaker(QObject* parent)
    : QObject(parent)
    , m_patience(new QTimer(this))
    , m_probe(new QTimer(this)) {
    m_probe->setInterval(2000);
    connect(m_probe, &QTimer::timeout, this, [this] {
        if (!m_waiting) return m_probe->stop();
        if (const auto reason = serviceUnreachable()) {
            m_waiting = false;
            m_broken = true;
            m_probe->stop();
            m_patience->stop();
            emit failed(*reason);
        }
    });
    m_patience->setSingleShot(true);
    connect(m_patience, &QTimer::timeout, this, [this] {
        if (!m_waiting) return;
        m_waiting = false;
        m_broken = true;
        m_probe->stop();
        emit failed(m_began
                        ? QCoreApplication::translate(
                              "Speech",
                              "speech-dispatcher не сообщил о конце фразы (нет звукового вывода?)")
                        : QCoreApplication::translate(
                              "Speech", "speech-dispatcher не начал произносить фразу за %1 с "
                                        "(нет звукового вывода?)")
                              .arg(StartPatience / 1000));
    });
}

int Speaker::patienceFor(qsizetype characters) {
    // The slowest rate speaks some five characters a second.
    return 10000 + int(std::min<qsizetype>(characters, 100000)) * 400;
}

Speaker::~Speaker() {
    if (m_preparing) {
        m_preparing->wait();
        delete m_preparing;
        delete m_prepared;
    }
}

void Speaker::prepare() {
    if (m_engine || m_preparing) return;
    // Only a service that runs already: one that the library would have to
    // start is left until reading aloud is asked for.
    if (serviceSocket().isEmpty() || serviceUnreachable()) return;
    std::signal(SIGPIPE, SIG_IGN);
    QThread* mainThread = QCoreApplication::instance()->thread();
    m_preparing = QThread::create([this, mainThread] {
        auto* engine = new QTextToSpeech(Engine);
        engine->moveToThread(mainThread);
        m_prepared = engine;
    });
    m_preparing->start(QThread::LowPriority);
}

bool Speaker::preparing() const {
    return m_preparing && !m_preparing->isFinished();
}

void Speaker::connectService() {
    // A connection whose service went away is not used again (the
    // service's library does not survive every call on one): a new one is
    // made, which starts the user's service where the desktop lets the
    // library start it.
    // A connection made in the background (prepare()) is taken once ready.
    QTextToSpeech* prepared = nullptr;
    if (m_preparing) {
        m_preparing->wait();
        delete m_preparing;
        m_preparing = nullptr;
        prepared = std::exchange(m_prepared, nullptr);
    }
    if (m_engine && !m_broken && m_engine->state() != QTextToSpeech::Error) {
        delete prepared;
        return;
    }
    delete m_engine;
    m_engine = nullptr;
    m_broken = false;
    m_waiting = false;
    // The service's library writes to its socket without asking for no
    // signal: a service that went away would end the program with SIGPIPE
    // instead of failing the call. Nothing in the program wants that signal.
    std::signal(SIGPIPE, SIG_IGN);
    if (!QTextToSpeech::availableEngines().contains(Engine))
        throw SpeechError(QCoreApplication::translate(
            "Speech",
            "нет модуля speech-dispatcher для Qt TextToSpeech (qt6-speech-speechd-plugin)"));
    QTextToSpeech* engine = prepared;
    if (engine && engine->state() == QTextToSpeech::Error) {
        delete engine;
        engine = nullptr;
    }
    if (engine)
        engine->setParent(this);
    else
        engine = new QTextToSpeech(Engine, this);
    if (engine->state() == QTextToSpeech::Error) {
        const QString reason = engine->errorString();
        delete engine;
        throw SpeechError(serviceUnreachable().value_or(
            reason.isEmpty()
                ? QCoreApplication::translate("Speech", "speech-dispatcher не отвечает")
                : reason));
    }
    if (engine->availableLocales().isEmpty()) {
        delete engine;
        throw SpeechError(
            QCoreApplication::translate("Speech", "в speech-dispatcher нет ни одного голоса"));
    }
    m_engine = engine;
    connect(engine, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Speaking && m_waiting && !m_began) {
            m_began = true;
            m_patience->start(patienceFor(m_saying));
        }
        if (state == QTextToSpeech::Ready && m_waiting) {
            m_waiting = false;
            m_patience->stop();
            m_probe->stop();
            emit utteranceEnded();
        }
    });
    connect(engine, &QTextToSpeech::errorOccurred, this,
            [this](QTextToSpeech::ErrorReason, const QString& reason) {
                if (m_inSay) return;
                m_waiting = false;
                m_broken = true;
                m_patience->stop();
                m_probe->stop();
                emit failed(reason);
            });
    apply(VoiceChoice{});
}

QList<ListedVoice> Speaker::voices() {
    connectService();
    QList<ListedVoice> russian, users, others;
    const QLocale was = m_engine->locale();
    const QVoice wasVoice = m_engine->voice();
    const QLocale::Language usersLanguage = QLocale::system().language();
    QList<QLocale> locales = m_engine->availableLocales();
    std::sort(locales.begin(), locales.end(),
              [](const QLocale& a, const QLocale& b) { return a.name() < b.name(); });
    for (const QLocale& locale : locales) {
        m_engine->setLocale(locale);
        QList<ListedVoice>& list = locale.language() == QLocale::Russian ? russian
                                   : locale.language() == usersLanguage  ? users
                                                                         : others;
        for (const QVoice& voice : m_engine->availableVoices())
            list.append({voice.name(), locale.name()});
    }
    m_engine->setLocale(was);
    m_engine->setVoice(wasVoice);
    return russian + users + others;
}

void Speaker::apply(const VoiceChoice& choice) {
    connectService();
    QLocale locale = choice.locale.isEmpty() ? QLocale(QLocale::Russian, QLocale::Russia)
                                             : QLocale(choice.locale);
    if (!m_engine->availableLocales().contains(locale))
        locale = QLocale(QLocale::Russian, QLocale::Russia);
    m_engine->setLocale(locale);
    if (!choice.voice.isEmpty()) {
        for (const QVoice& voice : m_engine->availableVoices()) {
            if (voice.name() == choice.voice) {
                m_engine->setVoice(voice);
                break;
            }
        }
    }
    m_engine->setRate(scaled(choice.rate));
    m_engine->setPitch(scaled(choice.pitch));
    m_engine->setVolume(std::clamp(choice.volume, 0, 100) / 100.0);
}

void Speaker::say(const QString& text) {
    connectService();
    m_waiting = true;
    {
        const QScopedValueRollback handing(m_inSay, true);
        m_engine->say(text);
    }
    if (m_engine->state() == QTextToSpeech::Error) {
        m_waiting = false;
        m_broken = true;
        throw SpeechError(serviceUnreachable().value_or(m_engine->errorString()));
    }
    m_began = false;
    m_saying = text.size();
    m_patience->start(StartPatience);
    m_probe->start();
    emit saying(text);
}

void Speaker::pause() {
    m_patience->stop();
    m_probe->stop();
    if (usable()) m_engine->pause();
}

void Speaker::resume() {
    if (m_waiting) {
        m_patience->start(m_began ? patienceFor(m_saying) : StartPatience);
        m_probe->start();
    }
    if (usable()) m_engine->resume();
}

void Speaker::stop() {
    m_waiting = false;
    m_patience->stop();
    m_probe->stop();
    if (usable()) m_engine->stop();
}

bool Speaker::usable() const {
    return m_engine && !m_broken;
}
