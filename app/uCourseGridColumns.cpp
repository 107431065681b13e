/*
 * Builds the column descriptions of the two course grids and later recognises single columns by
 * their names. StudentCourseColumns and SubjectCourseColumns append their fixed columns, let
 * AppendCourseFields turn the course fields into columns, and end with the computed mean. Each
 * course field passes through LayoutColumn for caption and visibility, then SetEditor for its
 * editor, then the permission check. The order of the appends matters, because the grid model uses
 * a column's position as the item number it asks the data source for. The name tests at the end
 * join the same prefixes and suffixes as the builders, so the two must change together.
 */
#include "uCourseGridColumns.h"

#include "uCourseGridEditing.h"

#include "mLookup.h"
#include "uAppConsts.h"
#include "uCourseFields.h"
#include "uGradeInsight.h"
#include "uProject.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>

#include <climits>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString StudentPrefix = QStringLiteral("col_student_course_");
const QString SubjectPrefix = QStringLiteral("col_subject_course_");

// None and Assessment both leave a column without an in-place editor; the assessment text is
// changed through the dialog of EditCourseAssessment instead.
enum class TFieldEditor { None, Assessment, Text, Spin, Float, Catalog, Grade, Reminder };

// How the grids edit a course field: by its kind; fields the sources do not store get no editor,
// which would take the teacher's input and drop it.
TFieldEditor EditorOf(const TCourseField& Field) {
    // Tested before anything else, so a field that is not writable gets no editor whatever its
    // kind, the assessment included.
    if (!Field.Has(cffWritable)) {
        return TFieldEditor::None;
    }
    // Has to come before the switch, which would otherwise give the assessment the in-place editor
    // of its kind.
    if (Field.Item == sciBeurteilung) {
        return TFieldEditor::Assessment;
    }
    switch (Field.Kind) {
        case TCourseFieldKind::cfkNumber:
        case TCourseFieldKind::cfkCount:
            return TFieldEditor::Spin;
        case TCourseFieldKind::cfkFactor:
            return TFieldEditor::Float;
        case TCourseFieldKind::cfkToken:
            return TFieldEditor::Catalog;
        case TCourseFieldKind::cfkGrade:
            return TFieldEditor::Grade;
        case TCourseFieldKind::cfkReminder:
            return TFieldEditor::Reminder;
        case TCourseFieldKind::cfkText:
            return TFieldEditor::Text;
        case TCourseFieldKind::cfkStudent:
            break;
    }
    return TFieldEditor::None;
}

// The narrower columns; the others are 100 wide.
int WidthOf(const TCourseField& Field) {
    switch (Field.Item) {
        case sciPosition:
        case sciFaktor:
        case sciFachstatus:
            return 80;
        case sciUnterrichtsart:
            return 85;
        default:
            return 100;
    }
}

// The upper limit of the spin editor for cfkCount fields only; cfkNumber fields keep the limit the
// editor properties start with.
constexpr double MaxCount = 99999;

const QString MeanSuffix = QStringLiteral("schnitt");
// Taken from the field table, so IsFinalGradeColumn follows the name AppendCourseFields gives the
// column. The pointer is used unchecked: the table must hold sciEndnote1.
const QString FinalGradeSuffix = QString(CourseFieldOfItem(sciEndnote1)->ColumnName);

// For columns whose caption comes from the resources and not from the file's layout. Visibility,
// editor and Editable keep their defaults, so a caller that wants a hidden column must say so
// afterwards.
TKestrelGridColumn FixedColumn(const QString& AName, const TKestrelResString& ACaption,
                               TKestrelValueType AType, int AWidth, bool InChooser) {
    TKestrelGridColumn Column;
    Column.Name = AName;
    Column.Caption = LoadResString(ACaption);
    Column.ValueType = AType;
    Column.Width = AWidth;
    Column.InChooser = InChooser;
    return Column;
}

// A column shown, captioned and made editable as the layout says for ALayoutField.
TKestrelGridColumn LayoutColumn(const TMyAlbatrosProject& AProject, const QString& AName,
                                const QString& ALayoutField, int AWidth) {
    TKestrelGridColumn Column;
    Column.Name = AName;
    Column.Width = AWidth;
    // A project may have no options, and the options no columns. Both cases end like a field the
    // layout does not list: the column is captioned with the layout field's own name and stays
    // hidden.
    const TColumn* Layout = AProject.Options() && AProject.Options()->Columns()
                                ? AProject.Options()->Columns()->Find(ALayoutField)
                                : nullptr;
    Column.Caption = Layout ? Layout->Customname() : ALayoutField;
    Column.Visible = Layout && Layout->Visible();
    return Column;
}

