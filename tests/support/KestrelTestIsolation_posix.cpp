/*
 * Redirects both folders by setting variables in the test process's environment, which programs it
 * starts later inherit; no folder is created.
 */
#include "KestrelTestIsolation.h"

#include <QFile>

void KestrelTestPointConfigFolder(const QString& Folder) {
    qputenv(KestrelConfigFolderVariable.toLatin1(), QFile::encodeName(Folder));
}

void KestrelTestPointStateFolder(const QString& Folder) {
    qputenv(KestrelStateFolderVariable.toLatin1(), QFile::encodeName(Folder));
}
