#pragma once

#include "KestrelClasses.h"
#include "KestrelGridDelegate.h"
#include "uDataSource.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>

class TCourse;

// The table model of a course grid: rows are the data source's courses, columns its item numbers
// (column i shows item i), described by grid columns. Cells are read from and written to the
// courses through the source, never copied; the edit value is the field's own (a grade's number),
// the display text the column's (the grade's token). The computed mean column answers the mean of
// the course's grades with how it was computed as tooltip; an empty editable final grade answers
// the grade nearest to that mean as suggestion (KestrelGridSuggestionRole), which only the
// teacher's Ctrl+Enter stores.
class TCoursesGridModel : public QAbstractTableModel {
public:
    explicit TCoursesGridModel(QObject* AParent = nullptr);
    ~TCoursesGridModel() override;

    // Shows ASource's rows with AColumns in one reset, so the grid keeps the user's layout; the
    // previous source is freed.
    void SetSource(TKestrelOwned<TMyAlbatrosSource> ASource, QList<TKestrelGridColumn> AColumns);
    TMyAlbatrosSource* Source() const { return FSource.get(); }
    const QList<TKestrelGridColumn>& Columns() const { return FColumns; }
    // The column of that name, or -1.
    int ColumnByName(const QString& AName) const;
    // The course of a row; none outside.
    TCourse* Course(int ARow) const;
    // Redraws a row after its course was changed elsewhere (the assessment dialog).
    void CourseChanged(int ARow);
    // The same for a course wherever it is shown; nothing when this grid does not show it.
    void CourseChanged(const TCourse* ACourse);
    // What names a row for a screen reader: the texts of these columns (the subject in the students
    // view, the pupil in the subjects view). A cell is announced as "row – column: value"
    // (Qt::AccessibleTextRole), with "schreibgeschützt" and what a suggestion or mean says as its
    // description (Qt::AccessibleDescriptionRole).
    void SetRowNameColumns(QList<int> AColumns) { FRowNameColumns = std::move(AColumns); }
    // Whether a cell can be edited now beyond its flags (the view's editing hook); all can without.
    void SetCellEditable(std::function<bool(const QModelIndex&)> Value) { FCellEditable = std::move(Value); }

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    // Writes through the source, which marks the project modified. A value the field cannot hold is
    // refused and changes nothing.
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    // Horizontal: the caption, the column name as Qt::UserRole and the description as
    // KestrelGridColumnRole. Rows have no header text; a screen reader hears their row name.
    QVariant headerData(int ASection, Qt::Orientation AOrientation,
                        int ARole = Qt::DisplayRole) const override;

private:
    QVariant Value(const QModelIndex& AIndex) const;
    // What the header's sort orders the cell by (KestrelGridSortRole); none sorts by the shown text.
    static QVariant SortKey(const TKestrelGridColumn& AColumn, const QVariant& AValue);
    QString StepText(const TCourse& ACourse, int AColumn) const;
    QVariant ToolTip(const QModelIndex& AIndex) const;
    QVariant Suggestion(const QModelIndex& AIndex) const;
    QString RowName(int ARow) const;
    QVariant AccessibleDescription(const QModelIndex& AIndex) const;

    int FMeanColumn = -1;
    int FFinalGradeColumn = -1;

    TKestrelOwned<TMyAlbatrosSource> FSource;
    QList<TKestrelGridColumn> FColumns;
    QList<int> FRowNameColumns;
    std::function<bool(const QModelIndex&)> FCellEditable;
};
