/*
 * Takes a fingerprint of a small file in a temporary directory, alters the file and checks whether
 * ChangedOnDisk reports it, for both the direct and the background way of taking one.
 */
#include "uFileFingerprint.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

void Put(const QString& Name, const QByteArray& Content) {
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Content);
}

void SetModifiedTime(const QString& Name, const QDateTime& Time) {
    QFile File(Name);
    // ReadWrite keeps the bytes, unlike Put's truncating open; setFileTime needs an open file.
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    ASSERT_TRUE(File.setFileTime(Time, QFileDevice::FileModificationTime));
}

}  // namespace

// Another program's change is told from a file that was only touched, and a vanished file is none.
TEST(FileFingerprint, TellsAChangedContentFromATouchedFile) {
    const QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("Lehrer.qvb7"));
    const struct {
        const char* What;
        std::function<void()> Do;
        bool Changed;
    } Cases[] = {
        {"untouched", [] {}, false},
        {"touched", [&] { SetModifiedTime(Name, QDateTime::currentDateTime()); }, false},
        {"same size, other bytes", [&] { Put(Name, "Inhalt B"); }, true},
        {"other size", [&] { Put(Name, "längerer Inhalt"); }, true},
        {"removed", [&] { QFile::remove(Name); }, false},
    };
    for (const auto Take : {&TFileFingerprint::Take, &TFileFingerprint::TakeInBackground}) {
        for (const auto& Case : Cases) {
            Put(Name, "Inhalt A");
            // A minute back, so that the touched case surely sets a different time and only the
            // content can decide.
            SetModifiedTime(Name, QDateTime::currentDateTime().addSecs(-60));
            const TFileFingerprint Fingerprint = Take(Name);
            ASSERT_FALSE(Fingerprint.IsEmpty());
            // The digest must be finished before the file is altered, or a background one could
            // read the new bytes and miss the change.
            Fingerprint.WaitForDigest();
            Case.Do();
            EXPECT_EQ(Fingerprint.ChangedOnDisk(), Case.Changed) << Case.What;
        }
        EXPECT_TRUE(Take(Dir.filePath(QStringLiteral("fehlt.qvb7"))).IsEmpty());
    }
}
