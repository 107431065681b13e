#include "KestrelTestIsolation.h"

#include <QFile>

void KestrelTestPointConfigFolder(const QString& Folder) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Folder));
}

void KestrelTestPointStateFolder(const QString& Folder) {
    qputenv("XDG_STATE_HOME", QFile::encodeName(Folder));
}
