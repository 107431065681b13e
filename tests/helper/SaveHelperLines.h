#pragma once

// What the save helper's two platform variants share: its output lines and the kinds it cycles through.

#include <QByteArray>
#include <QCryptographicHash>

#include <cstdio>

namespace SaveHelperLines {

inline QByteArray Sha256(const QByteArray& Bytes) {
    return QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256).toHex();
}

inline void Say(const QByteArray& Line) {
    std::fwrite(Line.constData(), 1, static_cast<size_t>(Line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

inline const char* const Kinds[] = {"qvb7", "qvb", "qvbxr", "qvbx"};
inline constexpr int KindCount = 4;
// The kills fall within about this many saves after the child is ready.
inline constexpr int SavesPerKillWindow = 2;

}  // namespace SaveHelperLines
