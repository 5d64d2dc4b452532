#pragma once

#include <exception>
#include <QByteArray>
#include <QString>

// Every failure a command can meet is one of these. The message is the exact
// text the error box shows, so the type carries it from the failing step to
// the one place that shows it. The details, when there are any, are the box's
// second line: what was tried (a file's path) and the system's own reason.
class FolivexError : public std::exception {
public:
    explicit FolivexError(QString message, QString details = {});
    const QString& message() const { return m_message; }
    const QString& details() const { return m_details; }
    void setDetails(QString details) { m_details = std::move(details); }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QString m_details;
    QByteArray m_utf8;
};

// The second line of a file error: "<path as people read it>: <reason>".
QString fileErrorDetails(const QString& path, const QString& reason);

// A failed open, size, seek or read of a file. The text names the cause:
// "File not found", "File access denied", "Invalid filename",
// "Too many open files", "Read beyond end of file", or "I/O error N". Given
// the path, the details name it with the system's reason.
class InOutError : public FolivexError {
public:
    static InOutError fromErrno(int errnoValue, const QString& path = {});
    static InOutError readBeyondEnd(const QString& path = {});
    // A named pipe, socket or device: reading one could wait for ever, so it
    // is refused like a protected file; `kind` says what it is.
    static InOutError notRegularFile(const QString& path, const QString& kind);
    int code() const { return m_code; }

private:
    InOutError(int code, QString message, QString details);
    int m_code;
};

// The user closed a chooser without choosing: the command stops there and
// changes nothing, and no box is shown. Not a FolivexError, which is shown.
struct ChoiceCancelled {};

// "Range check error": an index or page outside what exists.
class RangeError : public FolivexError {
public:
    RangeError();
};

// "Integer overflow": arithmetic whose result does not fit its type.
class OverflowError : public FolivexError {
public:
    OverflowError();
};

// "Cannot open file <path>": the whole-file load of a text could not open it.
class FileOpenError : public FolivexError {
public:
    explicit FileOpenError(const QString& path, QString details = {});
};

// "Text exceeds memo capacity": a file longer than the notepad holds.
class MemoCapacityError : public FolivexError {
public:
    explicit MemoCapacityError(QString details = {});
};

// "Файл не является книгой FB2": an XML file that is not FictionBook, or
// bytes that are not XML at all, opened as a book. The details name the file
// and what was wrong with it.
class Fb2FormatError : public FolivexError {
public:
    Fb2FormatError(const QString& path, const QString& reason);
};
