#pragma once

#include <QString>

// Every test runs with user settings and per-user folders of its own, so tests running side by side
// or one after another never see each other's. On Linux the environment names the folders
// (XDG_CONFIG_HOME, XDG_STATE_HOME) and the settings are files below them. On Windows, where the
// program keeps its settings in the registry, each test's process gets a private key in place of
// HKEY_CURRENT_USER for the test's duration, and APPDATA and LOCALAPPDATA name folders of the test.

// Points the user's configuration folder (Windows: the roaming application data) at Folder until the
// running test ends (Linux: until the variable is set again).
void KestrelTestPointConfigFolder(const QString& Folder);
// Points the user's state folder (Windows: the local application data) at Folder likewise.
void KestrelTestPointStateFolder(const QString& Folder);

// The variables that name those folders to a program the test starts (a child process inherits no
// registry key of the test).
#ifdef _WIN32
inline const QString KestrelConfigFolderVariable = QStringLiteral("APPDATA");
inline const QString KestrelStateFolderVariable = QStringLiteral("LOCALAPPDATA");
#else
inline const QString KestrelConfigFolderVariable = QStringLiteral("XDG_CONFIG_HOME");
inline const QString KestrelStateFolderVariable = QStringLiteral("XDG_STATE_HOME");
#endif
