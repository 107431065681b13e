#pragma once

#include "uVersion.h"

#include <QString>

// The version as the splash screen and the about dialog show it.
inline QString ThreePartVersionText() {
    return QStringLiteral("Version %1.%2.%3")
        .arg(ProgramVersion.Major)
        .arg(ProgramVersion.Minor)
        .arg(ProgramVersion.Release);
}
