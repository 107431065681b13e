#pragma once

// A save that meets an obstacle (a full or read-only folder), run alike in the test process and in
// the save helper, and the facts the tests check afterwards.

#include "KestrelDataStorage.h"
#include "uProject.h"
#include "uSampleData.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <functional>

namespace SaveScenario {

inline QByteArray FileBytes(const QString& Name) {
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// The bytes SaveFile writes for the project's current content.
inline QByteArray Rendered(TMyAlbatrosProject& Project, TProjectFileKind Kind) {
    TKestrelMemoryStream Content;
    if (Kind == TProjectFileKind::pfkBinary) {
        Project.SaveToBinStream(Content);
        return Content.Extract();
    }
    Project.SaveToXmlStream(Content);
    return Kind == TProjectFileKind::pfkEncryptedXml ? EncryptProjectXml(Content.Extract())
                                                     : Content.Extract();
}

struct TSaveObstacle {
    // Whether the new content is large (for a full disk) or small (for a folder that refuses it).
    bool Large = false;
    // Put up after the file has been opened; false when the system does not allow it.
    std::function<bool()> Raise = [] { return true; };
    std::function<void()> Remove = [] {};
};

inline QByteArray Flag(bool Value) {
    return Value ? "1" : "0";
}

// Saves a small file as Name, opens it, raises the obstacle, saves other content over it, removes
// the obstacle and saves a small content again. The facts, one "key value" each: "error" (the
// message the program shows, CR LF as \r\n, or "none"), "code", "intact", "modified", "name",
// "entries" (the folder's files, hidden ones too) and "later" ("ok" or the later save's error).
// Empty when the obstacle could not be raised.
inline QList<QByteArray> SaveAgainstObstacle(const QString& Name, const TSaveObstacle& Obstacle) {
    {
        TKestrelOwned<TMyAlbatrosProject> Small = KestrelMakeOwned<TMyAlbatrosProject>();
        GenerateSampleData(*Small, 3, 1, 4);
        Small->SaveFile(Name);
    }
    const QByteArray Old = FileBytes(Name);
    // Opens the file, raises the obstacle and saves other content over it; false when the obstacle
    // could not be raised.
    const auto SaveOver = [&](TMyAlbatrosProject& Project, QList<QByteArray>& Facts) {
        Project.LoadFile(Name);
        if (!Obstacle.Raise()) {
            return false;
        }
        GenerateSampleData(Project, Obstacle.Large ? 200 : 3, 2, Obstacle.Large ? 12 : 4);
        Project.SetModified(true);
        try {
            Project.SaveFile(QString());
            Facts << "error none";
        } catch (const EKestrelWin32Error& E) {
            Facts << "error " + FileErrorMessage(Project, E).toUtf8().replace("\r\n", "\\r\\n");
            Facts << "code " + QByteArray::number(E.ErrorCode());
        }
        return true;
    };
    // Windows lets no reader into the file a project holds: the old bytes are read once a first
    // project whose save met the obstacle has let go of the file; a second one meets it alike and
    // goes on with the file held.
    bool Intact = false;
    {
        QList<QByteArray> Ignored;
        TKestrelOwned<TMyAlbatrosProject> First = KestrelMakeOwned<TMyAlbatrosProject>();
        if (!SaveOver(*First, Ignored)) {
            return {};
        }
        First.reset();
        Intact = FileBytes(Name) == Old;
        Obstacle.Remove();
    }
    TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    QList<QByteArray> Facts;
    if (!SaveOver(*Project, Facts)) {
        return {};
    }
#ifndef _WIN32
    // Elsewhere the held file's bytes can be read as well.
    Intact = Intact && FileBytes(Name) == Old;
#endif
    Facts << "intact " + Flag(Intact);
    Facts << "modified " + Flag(Project->Modified());
    Facts << "name " + Flag(Project->FileName() == Name);
    Facts
        << "entries " +
               QDir(QFileInfo(Name).absolutePath()).entryList(QDir::Files | QDir::Hidden).join(u' ').toUtf8();
    Obstacle.Remove();
    GenerateSampleData(*Project, 3, 3, 4);
    try {
        Project->SaveFile(QString());
        Facts << (Project->Modified() ? "later still modified" : "later ok");
    } catch (const std::exception& E) {
        Facts << QByteArray("later ") + E.what();
    }
    return Facts;
}

}  // namespace SaveScenario
