#include "uTools.h"

#include <QProcess>

// xdg-open takes the target alone: it is passed as one argument, never through a shell, and the
// parameters, which only a program started directly could take, are not passed.
void TCommonUtils::FileExecute(const QString& Filename, const QString& /*StartParams*/,
                               const QString& StartDir) {
    QProcess::startDetached(QStringLiteral("xdg-open"), {Filename}, StartDir);
}
