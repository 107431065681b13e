/*
 * Pins the exact codes and German texts that the framework's exceptions carry. Outside Windows, a
 * table also checks how errno values and a path turn into Windows error numbers with a text.
 */
#include "KestrelExceptions.h"

#include <gtest/gtest.h>

TEST(KestrelExceptions, Win32ErrorCarriesCodeAndSystemText) {
    const EKestrelWin32Error E(KestrelErrorCodes::FileNotFound);
    EXPECT_EQ(E.ErrorCode(), 2u);
    EXPECT_EQ(E.ErrorMsg(), u"Das System kann die angegebene Datei nicht finden.");
    EXPECT_EQ(E.Message(),
              u"Systemfehler (Fehlercode: 2).\r\nDas System kann die angegebene Datei nicht finden.");
    EXPECT_STREQ(E.what(), E.Message().toUtf8().constData());
}

TEST(KestrelExceptions, SingletonMessageNamesTheClass) {
    EXPECT_EQ(EKestrelSingletonError(QStringLiteral("TKestrelClassRegistry")).Message(),
              u"Eine zweite Instanz der Klasse \"TKestrelClassRegistry\" ist nicht erlaubt.");
}

#ifndef _WIN32
#include <cerrno>

// ENOENT does not say whether the file or its folder is missing, so the path decides: /tmp exists,
// which gives 2 (file not found), while /no-such-folder-here does not, which gives 3 (path not
// found).
TEST(KestrelExceptions, ErrnoMapsOntoTheFrameworkCodes) {
    const struct {
        int Errno;
        QString Path;
        uint32_t Code;
    } Cases[] = {
        {ENOENT, QStringLiteral("/tmp/no-such-file-here"), 2},
        {ENOENT, QStringLiteral("/no-such-folder-here/file"), 3},
        {ENOTDIR, QString(), 3},
        {EACCES, QString(), 5},
        {EROFS, QString(), 5},
        {ENOSPC, QString(), 112},
    };
    for (const auto& C : Cases) {
        const TKestrelSystemError E = KestrelSystemErrorFromErrno(C.Errno, C.Path);
        EXPECT_EQ(E.Code, C.Code) << C.Errno << " " << C.Path.toStdString();
        EXPECT_FALSE(E.Text.isEmpty());
    }
}
#endif
