#pragma once

// Zip archives made by the tests with libzip, and the header fields a test
// changes afterwards to make a damaged one.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <zip.h>

#include <stdexcept>

struct ZipEntry {
    // The name's bytes; with `utf8` false they are stored without the UTF-8
    // flag, as DOS archivers stored code page 866 names.
    QByteArray name;
    QByteArray bytes;
    bool deflated = true;
    bool utf8 = true;
    // Encrypted with this password (AES-256) when not empty.
    QByteArray password;
};

// Writes an archive of `entries` to `path`; raises when libzip fails.
inline void writeZip(const QString& path, const QList<ZipEntry>& entries) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("zip_open");
    for (const ZipEntry& entry : entries) {
        zip_source_t* source =
            zip_source_buffer(zip, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0);
        const zip_flags_t encoding = entry.utf8 ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437;
        const zip_int64_t index =
            entry.name.endsWith('/')
                ? zip_dir_add(zip, entry.name.constData(), encoding)
                : zip_file_add(zip, entry.name.constData(), source, encoding | ZIP_FL_OVERWRITE);
        if (entry.name.endsWith('/')) zip_source_free(source);
        if (index < 0) throw std::runtime_error(zip_strerror(zip));
        if (entry.name.endsWith('/')) continue;
        zip_set_file_compression(zip, zip_uint64_t(index),
                                 entry.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        if (!entry.password.isEmpty() &&
            zip_file_set_encryption(zip, zip_uint64_t(index), ZIP_EM_AES_256,
                                    entry.password.constData()) != 0)
            throw std::runtime_error(zip_strerror(zip));
    }
    if (zip_close(zip) != 0) throw std::runtime_error(zip_strerror(zip));
}

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("open");
    return file.readAll();
}

inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("write");
}

// Sets a 32-bit field of every local header (at `localOffset` from its
// signature) and every central directory entry (at `centralOffset`) of a
// one-member archive: the CRC is at 14 and 16, the size at 22 and 24.
inline QByteArray withHeaderField(QByteArray archive, int localOffset, int centralOffset,
                                  quint32 value) {
    const auto put = [&](const char* signature, int offset) {
        for (qsizetype at = archive.indexOf(signature); at >= 0;
             at = archive.indexOf(signature, at + 4))
            qToLittleEndian(value, archive.data() + at + offset);
    };
    put("PK\x03\x04", localOffset);
    put("PK\x01\x02", centralOffset);
    return archive;
}
