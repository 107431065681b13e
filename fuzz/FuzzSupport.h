#pragma once

#include "KestrelDataStorage.h"
#include "uSpreadsheet.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace FuzzTargets {

inline QByteArray Bytes(const uint8_t* Data, size_t Size) {
    return QByteArray(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
}

// Runs Read, swallowing the framework's exceptions: refusing a bad input is the reader's job.
void Refusable(const std::function<void()>& Read);

// Reads the bytes into a new teacher data project through one of the storage's stream loads.
void LoadProject(const QByteArray& Content, void (TKestrelDataStorage::*Load)(TKestrelStream&));

// Limits of the spreadsheet readers well below the program's, so that an input cannot take the
// fuzzer's memory.
TSpreadsheetLimits FuzzSpreadsheetLimits();
// A read spreadsheet goes on through the import's matching against a small file it never changes.
void PlanImportAgainstSample(const TSpreadsheet& Spreadsheet);

// The encrypted kind's key for fuzzing and its seeds, through the environment: never the installation's.
void UseFuzzPassPhrase();

// A scratch folder of this process, emptied on destruction, for the readers that take a file name.
class TScratchFolder {
public:
    TScratchFolder();
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const QString& Path() const { return FPath; }
    // Writes Content to a file of the folder and returns its full name.
    QString WriteFile(const QString& Name, const QByteArray& Content) const;

private:
    QString FPath;
};

}  // namespace FuzzTargets
