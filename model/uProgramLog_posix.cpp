/*
 * Builds the user's state folder for the program from XDG_STATE_HOME or, when that is empty, from
 * ~/.local/state.
 */
#include "uProgramLog.h"

#include <QDir>

namespace ProgramLogDetail {

QString StateFolder() {
    QString StateHome = qEnvironmentVariable("XDG_STATE_HOME");
    if (StateHome.isEmpty()) {
        StateHome = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return StateHome + QStringLiteral("/MyAlbatros");
}

}  // namespace ProgramLogDetail
