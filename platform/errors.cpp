/*
 * Builds the exceptions whose text ends up in the error box, pairing a message with an optional
 * details line. InOutError and Fb2FormatError compose their details through fileErrorDetails(), so
 * path and reason are joined the same way. InOutError is created through its static functions,
 * which keep the errno value as the code, or use -1 where no errno describes the failure.
 */
#include "platform/errors.h"

#include "platform/nativepath.h"

#include <QtGlobal>

#include <cerrno>
#include <QCoreApplication>

// m_utf8 has to be made from the member, since the parameter has been moved from by then; this
// relies on m_message being declared before it. what() hands out a pointer into m_utf8, so that
// pointer lasts no longer than the exception.
FolivexError::FolivexError(QString message, QString details)
    : m_message(std::move(message))
    , m_details(std::move(details))
    , m_utf8(m_message.toUtf8()) {}

QString fileErrorDetails(const QString& path, const QString& reason) {
    return displayPath(path) + QLatin1String(": ") + reason;
}

InOutError::InOutError(int code, QString message, QString details)
    : FolivexError(std::move(message), std::move(details))
    , m_code(code) {}

InOutError InOutError::fromErrno(int errnoValue, const QString& path) {
    // Only a null path drops the details; an empty one that is not null still gets a line.
    const QString details =
        path.isNull() ? QString() : fileErrorDetails(path, qt_error_string(errnoValue));
    switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
        return {errnoValue, QStringLiteral("File not found"), details};
    case EACCES:
    case EPERM:
    case EISDIR: // a folder opened as a file is refused, as it is for a protected file
        return {errnoValue, QStringLiteral("File access denied"), details};
    case ENAMETOOLONG:
    case EILSEQ:
        return {errnoValue, QStringLiteral("Invalid filename"), details};
    case EMFILE:
    case ENFILE:
        return {errnoValue, QStringLiteral("Too many open files"), details};
    default:
        // EIO, 5 on Linux, reads "I/O error 5" here.
        return {errnoValue, QStringLiteral("I/O error %1").arg(errnoValue), details};
    }
}

InOutError InOutError::readBeyondEnd(const QString& path) {
    const QString details =
        path.isNull()
            ? QString()
            : fileErrorDetails(path, QStringLiteral("the file became shorter while it was read"));
    return {-1, QStringLiteral("Read beyond end of file"), details};
}

InOutError InOutError::notRegularFile(const QString& path, const QString& kind) {
    return {-1, QStringLiteral("File access denied"),
            fileErrorDetails(path, kind + QLatin1String(", not a regular file"))};
}

RangeError::RangeError()
    : FolivexError(QStringLiteral("Range check error")) {}

OverflowError::OverflowError()
    : FolivexError(QStringLiteral("Integer overflow")) {}

FileOpenError::FileOpenError(const QString& path, QString details)
    : FolivexError(QStringLiteral("Cannot open file %1").arg(displayPath(path)),
                   std::move(details)) {}

MemoCapacityError::MemoCapacityError(QString details)
    : FolivexError(QStringLiteral("Text exceeds memo capacity"), std::move(details)) {}

Fb2FormatError::Fb2FormatError(const QString& path, const QString& reason)
    : FolivexError(QCoreApplication::translate("Errors", "Файл не является книгой FB2"),
                   fileErrorDetails(path, reason)) {}
