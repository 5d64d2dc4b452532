#include "platform/errors.h"

#include <cerrno>

FolivexError::FolivexError(QString message, QString details)
    : m_message(std::move(message))
    , m_details(std::move(details))
    , m_utf8(m_message.toUtf8()) {}

InOutError::InOutError(int code, QString message)
    : FolivexError(std::move(message))
    , m_code(code) {}

InOutError InOutError::fromErrno(int errnoValue) {
    switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
        return {errnoValue, QStringLiteral("File not found")};
    case EACCES:
    case EPERM:
    case EISDIR: // a folder opened as a file is refused, as it is for a protected file
        return {errnoValue, QStringLiteral("File access denied")};
    case ENAMETOOLONG:
    case EILSEQ:
        return {errnoValue, QStringLiteral("Invalid filename")};
    case EMFILE:
    case ENFILE:
        return {errnoValue, QStringLiteral("Too many open files")};
    default:
        return {errnoValue, QStringLiteral("I/O error %1").arg(errnoValue)};
    }
}

InOutError InOutError::readBeyondEnd() {
    return {-1, QStringLiteral("Read beyond end of file")};
}

RangeError::RangeError()
    : FolivexError(QStringLiteral("Range check error")) {}

OverflowError::OverflowError()
    : FolivexError(QStringLiteral("Integer overflow")) {}

FileOpenError::FileOpenError(const QString& path)
    : FolivexError(QStringLiteral("Cannot open file %1").arg(path)) {}
