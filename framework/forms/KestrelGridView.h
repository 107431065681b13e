#pragma once

#include "KestrelGridDelegate.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QTableView>
#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QToolButton;
class TKestrelAbstractPreferences;

// The table view of the course grids. Columns come from the model's descriptions
// (KestrelGridColumnRole): widths, captions, which are shown and which the column chooser (the
// header's context menu) offers. Tab and Enter move to the next cell, Tab wrapping to the next row;
// Enter in the editor of a column marked EnterMovesDown moves to the same column of the next row;
// Delete on a cell clears it as Delete in its editor would; Ctrl+Enter on an empty cell stores the
// model's suggestion for it (KestrelGridSuggestionRole), which nothing else ever stores.
// Editing a cell needs the model's editable flag and, when set, the editing hook's consent. The
// user's widths, order, hidden columns and sorting survive a reset of the model and can be kept in
// the preferences store.
class TKestrelGridView : public QTableView {
public:
    using TEditingEvent = std::function<bool(const QModelIndex& Index)>;

    explicit TKestrelGridView(QWidget* AParent = nullptr);

    void setModel(QAbstractItemModel* AModel) override;
    using QTableView::edit;
    // Whether a cell editor is open.
    bool IsEditing() const { return state() == EditingState; }

    // Asked before a cell's editor opens (Handle_AchievementsEditing); false refuses.
    void SetOnEditing(TEditingEvent Value) { FOnEditing = std::move(Value); }
    // Whether the user may drag columns to other positions (default: no).
    void SetColumnsMovable(bool Value);

    // Sizes every shown column to its content (the fit button), none wider than MaxFitWidth unless
    // its caption needs it: one long text does not push the others out of sight.
    void FitColumns();
    // Gives each row of First..Last (all: -1) the height of its tallest text, up to
    // KestrelGridMaxLines lines; done by the grid itself whenever rows or texts change.
    void FitRowHeights(int AFirst = 0, int ALast = -1);
    static constexpr int MaxFitWidth = 320;
    // The model's column of that name, or -1.
    int ColumnByName(const QString& AName) const;
    // Shows or hides a column for the user, as the column chooser does; a column the model does not
    // show stays hidden.
    void SetColumnShown(int AColumn, bool Shown);
    // The column chooser's menu: one checkable entry per column the chooser offers.
    QMenu* CreateColumnChooser(QWidget* AParent);

    // The layout as values of this grid's own (named after its object name) under AKey; other values
    // under the key are left alone.
    void StoreLayout(TKestrelAbstractPreferences& APreferences, const QString& AKey) const;
    // False when the key holds no layout of this grid; a damaged layout leaves the grid as it was.
    bool RestoreLayout(TKestrelAbstractPreferences& APreferences, const QString& AKey);

protected:
    bool edit(const QModelIndex& AIndex, EditTrigger ATrigger, QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint) override;

private:
    struct TLayout {
        QByteArray HeaderState;
        QString SortColumn;
        Qt::SortOrder SortOrder = Qt::AscendingOrder;
    };

    void ApplyColumns();
    void ApplyVisibility();
    void ApplyLayout(const TLayout& ALayout);
    TLayout CurrentLayout() const;
    void MoveToNextCell(bool ADown);
    bool ClearCell(const QModelIndex& AIndex);
    bool TakeSuggestion(const QModelIndex& AIndex);
    bool MayEdit(const QModelIndex& AIndex) const;
    QString ValueName(const char* AName) const;

    TEditingEvent FOnEditing;
    QList<QMetaObject::Connection> FModelConnections;
    QSet<QString> FUserHidden;
    TLayout FCarried;
    bool FCarrying = false;
};

// A plain list's layout (widths, hidden columns, sort column and order) as values named after its
// object name under AKey, beside a grid's; other values are left alone.
void KestrelStoreListLayout(const QTableView& AList, TKestrelAbstractPreferences& APreferences,
                            const QString& AKey);
// Sorts the list as stored; false when the key holds no layout of it or one of other columns, which
// leaves the list as it was.
bool KestrelRestoreListLayout(QTableView& AList, TKestrelAbstractPreferences& APreferences,
                              const QString& AKey);

// The bar below a grid: a button that fits the columns and the "Anzahl: %d" count.
class TKestrelGridStatusBar : public QWidget {
public:
    // AGrid (may be none) is fitted by the button unless SetOnFit replaces that.
    explicit TKestrelGridStatusBar(TKestrelGridView* AGrid, QWidget* AParent = nullptr);

    void SetCount(int ACount);
    QString CountText() const;
    QToolButton* FitButton() const { return FFitButton; }
    void SetOnFit(std::function<void()> Value) { FOnFit = std::move(Value); }

private:
    QToolButton* FFitButton;
    QLabel* FCount;
    std::function<void()> FOnFit;
};
