/*
 * Builds the framework's exceptions, with the message text fixed at construction. The
 * EKestrelWin32Error constructors delegate down to the one taking a TKestrelSystemError, which
 * formats code and text into the message and also keeps both separately.
 */
#include "KestrelExceptions.h"

#include "KestrelConsts.h"

// FWhat is converted from FMessage, as Message has been moved from by then.
EPlatformException::EPlatformException(QString Message)
    : FMessage(std::move(Message)), FWhat(FMessage.toUtf8()) {}

EKestrelWin32Error::EKestrelWin32Error() : EKestrelWin32Error(KestrelLastSystemError()) {}

EKestrelWin32Error::EKestrelWin32Error(uint32_t AnErrorCode)
    : EKestrelWin32Error(TKestrelSystemError{AnErrorCode, KestrelSystemErrorText(AnErrorCode)}) {}

EKestrelWin32Error::EKestrelWin32Error(const TKestrelSystemError& AnError)
    : EKestrelException(FormatResString(KestrelConsts::SWin32Error, {AnError.Code, AnError.Text})),
      FErrorCode(AnError.Code),
      FErrorMsg(AnError.Text) {}

EKestrelSingletonError::EKestrelSingletonError(const QString& AClassName)
    : EKestrelException(FormatResString(KestrelConsts::SSingletonError, {AClassName})) {}

EKestrelStaticClassError::EKestrelStaticClassError(const QString& AClassName)
    : EKestrelException(FormatResString(KestrelConsts::SStaticClassError, {AClassName})) {}
