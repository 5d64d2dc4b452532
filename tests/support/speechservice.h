#pragma once

// A speech-dispatcher of the test's own: its configuration, socket, logs and
// home in a temporary folder, the espeak-ng module for the voices, and its
// sound handed to libao's null driver, so that it speaks on a machine with no
// sound card and no user's session. The utterances it speaks end as soon as
// espeak-ng has made their sound, and the service reports each end as it
// would after playing it. The program finds the service through
// SPEECHD_ADDRESS, set before the first connection.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class SpeechService {
public:
    ~SpeechService() { stop(); }

    // Empty when the service runs; otherwise why it cannot on this machine.
    // At `logLevel` 4 its log (logPath()) times every piece of sound it plays.
    QString start(int logLevel = 3) {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher"));
        if (program.isEmpty()) return QStringLiteral("speech-dispatcher is not installed");
        const QString module = QStringLiteral("/usr/lib/speech-dispatcher-modules/sd_espeak-ng");
        if (!QFileInfo::exists(module))
            return QStringLiteral("speech-dispatcher's espeak-ng module is not installed");
        if (!m_dir.isValid()) return QStringLiteral("no temporary folder");
        for (const char* folder : {"conf/modules", "home", "log", "run"})
            QDir().mkpath(m_dir.filePath(QString::fromLatin1(folder)));
        QFile::setPermissions(m_dir.filePath("run"), QFileDevice::ReadOwner |
                                                         QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner);
        writeFile("conf/speechd.conf",
                  "LogLevel " + QByteArray::number(logLevel) +
                      "\n"
                      "AudioOutputMethod \"libao\"\n"
                      "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                      "DefaultModule espeak-ng\n"
                      "DefaultLanguage \"ru\"\n");
        writeFile("conf/modules/espeak-ng.conf", "");
        writeFile("home/.libao", "default_driver=null\n");

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_dir.filePath("home"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath("run"));
        environment.remove(QStringLiteral("SPEECHD_ADDRESS"));
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(m_dir.path());
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_dir.filePath("log/output.txt"));
        // A socket left by an earlier run is not taken for this one's.
        QFile::remove(socketPath());
        m_process.start(program, {QStringLiteral("--run-single"), QStringLiteral("--timeout"),
                                  QStringLiteral("0"), QStringLiteral("--config-dir"),
                                  m_dir.filePath("conf"), QStringLiteral("--socket-path"),
                                  socketPath(), QStringLiteral("--log-dir"), m_dir.filePath("log"),
                                  QStringLiteral("--pid-file"), m_dir.filePath("run/pid")});
        if (!m_process.waitForStarted(30000))
            return QStringLiteral("speech-dispatcher did not start: ") + m_process.errorString();
        // Ready once its socket takes a connection; a generous wait for a
        // busy machine.
        const QDeadlineTimer deadline(60000);
        while (!accepts(socketPath())) {
            if (m_process.state() != QProcess::Running)
                return QStringLiteral("speech-dispatcher ended at start: ") + log();
            if (deadline.hasExpired())
                return QStringLiteral("speech-dispatcher made no socket in 60 s: ") + log();
            m_process.waitForFinished(20);
        }
        qputenv("SPEECHD_ADDRESS", address().toUtf8());
        return {};
    }

    // Ends it by its process id, as a crash of the service would for its
    // clients, and waits until it is gone.
    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }

    QString logPath() const { return m_dir.filePath("log/speech-dispatcher.log"); }
    QString socketPath() const { return m_dir.filePath("run/speechd.sock"); }
    QString address() const { return QStringLiteral("unix_socket:") + socketPath(); }
    QString log() const {
        QFile file(m_dir.filePath("log/output.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(2000))
                                              : QString();
    }

private:
    static bool accepts(const QString& path) {
        const QByteArray bytes = QFile::encodeName(path);
        sockaddr_un address{};
        if (bytes.size() >= qsizetype(sizeof address.sun_path)) return false;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, bytes.constData(), bytes.size());
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket < 0) return false;
        const bool connected =
            ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(socket);
        return connected;
    }

    void writeFile(const char* name, const QByteArray& bytes) {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }

    QTemporaryDir m_dir;
    QProcess m_process;
};
