#pragma once

#include "KestrelEditors.h"

#include <QMetaType>
#include <QString>
#include <QStyledItemDelegate>
#include <QVariant>

#include <functional>

// The kind of value a grid column holds.
enum class TKestrelValueType { vtText, vtInteger, vtFloat, vtDate };

// Everything a grid needs to know of one column: its name (the layout's key), caption, value type,
// editor and initial look. Models describe their columns with it and answer it through the header
// (KestrelGridColumnRole), so views, delegates and proxies in between all see the same description.
struct TKestrelGridColumn {
    // The column's position in the model; the data source's item number.
    int Id = -1;
    QString Name;
    QString Caption;
    TKestrelValueType ValueType = TKestrelValueType::vtText;
    TKestrelEditorProperties Editor;
    int Width = 100;
    // Shown at first; a column that is not may still be hidden by the layout or the user.
    bool Visible = true;
    // Offered in the column chooser.
    bool InChooser = true;
    // May be edited in place at all (the view's hook and the model's rights still decide per cell).
    bool Editable = false;
    // Enter in its editor moves to the same column of the next row instead of the next cell.
    bool EnterMovesDown = false;
    // The text shown for a value, such as a grade's token for its number; empty means the value's
    // own text.
    std::function<QString(const QVariant& Value)> DisplayText;
    // What a value sorts by, such as a grade's place in its catalog; empty means the value itself
    // for numbers and dates and the shown text for everything else.
    std::function<QVariant(const QVariant& Value)> SortKey;
};

// The header role under which a model answers a `const TKestrelGridColumn*` for a section.
inline constexpr int KestrelGridColumnRole = Qt::UserRole + 64;
// A value the model proposes for an empty cell: the delegate shows its text greyed, and the grid
// view stores it only when the user asks with Ctrl+Enter. Null when there is none.
inline constexpr int KestrelGridSuggestionRole = Qt::UserRole + 65;

Q_DECLARE_METATYPE(const TKestrelGridColumn*)

// The description of the model's column, or none when the model gives none.
const TKestrelGridColumn* KestrelGridColumnOf(const QAbstractItemModel* AModel, int AColumn);
// The text a column shows for a value: DisplayText when set, dates as dates, floats with up to two
// decimals, everything else as its text; empty for null.
QString KestrelGridDisplayText(const TKestrelGridColumn& AColumn, const QVariant& AValue);

// The most lines a cell shows of a text with line breaks; the row grows to them.
inline constexpr int KestrelGridMaxLines = 4;
// How many lines a cell shows of the text: 1 plus its line breaks (CR LF, LF or CR), at most
// KestrelGridMaxLines.
int KestrelGridLineCount(const QString& AText);
// The text as a cell draws it: its line breaks as the cell's own, cut after KestrelGridMaxLines
// lines with "…" at the end of the last one shown.
QString KestrelGridCellLines(const QString& AText);

// Creates each column's editor from its description, shows the cell's edit value in it and writes
// every change the user makes straight back to the model, without waiting for the cell to be left.
// An empty cell with a suggestion shows the suggestion's text greyed and in italics. Leaving the
// editor takes what was typed in it; Esc gives the cell back the value it had before editing.
class TKestrelGridDelegate : public QStyledItemDelegate {
public:
    explicit TKestrelGridDelegate(QObject* AParent = nullptr);

    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override;
    void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override;
    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override;
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;
};

// The delegate of the plain lists (students, comments): dates and moments as the program shows them
// (KestrelDisplayDateText), whatever the system's locale; everything else as Qt shows it.
class TKestrelListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& AValue, const QLocale& ALocale) const override;
};
