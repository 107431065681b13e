#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The command-line tool's terminal: secrets typed without echo, and texts made safe to print.

// Asks for a secret on the terminal: APrompt on standard error, then one line read from standard
// input with the echo off (restored afterwards, also on an interrupt). None when standard input is
// no terminal or ends before a line.
std::optional<QString> ReadSecretFromTerminal(const QString& APrompt);

// AText with every character that could steer a terminal written as an escape instead: control
// characters (C0 and C1, DEL), which start the terminal's escape sequences, the marks that turn the
// writing direction, and lone surrogates; each becomes "\xHH" or "\u{HHHH}". Line feeds stay when
// AKeepLineFeeds (the tool's own multi-line texts), tabs always.
QString TerminalSafe(QStringView AText, bool AKeepLineFeeds = false);

// Makes standard output and error write their bytes unchanged: UTF-8 with LF line ends, the same on
// every platform (Windows would turn each LF into CR LF), and shown as UTF-8 by a Windows console.
// Called once, before anything is written.
void UseUtf8StandardStreams();
