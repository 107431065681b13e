#pragma once

#include <QString>

#include <string>

// Names for the Windows file calls that hold for paths of any length: a teacher's file deep in a synced
// folder passes the 260 characters (MAX_PATH) the calls take otherwise. Used by the _win.cpp units only.

// The name to hand to a wide file call: the path with native separators, and for an absolute path too
// long for the plain calls its full form behind "\\?\" ("\\?\UNC\" for a share), which the system then
// takes as it stands.
std::wstring KestrelSystemFileName(const QString& Path);

// What GetFullPathNameW makes of Path, of any length; empty when it fails.
QString KestrelFullPathName(const QString& Path);