// The grade catalog as the grids need it: each grade's token and place by its number, found in
// constant time. A copy of the lookup module's table, which is rebuilt only with the file; a grid
// that outlives the module shows nothing.
struct TGradeCatalog {
    // Turns null by itself when the module is destroyed. Token then answers an empty text although
    // the copied hashes are still filled; Places is read without asking it.
    QPointer<TLookupModule> Lookup;
    QHash<int, QString> Tokens;
    // Grade number to record number in the catalog, which serves as the sort rank.
    QHash<int, int> Places;

    QString Token(const QVariant& Value) const { return Lookup ? Tokens.value(Value.toInt()) : QString(); }
};

// Shared, because the functions stored in the grade columns hold on to it: the catalog lives until
// the last copy of such a column is gone.
std::shared_ptr<const TGradeCatalog> GradeCatalog(TLookupModule& ALookup) {
    auto Catalog = std::make_shared<TGradeCatalog>();
    Catalog->Lookup = &ALookup;
    const TKestrelMemTable& Grades = ALookup.Grades();
    const int Id = Grades.FieldIndex(u"ID");
    const int Token = Grades.FieldIndex(u"Token");
    // The first grade of a number wins, as the table's lookup finds it.
    for (int Record = Grades.RecordCount() - 1; Record >= 0; --Record) {
        const int Number = Grades.Value(Record, Id).toInt();
        // The loop runs from the last record to the first and insert replaces what is there. If
        // records 3 and 0 both carry number 7, record 3 goes in first and record 0 overwrites it,
        // leaving place 0 and the token of record 0.
        Catalog->Tokens.insert(Number, Grades.Value(Record, Token).toString());
        Catalog->Places.insert(Number, Record);
    }
    return Catalog;
}

TKestrelImageComboItems ReminderItems() {
    return {{LoadResString(uAppConsts::SMahnung), 0, {}},
            {LoadResString(uAppConsts::SNachmahnung), 1, {}},
            {LoadResString(uAppConsts::SNachpruefung), 2, {}}};
}

// Sets the editor and what depends on it: value type, display text and sort key. It does not
// decide on Editable; the caller derives that from the editor kind. AGrades may be null only when
// ALookup is null too.
void SetEditor(TKestrelGridColumn& AColumn, const TCourseField& AField, TLookupModule* ALookup,
               const std::shared_ptr<const TGradeCatalog>& AGrades) {
    TKestrelEditorProperties& Editor = AColumn.Editor;
    switch (EditorOf(AField)) {
        case TFieldEditor::None:
        case TFieldEditor::Assessment:
            break;
        case TFieldEditor::Text:
            Editor.Kind = TKestrelEditorKind::ekText;
            break;
        case TFieldEditor::Spin:
            // The value type also steers sorting: the model orders a vtText column by its shown
            // text, a plain integer column by its value.
            AColumn.ValueType = TKestrelValueType::vtInteger;
            Editor.Kind = TKestrelEditorKind::ekSpin;
            if (AField.Kind == TCourseFieldKind::cfkCount) {
                Editor.Maximum = MaxCount;
            }
            break;
        case TFieldEditor::Float:
            AColumn.ValueType = TKestrelValueType::vtFloat;
            Editor.Kind = TKestrelEditorKind::ekSpin;
            Editor.Decimals = 2;
            break;
        case TFieldEditor::Catalog:
            // Without a module the kind stays ekNone, which makes AppendCourseFields leave the
            // column not editable.
            if (ALookup) {
                Editor.Kind = TKestrelEditorKind::ekLookup;
                Editor.LookupModel = &ALookup->ListView(AField.Catalog);
                // Key and list field are the same here, since the course stores the token itself.
                // A grade is stored by its ID and only shown as its token.
                Editor.KeyField = QStringLiteral("Token");
                Editor.ListField = QStringLiteral("Token");
            }
            break;
        case TFieldEditor::Grade:
            AColumn.ValueType = TKestrelValueType::vtInteger;
            AColumn.EnterMovesDown = true;
            if (ALookup) {
                Editor.Kind = TKestrelEditorKind::ekLookup;
                Editor.LookupModel = &ALookup->gv_Grades();
                Editor.KeyField = QStringLiteral("ID");
                Editor.ListField = QStringLiteral("Token");
                Editor.LookupDisplayText = [AGrades](const QVariant& Value) { return AGrades->Token(Value); };
                // The cell and the open editor share one function, so a grade reads the same in
                // both.
                AColumn.DisplayText = Editor.LookupDisplayText;
                // A number the catalog does not know sorts after every grade.
                AColumn.SortKey = [AGrades](const QVariant& Value) {
                    // Grades sort by their place in the catalog, not by their number: number 12 in
                    // record 0 comes before number 3 in record 5.
                    return QVariant(AGrades->Places.value(Value.toInt(), INT_MAX));
                };
            }
            break;
        case TFieldEditor::Reminder:
            AColumn.ValueType = TKestrelValueType::vtInteger;
            Editor.Kind = TKestrelEditorKind::ekImageCombo;
            Editor.Items = ReminderItems();
            // The items are captured by copy, because the column is moved and copied after this
            // and a reference to its own Editor.Items would dangle.
            AColumn.DisplayText = [Items = Editor.Items](const QVariant& Value) {
                return KestrelImageComboText(Items, Value);
            };
            break;
    }
}

