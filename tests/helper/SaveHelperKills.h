#pragma once

// The kill loop of the save helper, alike on both platforms: a child saves again and again and is
// killed at a random moment; only how a child starts, is killed and is waited for is the platform's.

#include "SaveHelperLines.h"
#include "SaveScenario.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <thread>

namespace SaveHelperKills {

using namespace SaveHelperLines;
using namespace SaveScenario;

// The child's work: Rounds saves (0: until it is killed), announcing each content ("next HASH") when
// Announce; Ready is called once it is about to save. The content is rendered either way, so that a
// round timed without announcing takes as long as one announced: for the encrypted kind the rendering
// costs about as much as the save.
inline void SaveRounds(const QString& FileName, int Seed, int Rounds, bool Announce,
                       const std::function<void()>& Ready) {
    try {
        const TProjectFileKind Kind = ProjectFileKind(FileName);
        TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
        GenerateSampleData(*Project, 3, static_cast<uint32_t>(Seed), 4);
        Project->SetFileName(FileName);
        Ready();
        for (int Round = 0; Rounds == 0 || Round < Rounds; ++Round) {
            Project->SetDescription(QStringLiteral("Lauf %1, Runde %2").arg(Seed).arg(Round));
            const QByteArray Next = Sha256(Rendered(*Project, Kind));
            if (Announce) {
                Say("next " + Next);
            }
            Project->SaveFile(QString());
        }
    } catch (const std::exception& E) {
        Say(QByteArray("error ") + E.what());
    }
}

// A saving child, started once it is about to save.
class TSavingChild {
public:
    virtual ~TSavingChild() = default;
    // Ends it at once, as a crash or a killed task does.
    virtual void Kill() = 0;
    virtual void WaitForEnd() = 0;
};

// Starts a child that runs SaveRounds(FileName, Seed, Rounds, Announce); null when it did not start.
using TStartChild = std::function<std::unique_ptr<TSavingChild>(const QString& FileName, int Seed, int Rounds,
                                                                bool Announce)>;

using TClock = std::chrono::steady_clock;

// A child that has not saved once by then is not slow but failing, which its "error" line tells.
inline constexpr TClock::duration LongestKillWindow = std::chrono::seconds(2);

// How long a few saves of the kind take here: sanitizers and slow disks stretch the window.
inline TClock::duration KillWindow(const QString& Folder, const char* Kind, const TStartChild& Start) {
    const std::unique_ptr<TSavingChild> Child =
        Start(Folder + QStringLiteral("/Probe.") + QString::fromLatin1(Kind), 0, SavesPerKillWindow, false);
    if (!Child) {
        return {};
    }
    const TClock::time_point Ready = TClock::now();
    Child->WaitForEnd();
    return TClock::now() - Ready;
}

// Count kills, the kind changing from round to round, each followed by "after FILE HASH" of the file
// the kill left ("missing" while there is none).
inline int KillLoop(const QString& Folder, int Count, const TStartChild& Start) {
    TClock::duration Windows[KindCount];
    for (int Kind = 0; Kind < KindCount; ++Kind) {
        Windows[Kind] = KillWindow(Folder, Kinds[Kind], Start);
        QFile::remove(Folder + QStringLiteral("/Probe.") + QString::fromLatin1(Kinds[Kind]));
    }
    std::mt19937 Random(20261218);
    for (int Kill = 0; Kill < Count; ++Kill) {
        const int Kind = Kill % KindCount;
        const QString Name = Folder + QStringLiteral("/Lehrer.") + QString::fromLatin1(Kinds[Kind]);
        const std::unique_ptr<TSavingChild> Child = Start(Name, Kill + 1, 0, true);
        if (!Child) {
            Say("error start");
            return 1;
        }
        std::uniform_int_distribution<TClock::rep> Delay(0, Windows[Kind].count());
        std::this_thread::sleep_for(TClock::duration(Delay(Random)));
        Child->Kill();
        Child->WaitForEnd();
        const bool Saved = QFileInfo::exists(Name);
        const QByteArray Left = Saved ? Sha256(FileBytes(Name)) : QByteArray("missing");
        Say("after " + QFileInfo(Name).fileName().toUtf8() + ' ' + Left);
        // A machine far busier now than when the window was timed kills every child before its first
        // save: the kind's file would never be written, and nothing left to load after the kills.
        if (!Saved) {
            Windows[Kind] = std::min<TClock::duration>(Windows[Kind] * 2, LongestKillWindow);
        }
    }
    return 0;
}

}  // namespace SaveHelperKills
