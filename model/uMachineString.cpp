#include "uMachineString.h"

QString KestrelReadMachineString(const QString& /*Key*/, const QString& /*Name*/) {
    // Nothing is installed machine-wide yet: the configuration files of uProgramFolders answer.
    return QString();
}