void AppendCourseFields(QList<TKestrelGridColumn>& AColumns, const TMyAlbatrosProject& AProject,
                        TLookupModule* ALookup, const QString& APrefix, bool AFixedCaptions) {
    // Built once and shared by all grade columns of this call. It is null exactly when there is no
    // module, as SetEditor requires.
    const std::shared_ptr<const TGradeCatalog> Grades = ALookup ? GradeCatalog(*ALookup) : nullptr;
    for (const TCourseField* Field : CourseGridFields()) {
        TKestrelGridColumn Column =
            LayoutColumn(AProject, APrefix + Field->ColumnName, QString(Field->LayoutName), WidthOf(*Field));
        // Replaces the caption only; whether the column is shown remains the layout's decision.
        if (AFixedCaptions && Field->SubjectCaption != nullptr) {
            Column.Caption = LoadResString(*Field->SubjectCaption);
        }
        SetEditor(Column, *Field, ALookup, Grades);
        // Must follow SetEditor, whose editor kind it reads. The permission is asked with the full
        // grid name, prefix included, and holds as of now; CourseCellEditable asks again when a
        // cell is about to be edited.
        Column.Editable =
            Column.Editor.Kind != TKestrelEditorKind::ekNone && TeacherMayEdit(AProject, Column.Name);
        AColumns.append(std::move(Column));
    }
}

// A column of the course's student: the names fixed, the personal number as the layout says.
TKestrelGridColumn StudentColumn(const TMyAlbatrosProject& AProject, const TSubjectStudentColumn& AStudent) {
    const TStudentField& Field = TStudentFields::Of(AStudent.Field);
    const bool Date = Field.Kind == TStudentFieldKind::sfkDate;
    // The condition covers both tests: a date, or a column without a caption of its own, is 80
    // wide, the rest 100.
    const int Width = Date || AStudent.Caption == nullptr ? 80 : 100;
    // A null caption marks the column that takes caption and visibility from the layout.
    if (AStudent.Caption == nullptr) {
        // Its grid column has always been named so, and stored layouts know it by that name.
        return LayoutColumn(AProject, u"col_course_subject_"_s + AStudent.ColumnName,
                            QString(Field.LayoutName), Width);
    }
    return FixedColumn(SubjectPrefix + AStudent.ColumnName, *AStudent.Caption,
                       Date ? TKestrelValueType::vtDate : TKestrelValueType::vtText, Width, true);
}

// Has no editor and so stays read-only. The cell value is the number itself, and GradeNumberText
// only shapes what is shown.
TKestrelGridColumn GradeMeanColumn(const QString& APrefix) {
    TKestrelGridColumn Column =
        FixedColumn(APrefix + MeanSuffix, uAppConsts::SColSchnitt, TKestrelValueType::vtFloat, 70, true);
    Column.DisplayText = [](const QVariant& Value) { return GradeNumberText(Value.toDouble()); };
    return Column;
}

}  // namespace

bool IsGradeMeanColumn(const QString& AName) {
    return AName == StudentPrefix + MeanSuffix || AName == SubjectPrefix + MeanSuffix;
}

bool IsFinalGradeColumn(const QString& AName) {
    return AName == StudentPrefix + FinalGradeSuffix || AName == SubjectPrefix + FinalGradeSuffix;
}

