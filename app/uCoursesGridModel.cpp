/*
 * Presents the courses of a data source as a table and writes edits back through that source.
 * SetSource installs source and columns together and notes where the mean and final grade columns
 * are. Reads go from data through Value to the source, except for the mean, which is computed from
 * the course. Writes go through setData, which stores the value, reads it back, records an undo
 * step and announces the row. Changes made elsewhere in the document arrive by its Changed signal
 * and end in the same CourseChanged.
 */
#include "uCoursesGridModel.h"

#include "KestrelAccessibility.h"
#include "KestrelExceptions.h"
#include "KestrelGridSortModel.h"
#include "KestrelVariant.h"
#include "uAppConsts.h"
#include "uCourses.h"
#include "uDocument.h"
#include "uGlobals.h"
#include "uStudents.h"
#include "uUndo.h"

#include <QUndoStack>
#include "uCourseGridColumns.h"
#include "uGradeInsight.h"
#include "uProject.h"

namespace {

// A text longer than this may not fit its cell.
constexpr qsizetype LongTextLength = 40;

// Worked out anew on each call, so mean, tooltip and suggestion follow a changed grade without any
// cache to clear. A course not stored in a project gets a default insight.
TGradeInsight InsightOf(const TCourse& ACourse) {
    const auto* Project = dynamic_cast<const TMyAlbatrosProject*>(ACourse.Storage());
    return Project ? CourseGradeInsight(*Project, ACourse) : TGradeInsight();
}

}  // namespace

TCoursesGridModel::TCoursesGridModel(QObject* AParent) : QAbstractTableModel(AParent) {
    // A course changed through the document (an undo) shows at once in every grid that lists it.
    if (const TMyAlbatrosDocument* Document = CurrentDocument()) {
        // Listens to the document that is current at construction. Passing this as context ends
        // the connection when the model is destroyed.
        connect(Document, &TMyAlbatrosDocument::Changed, this,
                [this](const QList<const TKestrelAbstractDataObject*>& Objects) {
                    for (const TKestrelAbstractDataObject* Object : Objects) {
                        if (const auto* Course = dynamic_cast<const TCourse*>(Object)) {
                            CourseChanged(Course);
                        }
                    }
                });
    }
}

TCoursesGridModel::~TCoursesGridModel() = default;

void TCoursesGridModel::SetSource(TKestrelOwned<TMyAlbatrosSource> ASource,
                                  QList<TKestrelGridColumn> AColumns) {
    // Source and columns are exchanged inside one reset, because the column numbers of one are the
    // item numbers of the other and a view must not see them mixed.
    beginResetModel();
    FSource = std::move(ASource);
    FColumns = std::move(AColumns);
    // Cleared first: the new columns may lack either one, and an old number would then point at a
    // wrong column.
    FMeanColumn = -1;
    FFinalGradeColumn = -1;
    for (int Column = 0; Column < FColumns.size(); ++Column) {
        FColumns[Column].Id = Column;
        if (IsGradeMeanColumn(FColumns[Column].Name)) {
            FMeanColumn = Column;
        } else if (IsFinalGradeColumn(FColumns[Column].Name)) {
            FFinalGradeColumn = Column;
        }
    }
    endResetModel();
}

// Ignores case, unlike the exact comparisons in IsGradeMeanColumn and IsFinalGradeColumn. The
// first match wins.
int TCoursesGridModel::ColumnByName(const QString& AName) const {
    for (int Column = 0; Column < FColumns.size(); ++Column) {
        if (FColumns[Column].Name.compare(AName, Qt::CaseInsensitive) == 0) {
            return Column;
        }
    }
    return -1;
}

TCourse* TCoursesGridModel::Course(int ARow) const {
    return FSource ? FSource->RecordHandle(ARow) : nullptr;
}

void TCoursesGridModel::CourseChanged(int ARow) {
    if (ARow >= 0 && ARow < rowCount()) {
        // Covers the whole row and names no roles, since one changed grade can also alter the
        // mean, the suggestion and the tooltips.
        Q_EMIT dataChanged(index(ARow, 0), index(ARow, columnCount() - 1));
    }
}

int TCoursesGridModel::rowCount(const QModelIndex& AParent) const {
    // A valid parent has no children in a flat table, and without a source there are no rows.
    return AParent.isValid() || !FSource ? 0 : FSource->RecordCount();
}

