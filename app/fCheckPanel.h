#pragma once

#include "uProjectChecks.h"

#include <QDockWidget>
#include <QList>

#include <functional>

class QLabel;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TMyAlbatrosDocument;

// The problems the checks find in the open file, grouped by student and subject, their counts on
// top. A finding opened (double-click, Enter) is handed to the owner to show its cell. While shown it
// follows the document: a change checks the file again once the teacher pauses, another file
// replaces the list. It keeps only what the checks found, never a pointer into the project.
class TCheckPanel : public QDockWidget {
public:
    explicit TCheckPanel(TMyAlbatrosDocument& Document, QWidget* Parent = nullptr);

    void SetOnOpen(std::function<void(const TProjectFinding&)> Handler) { FOnOpen = std::move(Handler); }
    // Checks the file now.
    void Refresh();

    QTreeWidget* Tree() const { return FTree; }
    QLabel* Counts() const { return FCounts; }
    const QList<TProjectFinding>& Findings() const { return FFindings; }

private:
    void Fill();
    QString CountsText() const;
    QTreeWidgetItem* Group(QTreeWidgetItem* Parent, const QString& Key, const QString& Text);
    void RefreshLater();
    void RefreshWhenShown();
    void Open(QTreeWidgetItem* Item);

    TMyAlbatrosDocument& FDocument;
    QList<TProjectFinding> FFindings;
    QLabel* FCounts = nullptr;
    QTreeWidget* FTree = nullptr;
    QTimer* FPause = nullptr;
    // Changed since the last check.
    bool FStale = false;
    std::function<void(const TProjectFinding&)> FOnOpen;
};