// Reads the names through the header's Qt::UserRole, so it works on any model that answers them
// there. The result counts in the columns of the model passed in.
int CourseGridColumnOf(const QAbstractItemModel& AModel, const QString& ALayoutField) {
    for (const TCourseField* Field : CourseGridFields()) {
        if (ALayoutField != Field->LayoutName) {
            continue;
        }
        const QString Suffix(Field->ColumnName);
        for (int Column = 0; Column < AModel.columnCount(); ++Column) {
            const QString Name = AModel.headerData(Column, Qt::Horizontal, Qt::UserRole).toString();
            // Both prefixes are tried, since the caller does not say which of the two grids the
            // model belongs to.
            if (Name == StudentPrefix + Suffix || Name == SubjectPrefix + Suffix) {
                return Column;
            }
        }
    }
    return -1;
}

bool IsMissingGradeColumn(const QString& AName) {
    for (const QString* Prefix : {&StudentPrefix, &SubjectPrefix}) {
        if (!AName.startsWith(*Prefix)) {
            continue;
        }
        // A view into AName, compared without copying; it must not outlive this call.
        const QStringView Suffix = QStringView(AName).mid(Prefix->size());
        for (const TCourseField* Field : CourseGridFields()) {
            if (Field->Has(cffMissingGrade) && Suffix == Field->ColumnName) {
                return true;
            }
        }
    }
    return false;
}

// The name takes column 0 and the token column 1, the course fields follow from 2, and the mean
// comes last. Inserting a column elsewhere would shift the fields away from their source items.
QList<TKestrelGridColumn> StudentCourseColumns(const TMyAlbatrosProject& AProject, TLookupModule* ALookup,
                                               bool ATextGradedClass) {
    QList<TKestrelGridColumn> Columns;
    Columns.append(FixedColumn(StudentPrefix + QLatin1String("name"), uAppConsts::SColCourse,
                               TKestrelValueType::vtText, 100, false));
    Columns.append(FixedColumn(StudentPrefix + QLatin1String("token"), uAppConsts::SColSubject,
                               TKestrelValueType::vtText, 80, false));
    AppendCourseFields(Columns, AProject, ALookup, StudentPrefix, false);
    Columns.append(GradeMeanColumn(StudentPrefix));
    if (ATextGradedClass) {
        // Subject, position and assessment: the class is graded by texts alone.
        for (TKestrelGridColumn& Column : Columns) {
            // The distance from the first element is the column's index, which is also its item
            // number: the third column asks for item 2. A column without a matching field, or
            // whose field lacks cffTextGraded, is hidden, even if the layout shows it.
            const TCourseField* Field = CourseFieldOfItem(static_cast<int>(&Column - Columns.data()));
            Column.Visible = Field != nullptr && Field->Has(cffTextGraded);
        }
    }
    return Columns;
}

QList<TKestrelGridColumn> SubjectCourseColumns(const TMyAlbatrosProject& AProject, TLookupModule* ALookup) {
    using enum TKestrelValueType;
    QList<TKestrelGridColumn> Columns;
    Columns.append(
        FixedColumn(SubjectPrefix + QLatin1String("name"), uAppConsts::SColCourse, vtText, 100, false));
    // Hidden and of width 0, but it has to keep position 1: leaving it out would move every later
    // column off its source item.
    TKestrelGridColumn GradeType = FixedColumn(SubjectPrefix + QLatin1String("class_gradetype"),
                                               uAppConsts::SColGradeType, vtInteger, 0, false);
    GradeType.Visible = false;
    Columns.append(GradeType);
    for (const TSubjectStudentColumn& Student : SubjectStudentColumns()) {
        Columns.append(StudentColumn(AProject, Student));
    }
    Columns.append(
        FixedColumn(SubjectPrefix + QLatin1String("class"), uAppConsts::SColClass, vtText, 80, true));
    Columns.append(
        FixedColumn(SubjectPrefix + QLatin1String("token"), uAppConsts::SColSubject, vtText, 80, true));
    // Here a field's own subject caption, where it has one, takes precedence over the layout's
    // name.
    AppendCourseFields(Columns, AProject, ALookup, SubjectPrefix, true);
    Columns.append(FixedColumn(SubjectPrefix + QLatin1String("class_gradetype_text"),
                               uAppConsts::SColGradeType, vtText, 100, true));
    // Last on purpose: the source has no item for the mean, and in any earlier place it would take
    // an item's number.
    Columns.append(GradeMeanColumn(SubjectPrefix));
    return Columns;
}
