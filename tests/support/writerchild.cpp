// The program's three atomic writes, run in a child process by the tests of
// real write faults and of crash safety: a text saved whole, the settings
// store committed, a bookmark file updated. Each write holds one of two
// generations, 0 or 1, whose files differ in every value and in size. It
// also saves one text as another user would (a link in /tmp), and commits
// to the store beside a second child (two running copies at once).
//
//   writerchild [options] write FOLDER GENERATION
//       writes the three files of FOLDER once and prints one line for each:
//       "<file>\tok", or "<file>\t<error message>\t<error details>"
//   writerchild [options] save FILE
//       saves the text "saved\n" to FILE as Save does and prints one line:
//       "save\tok", or "save\t<error message>\t<error details>"
//   writerchild store-rounds STORE NAME ROUNDS
//       prints "started", waits for a line on its standard input (so that
//       two of them can be set off together), then commits the values
//       NAME0 .. NAME<ROUNDS-1> (the integer i for NAMEi) to the key
//       Software\Zovrel\Folivex\Race of the settings store STORE, one
//       commit each (made again when the other child's lock kept it out for
//       the whole wait), and prints "done", or the error's texts
//   writerchild list-rounds STORE NAME ROUNDS
//       as store-rounds, but each round i stores the reading place of
//       /NAME/i.txt (a book at page i+1) and its encoding choice (KOI8-R),
//       as leaving a file does, each stored again when the other child's
//       lock kept it out
//   writerchild loop FOLDER
//       prints "started", then writes generation 0, 1, 0, ... until it is
//       killed, printing "." after each file
//   writerchild read-only-mount FOLDER
//       mounts a file system of its own on FOLDER (in a mount namespace of
//       its own), writes generation 0, makes the file system read-only and
//       writes generation 1 as "write" does, adding "\tkept" to each line
//       when the file still holds generation 0; exits 77 when the system
//       does not let it mount
//
// Options:
//   --file-size-limit N  no file may grow past N bytes (RLIMIT_FSIZE): the
//                        write that would fails with EFBIG, as on a full disk
//   --slow-writes        each write() moves at most 4096 bytes and waits
//                        1 ms first, so that a file's write takes longer
//                        than the rest of its work, however fast the disk
//                        and however slow the build
//   --as-nobody          when run as root, drop to the user nobody first, so
//                        that permission bits count
#include "support/writergenerations.h"

#include "platform/errors.h"
#include "settings/encodingchoices.h"
#include "settings/readingplaces.h"
#include "support/filefaults.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void say(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the three files; one line for each, with "\tkept" when asked and
// the file still holds `kept`'s content.
void writeAll(const QString& folder, int generation, int kept = -1) {
    for (const WriterFile& file : writerFiles()) {
        QByteArray line = file.name;
        try {
            file.write(folder, generation);
            line += "\tok";
        } catch (const FolivexError& error) {
            line += '\t' + error.message().toUtf8() + '\t' + error.details().toUtf8();
        }
        if (kept >= 0 && fileBytes(folder + '/' + file.name) == file.content(kept))
            line += "\tkept";
        say(line);
    }
}

bool writeFile(const char* path, const QByteArray& bytes) {
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A mount namespace of this process's own, where it may mount: as root
// directly, as anyone else through a user namespace where it is root.
bool ownMountNamespace() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        if (!writeFile("/proc/self/setgroups", "deny") ||
            !writeFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
            !writeFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return false;
    }
    // Nothing mounted here may reach the parent's view of the folders.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

int readOnlyMount(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    if (!ownMountNamespace() ||
        ::mount("folivex-test", native.constData(), "tmpfs", 0, "size=4m,mode=0700") != 0)
        return 77;
    writeAll(folder, 0);
    if (::mount(nullptr, native.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return 77;
    writeAll(folder, 1, 0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    std::unique_ptr<FileFaults> slowWrites;
    while (!args.isEmpty() && args.first().startsWith("--")) {
        const QString option = args.takeFirst();
        if (option == "--slow-writes") {
            FileFault slow{FileCall::Write};
            slow.bytes = 4096;
            slow.times = -1;
            slow.before = [] { ::usleep(1000); };
            slowWrites = std::make_unique<FileFaults>(std::vector<FileFault>{slow});
        } else if (option == "--file-size-limit" && !args.isEmpty()) {
            // The failure comes back as EFBIG instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = args.takeFirst().toULongLong();
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        } else if (option == "--as-nobody") {
            if (::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                return 2;
        } else {
            return 2;
        }
    }
    if (args.size() == 3 && args[0] == "write") {
        writeAll(args[1], args[2].toInt());
        return 0;
    }
    if (args.size() == 2 && args[0] == "save") {
        try {
            saveFileAtomically(args[1], "saved\n");
            say("save\tok");
        } catch (const FolivexError& error) {
            say("save\t" + error.message().toUtf8() + '\t' + error.details().toUtf8());
        }
        return 0;
    }
    if (args.size() == 4 && args[0] == "store-rounds") {
        say("started");
        char go[16];
        if (!std::fgets(go, sizeof go, stdin)) return 2;
        // A commit that waited its 3 s for the other child's lock (a disk
        // slow to sync) is made again: the test is about values lost, and a
        // commit refused is not one.
        const auto commit = [&](int round) {
            TRegistry reg(args[1]);
            if (!reg.OpenKey("Software\\Zovrel\\Folivex\\Race", true)) return false;
            reg.WriteInteger(args[2] + QString::number(round), round);
            try {
                reg.CloseKey();
            } catch (const FolivexError& error) {
                if (!error.details().contains("held by another running copy")) throw;
                return false;
            }
            return true;
        };
        try {
            for (int round = 0; round < args[3].toInt(); ++round) {
                int tries = 0;
                while (!commit(round))
                    if (++tries == 20) throw FolivexError("the lock never came free", args[1]);
            }
        } catch (const FolivexError& error) {
            say(error.message().toUtf8() + '\t' + error.details().toUtf8());
            return 1;
        }
        say("done");
        return 0;
    }
    if (args.size() == 4 && args[0] == "list-rounds") {
        say("started");
        char go[16];
        if (!std::fgets(go, sizeof go, stdin)) return 2;
        // False only when the store could not be written: the other
        // child's lock, held past the wait on a disk slow to sync.
        const auto again = [](const std::function<bool()>& store) {
            for (int tries = 0; !store(); ++tries)
                if (tries == 20) throw FolivexError("the lock never came free");
        };
        try {
            for (int round = 0; round < args[3].toInt(); ++round) {
                const QString path = QStringLiteral("/%1/%2.txt").arg(args[2]).arg(round);
                again([&] {
                    TRegistry reg(args[1]);
                    return storeReadingPlace(reg, {path, true, round + 1, 0, 0});
                });
                again([&] {
                    TRegistry reg(args[1]);
                    return storeEncodingChoice(reg, path, TextEncoding::Koi8R);
                });
            }
        } catch (const FolivexError& error) {
            say(error.message().toUtf8() + '\t' + error.details().toUtf8());
            return 1;
        }
        say("done");
        return 0;
    }
    if (args.size() == 2 && args[0] == "loop") {
        say("started");
        try {
            for (int generation = 0;; generation ^= 1) {
                for (const WriterFile& file : writerFiles()) {
                    file.write(args[1], generation);
                    say(".");
                }
            }
        } catch (const FolivexError& error) {
            say(error.message().toUtf8() + '\t' + error.details().toUtf8());
            return 1;
        }
    }
    if (args.size() == 2 && args[0] == "read-only-mount") return readOnlyMount(args[1]);
    return 2;
}