int TCoursesGridModel::columnCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TCoursesGridModel::Value(const QModelIndex& AIndex) const {
    const TCourse* Row = Course(AIndex.row());
    if (Row == nullptr) {
        return {};
    }
    // Has to be caught before the source is asked, which has no item of this number. A course
    // without a mean gives an empty value, not 0.
    if (AIndex.column() == FMeanColumn) {
        const TGradeInsight Insight = InsightOf(*Row);
        return Insight.HasMean() ? QVariant(Insight.Mean()) : QVariant();
    }
    return FSource->GetValue(Row, AIndex.column());
}

QVariant TCoursesGridModel::SortKey(const TKestrelGridColumn& AColumn, const QVariant& AValue) {
    if (KestrelVarIsNull(AValue)) {
        return {};
    }
    // A column's own key comes first, because grade columns have a DisplayText too and would
    // otherwise be sorted by token instead of catalog place.
    if (AColumn.SortKey) {
        return AColumn.SortKey(AValue);
    }
    // A shown text (a reminder's name) sorts as shown; numbers and dates by value.
    if (AColumn.DisplayText || AColumn.ValueType == TKestrelValueType::vtText) {
        return {};
    }
    return AValue;
}

// The mean explains itself, an empty final grade explains its suggestion, and other cells have a
// tooltip only for long or multi-line text.
QVariant TCoursesGridModel::ToolTip(const QModelIndex& AIndex) const {
    const TCourse* Row = Course(AIndex.row());
    if (Row == nullptr) {
        return {};
    }
    if (AIndex.column() == FMeanColumn) {
        return InsightOf(*Row).Explanation();
    }
    const QVariant Proposed = Suggestion(AIndex);
    if (KestrelVarIsNull(Proposed)) {
        // A text the cell cuts short is shown whole in its tooltip.
        const TKestrelGridColumn& Column = FColumns[AIndex.column()];
        // Columns with a DisplayText are left out, since their raw value is not what the cell
        // shows.
        if (Column.ValueType == TKestrelValueType::vtText && !Column.DisplayText) {
            const QString Text = Value(AIndex).toString();
            // A text of 40 characters gets no tooltip, one of 41 does, and a line break is enough
            // at any length.
            if (Text.contains(u'\n') || Text.contains(u'\r') || Text.size() > LongTextLength) {
                return Text;
            }
        }
        return {};
    }
    const QString Token = KestrelGridDisplayText(FColumns[AIndex.column()], Proposed);
    return FormatResString(uAppConsts::SSuggestionHint, {Token}) + u'\n' + InsightOf(*Row).Explanation();
}

QVariant TCoursesGridModel::Suggestion(const QModelIndex& AIndex) const {
    const TCourse* Row = Course(AIndex.row());
    // The column comparison also guards the access after it: when there is no final grade column
    // the number is -1, which no valid index has, so FColumns is not read. A grade already given
    // ends the suggestion.
    if (Row == nullptr || AIndex.column() != FFinalGradeColumn || !FColumns[FFinalGradeColumn].Editable ||
        !Row->Endnote1Id().IsNull()) {
        return {};
    }
    const TGradeInsight Insight = InsightOf(*Row);
    // The same kind of number the final grade cell holds, so ToolTip can turn it into a token with
    // the column's own display function.
    return Insight.Suggestion ? QVariant(Insight.Suggestion->AlbatrosId()) : QVariant();
}

QVariant TCoursesGridModel::data(const QModelIndex& AIndex, int ARole) const {
    // Only the column is checked here; a row without a course is caught in Value, ToolTip and
    // Suggestion.
    if (!AIndex.isValid() || AIndex.column() >= FColumns.size()) {
        return {};
    }
    const TKestrelGridColumn& Column = FColumns[AIndex.column()];
    switch (ARole) {
        case Qt::DisplayRole:
            return KestrelGridDisplayText(Column, Value(AIndex));
        case Qt::EditRole:
        case Qt::UserRole:
            return Value(AIndex);
        case Qt::ToolTipRole:
            return ToolTip(AIndex);
        case KestrelGridSuggestionRole:
            return Suggestion(AIndex);
        case Qt::AccessibleTextRole:
            return KestrelCellAnnouncement(RowName(AIndex.row()), Column.Caption,
                                           KestrelGridDisplayText(Column, Value(AIndex)));
        case Qt::AccessibleDescriptionRole:
            return AccessibleDescription(AIndex);
        case KestrelGridSortRole:
            return SortKey(Column, Value(AIndex));
        case Qt::TextAlignmentRole:
            // Numbers line up at the right, the computed mean among them.
            if (Column.Editor.Kind == TKestrelEditorKind::ekSpin ||
                (Column.Editor.Kind == TKestrelEditorKind::ekNone &&
                 Column.ValueType == TKestrelValueType::vtFloat)) {
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            }
            if (Column.Editor.Kind == TKestrelEditorKind::ekLookup) {
                return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
            }
            return {};
        default:
            return {};
    }
}

