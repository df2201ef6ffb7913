#pragma once

#include <QString>
#include <new>
#include <stdexcept>

// Errors raised by the program's own layers. The message is the text a user sees, in full.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString &message() const { return FMessage; }

private:
    QString FMessage;
};

class DatabaseError : public Error
{
public:
    using Error::Error;
};

class FileError : public Error
{
public:
    using Error::Error;
};

class GatewayError : public Error
{
public:
    // `uncertain`: the request may have reached the service and been acted on, but no answer was read
    // (time-out, connection cut, unreadable answer). Otherwise nothing was taken: the service was not
    // reached, or it refused the request with an HTTP error or a fault.
    explicit GatewayError(const QString &message, bool uncertain = false)
        : Error(message), FUncertain(uncertain)
    {
    }
    bool uncertain() const { return FUncertain; }

private:
    bool FUncertain;
};

// A gateway call ended because the caller cancelled it. Uncertain when the request may already have left.
class GatewayCancelled : public GatewayError
{
public:
    using GatewayError::GatewayError;
};

// The text of any exception: our own errors' full message, otherwise what the library said.
inline QString errorMessage(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return own->message();
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return QStringLiteral("İşlem için bellek yetmedi.");
    return QString::fromLocal8Bit(error.what());
}
