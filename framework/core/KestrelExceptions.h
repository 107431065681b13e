#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <exception>

// The runtime's base exception: a message. Conversion and range errors of the runtime derive from
// it directly, outside the framework's tree.
class EPlatformException : public std::exception {
public:
    explicit EPlatformException(QString Message);

    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FWhat.constData(); }

private:
    QString FMessage;
    QByteArray FWhat;
};

// Root of every framework exception: one German message.
class EKestrelException : public EPlatformException {
public:
    using EPlatformException::EPlatformException;
};

#define KESTREL_DECLARE_EXCEPTION(Name, Base) \
    class Name : public Base {                \
    public:                                   \
        using Base::Base;                     \
    }

KESTREL_DECLARE_EXCEPTION(EConvertError, EPlatformException);
KESTREL_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EPlatformException);
KESTREL_DECLARE_EXCEPTION(EInvalidCast, EPlatformException);
KESTREL_DECLARE_EXCEPTION(EPropertyError, EPlatformException);

// A system error as the framework reports it: a Windows-style code and the system's text for it.
struct TKestrelSystemError {
    uint32_t Code = 0;
    QString Text;
};

// Codes the framework distinguishes on every platform.
namespace KestrelErrorCodes {
inline constexpr uint32_t FileNotFound = 2;
inline constexpr uint32_t PathNotFound = 3;
inline constexpr uint32_t AccessDenied = 5;
inline constexpr uint32_t SharingViolation = 32;
inline constexpr uint32_t FileExists = 80;
inline constexpr uint32_t DiskFull = 112;
}  // namespace KestrelErrorCodes

// The calling thread's last system error. On POSIX systems errno is mapped onto the codes above;
// Path (the file the failed call was about) tells a missing file from a missing folder.
TKestrelSystemError KestrelLastSystemError(const QString& Path = QString());
#ifndef _WIN32
TKestrelSystemError KestrelSystemErrorFromErrno(int Errno, const QString& Path = QString());
#endif
// The system's message text for a code.
QString KestrelSystemErrorText(uint32_t Code);

class EKestrelWin32Error : public EKestrelException {
public:
    EKestrelWin32Error();  // the calling thread's last system error
    explicit EKestrelWin32Error(uint32_t AnErrorCode);
    explicit EKestrelWin32Error(const TKestrelSystemError& AnError);

    uint32_t ErrorCode() const noexcept { return FErrorCode; }
    const QString& ErrorMsg() const noexcept { return FErrorMsg; }

private:
    uint32_t FErrorCode;
    QString FErrorMsg;
};

class EKestrelSingletonError : public EKestrelException {
public:
    explicit EKestrelSingletonError(const QString& AClassName);
};

class EKestrelStaticClassError : public EKestrelException {
public:
    explicit EKestrelStaticClassError(const QString& AClassName);
};
