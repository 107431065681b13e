/*
 * Checks which recovery sidecars a store accepts: it fills a temporary folder, overwrites
 * recovery.json with one text after another and calls Find after each.
 */
#include "uRecovery.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// ASSERT_TRUE leaves only this helper, so a failed open is reported but the calling test runs on.
void Put(const QString& Name, const QByteArray& Content) {
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Content);
}

}  // namespace

// A sidecar that is damaged or points out of the folder offers nothing.
TEST(RecoveryStore, ASidecarThatIsNotWholeOrPointsElsewhereOffersNothing) {
    const QTemporaryDir Dir;
    const TRecoveryStore Store(Dir.path());
    Put(Dir.filePath(QStringLiteral("recovery.qvb7")), "x");
    Put(Dir.filePath(QStringLiteral("outside.qvb7")), "x");
    // In order: empty; without SavedAt; a Copy in the parent folder, though an outside.qvb7 lies
    // in this one; a Copy named recovery.qvb, which was not put here.
    const char* const Sidecars[] = {
        "",
        "{\"FileName\":\"/s/Lehrer.qvb7\",\"Copy\":\"recovery.qvb7\"}",
        "{\"FileName\":\"/s/Lehrer.qvb7\",\"Copy\":\"../"
        "outside.qvb7\",\"SavedAt\":\"2026-12-18T09:30:00.000Z\"}",
        "{\"FileName\":\"/s/"
        "Lehrer.qvb7\",\"Copy\":\"recovery.qvb\",\"SavedAt\":\"2026-12-18T09:30:00.000Z\"}",
    };
    for (const char* Sidecar : Sidecars) {
        Put(Dir.filePath(QStringLiteral("recovery.json")), Sidecar);
        EXPECT_FALSE(Store.Find()) << Sidecar;
    }
    // Differs from the second text just by SavedAt, so the refusals above do not stem from the
    // setup.
    Put(Dir.filePath(QStringLiteral("recovery.json")),
        "{\"FileName\":\"/s/"
        "Lehrer.qvb7\",\"Copy\":\"recovery.qvb7\",\"SavedAt\":\"2026-12-18T09:30:00.000Z\"}");
    EXPECT_TRUE(Store.Find());
}
