#pragma once

#include "KestrelStorage.h"

#include <QObject>
#include <QString>

// The data module created first at start-up: it owns the preferences store that the main window and
// every form use, and says where a form keeps its grid layouts.
class TStorageModule : public QObject {
public:
    explicit TStorageModule(QObject* AOwner = nullptr);
    ~TStorageModule() override;

    TKestrelStorage& Storage() { return FStorage; }

    // "Software", the store's path, ASubdir and AKey (with "." and AVersion when AVersion > 0),
    // joined by single backslashes with empty parts skipped.
    QString GetStoragePath(const QString& AKey, const QString& ASubdir, int AVersion) const;

private:
    TKestrelStorage FStorage;
};

// The module created at start-up, while it lives; none before and after.
TStorageModule* StorageModule();