QString TCoursesGridModel::RowName(int ARow) const {
    const TCourse* Row = Course(ARow);
    QStringList Parts;
    for (const int Column : FRowNameColumns) {
        // The numbers are set separately from the columns, so those that do not fit the current
        // columns are skipped. Values come straight from the source, which means the mean column
        // cannot serve as a row name.
        if (Row != nullptr && Column >= 0 && Column < FColumns.size()) {
            Parts << KestrelGridDisplayText(FColumns[Column], FSource->GetValue(Row, Column));
        }
    }
    // Empty parts would leave double spaces: "Anna", "" and "5a" become "Anna 5a".
    Parts.removeAll(QString());
    return Parts.join(u' ');
}

QVariant TCoursesGridModel::AccessibleDescription(const QModelIndex& AIndex) const {
    // The flags know only the column; the view's hook, if set, can still refuse the single cell,
    // which is then described as read-only.
    const bool Editable =
        flags(AIndex).testFlag(Qt::ItemIsEditable) && (!FCellEditable || FCellEditable(AIndex));
    return KestrelCellDescription(!Editable, ToolTip(AIndex).toString());
}

bool TCoursesGridModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) {
    // The mean is computed and has no item to write to, so it is refused along with other roles
    // and invalid indexes.
    const bool Stored = AIndex.isValid() && ARole == Qt::EditRole && AIndex.column() != FMeanColumn;
    TCourse* Row = Stored ? Course(AIndex.row()) : nullptr;
    if (!Row) {
        return false;
    }
    const QVariant Old = FSource->GetValue(Row, AIndex.column());
    try {
        FSource->SetValue(Row, AIndex.column(), AValue);
    } catch (const EPlatformException&) {
        // A refused value leaves before the undo step and the change signal.
        return false;
    }
    // Read back instead of using AValue, because the source may store it in another form.
    // Comparing two stored values keeps an edit without effect off the undo stack.
    const QVariant New = FSource->GetValue(Row, AIndex.column());
    if (QUndoStack* Steps = ProjectUndoStack(); Steps != nullptr && Old != New) {
        // The stack takes ownership and runs the step's redo at once, at a time when the course
        // already holds the new value.
        Steps->push(
            new TCourseCellStep(StepText(*Row, AIndex.column()), *FSource, *Row, AIndex.column(), Old, New));
    }
    // The course name follows the kind of instruction: the whole row may show something new.
    CourseChanged(AIndex.row());
    return true;
}

void TCoursesGridModel::CourseChanged(const TCourse* ACourse) {
    for (int Row = 0; Row < rowCount(); ++Row) {
        // Compared by identity, and the loop goes on after a match, so a course listed in several
        // rows is refreshed in each.
        if (Course(Row) == ACourse) {
            CourseChanged(Row);
        }
    }
}

// "Note1 von Anna Beispiel": the column and whose course it is.
QString TCoursesGridModel::StepText(const TCourse& ACourse, int AColumn) const {
    const QString Caption = AColumn < FColumns.size() ? FColumns[AColumn].Caption : QString();
    const TStudent* Student = ACourse.Student();
    // A course without a student is named by the column's caption alone.
    return Student ? FormatResString(uAppConsts::SUndoStepOf, {Caption, UndoStudentName(*Student)}) : Caption;
}

Qt::ItemFlags TCoursesGridModel::flags(const QModelIndex& AIndex) const {
    Qt::ItemFlags Flags = QAbstractTableModel::flags(AIndex);
    if (AIndex.isValid() && AIndex.column() < FColumns.size() && FColumns[AIndex.column()].Editable) {
        Flags |= Qt::ItemIsEditable;
    }
    return Flags;
}

QVariant TCoursesGridModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
    // Answered before the test below, which turns away everything that is not horizontal.
    if (AOrientation == Qt::Vertical && ARole == Qt::AccessibleTextRole) {
        return RowName(ASection);
    }
    if (AOrientation != Qt::Horizontal || ASection < 0 || ASection >= FColumns.size()) {
        return {};
    }
    const TKestrelGridColumn& Column = FColumns[ASection];
    switch (ARole) {
        case Qt::DisplayRole:
            return Column.Caption;
        case Qt::UserRole:
            return Column.Name;
        case KestrelGridColumnRole:
            // Points into FColumns, so it is valid only until the next SetSource; a caller should
            // fetch it again rather than keep it.
            return QVariant::fromValue(&Column);
        default:
            return {};
    }
}
