#pragma once

#include "platform/savefile.h"
#include "store/inifile.h"
#include "store/registry.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <vector>

// The three atomic writes of the program, each in two generations that
// differ in every value and in the file's size, so that any mix of the two,
// or a file cut short, is neither.
struct WriterFile {
    const char* name;
    std::function<void(const QString& folder, int generation)> write;

    // The file's bytes once `write` has written that generation.
    QByteArray content(int generation) const {
        static std::map<std::pair<QByteArray, int>, QByteArray> known;
        QByteArray& bytes = known[{name, generation}];
        if (bytes.isEmpty()) {
            QTemporaryDir scratch;
            write(scratch.path(), generation);
            QFile file(scratch.filePath(QString::fromLatin1(name)));
            if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read back %s", name);
            bytes = file.readAll();
        }
        return bytes;
    }
};

inline const std::vector<WriterFile>& writerFiles() {
    static const std::vector<WriterFile> files{
        {"text.txt",
         [](const QString& folder, int generation) {
             // A text saved in the notepad: code page 1251 lines, CR LF.
             const QByteArray line = generation == 0 ? "\xF1\xF2\xE0\xF0\xFB\xE9 old line\r\n"
                                                     : "\xED\xEE\xE2\xFB\xE9 new\r\n";
             saveFileAtomically(folder + "/text.txt", line.repeated(generation == 0 ? 6000 : 4000));
         }},
        {"registry.reg",
         [](const QString& folder, int generation) {
             TRegistry reg(folder + "/registry.reg");
             if (!reg.OpenKey("Software\\Zovrel\\Folivex\\Options", true))
                 throw FolivexError("OpenKey failed", folder);
             reg.WriteString("Font", QString(3000 + 2000 * generation, QChar(u'a' + generation)));
             reg.WriteInteger("FontSize", 10 + generation);
             reg.WriteString("Generation", QString::number(generation));
             reg.CloseKey();
         }},
        {"b.zkl",
         [](const QString& folder, int generation) {
             TIniFile ini(folder + "/b.zkl");
             ini.WriteString("bookmark045", "file",
                             "/books/" +
                                 QString(2000 + 1500 * generation, QChar(u'x' + generation)));
             ini.WriteInteger("bookmark045", "page", generation + 1);
             ini.UpdateFile();
         }},
    };
    return files;
}
