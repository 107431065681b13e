/*
 * Shows one subject at a time, with the list of subjects on the left and the selected subject's
 * courses on the right, above a grade chart. A new current row in the list runs UpdateContent,
 * which gives the courses model a new source and then applies the class filter and the grade type
 * filter again. FClassToken and FLastFilter carry these two filters from subject to subject.
 * FLastFilter also decides whether grades may be edited and which entries the grade lists offer,
 * and the focused course supplies the title and the class whose kind of grade counts. Both grids
 * sit on sort models, so a grid row has to be mapped to its source row before a record or course
 * is read.
 */
#include "fSubjectsView.h"

#include "KestrelAccessibility.h"
#include "KestrelGridSortModel.h"
#include "KestrelGridView.h"
#include "KestrelMemTableModel.h"
#include "KestrelStorage.h"
#include "fMain.h"
#include "mGridExport.h"
#include "mLookup.h"
#include "mStyles.h"
#include "uAppConsts.h"
#include "uClasses.h"
#include "uCourseFields.h"
#include "uCourseGridColumns.h"
#include "uCourseGridEditing.h"
#include "uCourses.h"
#include "uCoursesGridModel.h"
#include "uExportTables.h"
#include "uGlobals.h"
#include "uGradeChart.h"
#include "uMissingGrades.h"
#include "uProject.h"
#include "uStudents.h"

#include <QAction>
#include <QCollator>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace uAppConsts;

namespace {

// As wide as the count label in the status bar, so that the number of subjects stands under the
// list it counts.
constexpr int SubjectsPanelWidth = 300;
constexpr int SubjectsCountWidth = 300;
constexpr int TitleHeight = 30;
constexpr int Border = 6;
// Columns of the courses grid: the class's grade type the filter tests, the student's last name the
// focus starts on, and the assessment edited only in its dialog.
constexpr int AssessmentColumn = SubjectItem(sciBeurteilung);

// Needs a set filter: UpdateFilter does not call it for a negative type. Types from 2 upwards
// share the text caption.
const TKestrelResString& FilterCaption(int GradeType) {
    switch (GradeType) {
        case 0:
            return SFilteredByValues;
        case 1:
            return SFilteredByPoints;
        default:
            return SFilteredByTexts;
    }
}

}  // namespace

TSubjectsView::TSubjectsView(QWidget* AOwner) : TBaseView(AOwner) {
    setObjectName(QStringLiteral("SubjectsView"));
    setWindowTitle(LoadResString(SSubjectsViewCaption));
    // The fields come before CreateLayout, because the model built there takes its column from the
    // Token field by name.
    FSubjects.AddField(QStringLiteral("ID"), TKestrelFieldType::ftInteger);
    FSubjects.AddField(QStringLiteral("Token"), TKestrelFieldType::ftString, 100,
                       LoadResString(SSubjectsFieldToken));
    FSubjects.SetKeyField(QStringLiteral("ID"));
    CreateLayout();
}

TSubjectsView::~TSubjectsView() = default;

void TSubjectsView::CreateLayout() {
    FTitle = new QLabel(LoadResString(SSubjectsTitleDesign), this);
    FTitle->setFixedHeight(TitleHeight);
    FTitle->setIndent(Border);
    TStylesModule::ApplyViewTitleStyle(*FTitle);

    // The order of the three builders matters: the status bar made last is handed the courses
    // grid, which has to exist by then.
    auto* Body = new QHBoxLayout;
    Body->addWidget(CreateSubjectsPanel());
    Body->addWidget(CreateAchievementsPanel(), 1);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(FTitle);
    Layout->addLayout(Body, 1);
    Layout->addWidget(CreateStatusBar());
}

QWidget* TSubjectsView::CreateSubjectsPanel() {
    auto* Panel = new QWidget(this);
    Panel->setFixedWidth(SubjectsPanelWidth);
    auto* Caption = new QLabel(LoadResString(SSubjectsListLabel), Panel);
    FSubjectsGridView = new QTableView(Panel);
    FSubjectsGridView->setObjectName(QStringLiteral("SubjectsGridView"));
    KestrelSetAccessible(FSubjectsGridView, LoadResString(SAccSubjectsList));
    FSubjectsModel = new TKestrelMemTableModel(&FSubjects, this);
    FSubjectsModel->SetColumns({QStringLiteral("Token")});
    // The list starts in the order the subjects first occur; a header click sorts it.
    FSubjectsSort = new TKestrelGridSortModel(this);
    // The chain runs from FSubjects through FSubjectsModel and FSubjectsSort to the grid. Row
    // numbers in the grid are therefore those of the sort model, and CurrentSubjectField maps them
    // back.
    FSubjectsSort->setSourceModel(FSubjectsModel);
    FSubjectsGridView->setModel(FSubjectsSort);
    SetNavigationList(FSubjectsGridView, 0, false);
    FSubjectsGridView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FSubjectsGridView->setSelectionMode(QAbstractItemView::SingleSelection);
    FSubjectsGridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FSubjectsGridView->setSortingEnabled(true);
    // Switching sorting on makes Qt sort by the header's current section at once. Column -1 takes
    // that back and leaves the rows in source order.
    FSubjectsGridView->sortByColumn(-1, Qt::AscendingOrder);
    FSubjectsGridView->verticalHeader()->hide();
    FSubjectsGridView->verticalHeader()->setDefaultSectionSize(FSubjectsGridView->fontMetrics().height() + 8);
    FSubjectsGridView->horizontalHeader()->setStretchLastSection(true);
    // Connected after setModel, since that call gives the grid a new selection model and a
    // connection to the earlier one would stay silent.
    connect(FSubjectsGridView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Handle_SubjectsChange(); });
    // A new order keeps the current subject in view and the navigation commands right.
    connect(FSubjectsSort, &QAbstractItemModel::layoutChanged, this, [this] {
        FSubjectsGridView->scrollTo(FSubjectsGridView->currentIndex());
        UpdateCommands();
    });

    auto* Layout = new QVBoxLayout(Panel);
    Layout->setContentsMargins(Border, 0, 0, 0);
    Layout->addWidget(Caption);
    Layout->addWidget(FSubjectsGridView, 1);
    return Panel;
}

QWidget* TSubjectsView::CreateAchievementsPanel() {
    auto* Panel = new QWidget(this);
    FAchievementsGridView = new TKestrelGridView(Panel);
    FAchievementsGridView->setObjectName(QStringLiteral("AchievementsGridView"));
    KestrelSetAccessible(FAchievementsGridView, LoadResString(SAccSubjectCourses));
    FCoursesModel = new TCoursesGridModel(this);
    FCoursesModel->SetRowNameColumns({suiVorname, suiNachname});
    // The model and the grid below ask the same method whether a cell may be edited. Change the
    // rule there, not in one of the two lambdas, or they will disagree.
    FCoursesModel->SetCellEditable(
        [this](const QModelIndex& Index) { return Handle_AchievementsEditing(Index); });
    // Rows pass when the class's grade type matches the filter; no filter passes every row. A header
    // click sorts them; they start in the file's order.
    FCoursesFilter = new TKestrelGridSortModel(this);
    FCoursesFilter->setSourceModel(FCoursesModel);
    FAchievementsGridView->setModel(FCoursesFilter);
    FAchievementsGridView->setSortingEnabled(true);
    FAchievementsGridView->sortByColumn(-1, Qt::AscendingOrder);
    FAchievementsGridView->SetOnEditing(
        [this](const QModelIndex& Index) { return Handle_AchievementsEditing(Index); });
    connect(FAchievementsGridView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Handle_AchievementsRecordChanged(); });
    connect(FAchievementsGridView, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& Index) { Handle_EditByGrid(Index); });
    auto* Layout = new QVBoxLayout(Panel);
    Layout->setContentsMargins(Border, Border, Border, 0);
    Layout->addLayout(CreateClassFilter(Panel));
    Layout->addWidget(FAchievementsGridView, 1);
    // The chart is created from the grid, so it follows it here. ApplyClassFilter tells it the
    // chosen class separately.
    FGradeChart = new TGradeChart(FAchievementsGridView, Panel);
    Layout->addWidget(FGradeChart);
    return Panel;
}

// Above the courses grid: the class whose rows are shown, "Alle Klassen" for every row.
QLayout* TSubjectsView::CreateClassFilter(QWidget* AParent) {
    auto* Label = new QLabel(LoadResString(SClassFilterLabel), AParent);
    FClassFilter = new QComboBox(AParent);
    FClassFilter->setObjectName(QStringLiteral("ClassFilter"));
    FClassFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FClassFilter->setMinimumWidth(120);
    Label->setBuddy(FClassFilter);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so filling
    // the box from code does not start another round of filtering. The item's data is the class
    // token; the entry for all classes carries an empty one.
    connect(FClassFilter, &QComboBox::activated, this,
            [this] { UpdateClassFilter(FClassFilter->currentData().toString()); });
    auto* Row = new QHBoxLayout;
    Row->setContentsMargins(0, 0, 0, Border);
    Row->addWidget(Label);
    Row->addWidget(FClassFilter);
    Row->addStretch(1);
    return Row;
}

QWidget* TSubjectsView::CreateStatusBar() {
    auto* Bar = new QWidget(this);
    FSubjectsCount = new QLabel(Bar);
    FSubjectsCount->setFixedWidth(SubjectsCountWidth);
    FSubjectsCount->setIndent(Border);
    FAchievementsStatus = new TKestrelGridStatusBar(FAchievementsGridView, Bar);
    FFilterText = new QLabel(Bar);
    auto* Layout = new QHBoxLayout(Bar);
    Layout->setContentsMargins(0, 2, Border, 2);
    Layout->addWidget(FSubjectsCount);
    Layout->addWidget(FAchievementsStatus);
    Layout->addSpacing(2 * Border);
    Layout->addWidget(FFilterText, 1);
    return Bar;
}

// --- Creation and release ---

void TSubjectsView::CreateData() {
    // While the mode is dmFill, Handle_SubjectsChange and UpdateContent return at once, so filling
    // the table does not rebuild the courses for rows passed on the way.
    FSubjectsDataMode = TDataMode::dmFill;
    // Runs when the block is left, also by an exception. The first row is selected while the mode
    // is still dmFill, so that the move itself builds nothing. The mode has to be dmBrowse before
    // UpdateContent, which would otherwise return without loading the courses.
    struct TFinally {
        TSubjectsView& View;
        ~TFinally() {
            View.GotoListRow(0);
            View.FSubjectsDataMode = TDataMode::dmBrowse;
            View.UpdateContent();
        }
    };
    {
        const TFinally Finally{*this};
        if (const TMyAlbatrosProject* Project = CurrentProject()) {
            Project->PopulateSubjects(FSubjects);
        } else {
            FSubjects.Open();
        }
        UpdateRecordCount(FSubjectsModel);
    }
    if (TLookupModule* Lookup = LookupModule()) {
        // The lambda holds this view, so it must not stay set after the view is gone; FreeData
        // calls ReleaseGradesFilter for that. GradePasses reads the current filter and the focused
        // course at the time of the call, which is why a change of either is followed by
        // ReapplyGradesFilter.
        Lookup->SetGradesFilter([this](const TKestrelMemRecord& Record) { return GradePasses(Record); });
        Lookup->SetGradesFiltered(false);
    }
}

void TSubjectsView::SetupForm() {
    TBaseView::SetupForm();
    SetLiveView(TMyAlbatrosViews::viewSubjects, this);
    // The object name from the constructor is part of the key. Under another name the layouts
    // saved so far would no longer be found.
    SetStorageKey(StorageFormdir + QLatin1Char('\\') + objectName());
    SetOnLoadProperties([this](QObject*) { FormLoadProperties(); });
    SetOnSaveProperties([this](QObject*) { FormSaveProperties(); });
    // Cleared here as well, because UpdateFilter returns early while the courses model has no
    // source and would leave an old value standing. The view starts without a grade type filter
    // and so with grades that cannot be edited.
    FLastFilter = QVariant();
    UpdateFilter(-1);
    SetFocusAreas({FSubjectsGridView, FAchievementsGridView});
    // Lets eventFilter see the grid's key presses before the grid handles them.
    FAchievementsGridView->installEventFilter(this);
}

bool TSubjectsView::eventFilter(QObject* Watched, QEvent* Event) {
    // The assessment column has no editor in the grid, so its edit key opens the dialog instead.
    // While another cell is being edited the key is left to the editor. Returning true keeps the
    // grid from handling the key too.
    if (Watched == FAchievementsGridView && !FAchievementsGridView->IsEditing() &&
        IsEditAssessmentKey(*Event) && FAchievementsGridView->currentIndex().column() == AssessmentColumn) {
        EditZeugnisbeurteilungen();
        return true;
    }
    return TBaseView::eventFilter(Watched, Event);
}

void TSubjectsView::FreeData() {
    ReleaseGradesFilter();
}

void TSubjectsView::ReleaseForm() {
    // The entry is cleared only while it still points to this view, so that another view
    // registered in the meantime keeps its place.
    if (LiveView(TMyAlbatrosViews::viewSubjects) == this) {
        SetLiveView(TMyAlbatrosViews::viewSubjects, nullptr);
    }
}

void TSubjectsView::FormLoadProperties() {
    RestoreCourseGridLayout(*this, *FAchievementsGridView);
    // The list in the order the teacher chose last time, from its top.
    RestoreListLayout(*this, *FSubjectsGridView);
    // Restoring the sort order can leave the current subject further down. Going to row 0 then
    // changes the current row, which loads that subject's courses through Handle_SubjectsChange.
    // At row 0 already, nothing needs to be loaded again.
    if (CurrentListRow() != 0 && FSubjectsSort->rowCount() > 0) {
        GotoListRow(0);
    }
    // The teacher starts at the top of the courses in their order, not where the file's first was.
    FAchievementsGridView->setCurrentIndex(QModelIndex());
    // Works only because the current index was cleared just before: FocusFirstCourse leaves a
    // valid focus where it is.
    FocusFirstCourse();
    FAchievementsGridView->scrollToTop();
}

void TSubjectsView::FormSaveProperties() {
    StoreCourseGridLayout(*this, *FAchievementsGridView);
    StoreListLayout(*this, *FSubjectsGridView);
}

// --- The subject list ---

QVariant TSubjectsView::CurrentSubjectField(QStringView FieldName) const {
    // Goes from the grid row to the source row and from there to the record. If sorting puts the
    // fifth source row on top, grid row 0 maps to source row 4, and RecordOfRow(4) gives the
    // record to read. Without a current row or a record the result is a null QVariant, which
    // UpdateContent takes as no subject.
    const int Row = CurrentListRow();
    if (Row < 0) {
        return {};
    }
    const QModelIndex Source = FSubjectsSort->mapToSource(FSubjectsSort->index(Row, 0));
    const int RecNo = FSubjectsModel->RecordOfRow(Source.row());
    return RecNo < 0 ? QVariant() : FSubjects.Value(RecNo, FieldName);
}

// Within the subject: the rows the filter shows, in the grid's order.
bool TSubjectsView::GotoNextMissingGrade(bool AFromTop) {
    return GotoNextMissingGradeIn(*FAchievementsGridView, AFromTop);
}

void TSubjectsView::Handle_SubjectsChange() {
    if (FSubjectsDataMode == TDataMode::dmFill) {
        return;
    }
    UpdateContent();
    FocusFirstCourse();
}

// --- The courses grid ---

// The grid keeps its own layout (widths, hidden columns, sorting) across the new source, so nothing
// is carried or applied twice here.
void TSubjectsView::UpdateContent() {
    if (FSubjectsDataMode == TDataMode::dmFill) {
        return;
    }
    // Turns painting on again on every way out of the method. Without it, an exception during the
    // rebuild would leave the grid frozen.
    struct TResume {
        TKestrelGridView& Grid;
        ~TResume() { Grid.setUpdatesEnabled(true); }
    } Resume{*FAchievementsGridView};
    FAchievementsGridView->setUpdatesEnabled(false);

    const TMyAlbatrosProject* Project = CurrentProject();
    const QVariant SubjectId = CurrentSubjectField(u"ID");
    // Stays empty without a project or a current subject. The source is replaced even then, so the
    // previous subject's courses do not remain in the grid.
    TKestrelOwned<TKestrelDataList> Courses;
    if (Project != nullptr && !SubjectId.isNull()) {
        Courses = Project->CoursesBySubject(SubjectId);
    }
    FCoursesModel->SetSource(
        KestrelMakeOwned<TSubjectCoursesSource>(std::move(Courses)),
        Project ? SubjectCourseColumns(*Project, LookupModule()) : QList<TKestrelGridColumn>());
    // Needs the new source, since it collects the class tokens from the model's rows. It also sets
    // the class filter before UpdateFilter picks the first course and counts the rows, so both
    // already see the right classes.
    FillClassFilter();
    // Turns the stored filter back into a number, with -1 for none, so that a change of subject
    // keeps the grade type chosen before.
    UpdateFilter(FLastFilter.isNull() ? -1 : FLastFilter.toInt());
    UpdateTitle();
    UpdateRecordCount(nullptr);
    UpdateCommands();
}

// The subject's classes in German order; the chosen class stays chosen while the subject has it.
void TSubjectsView::FillClassFilter() {
    QStringList Tokens;
    // Reads the unfiltered courses model, not FCoursesFilter. Otherwise a set filter would remove
    // the other classes from the choice.
    for (int Row = 0; Row < FCoursesModel->rowCount(); ++Row) {
        const QString Token = FCoursesModel->index(Row, suiClassToken).data(Qt::DisplayRole).toString();
        if (!Token.isEmpty() && !Tokens.contains(Token)) {
            Tokens << Token;
        }
    }
    const QCollator German = KestrelListCollator();
    std::sort(Tokens.begin(), Tokens.end(),
              [&](const QString& A, const QString& B) { return German.compare(A, B) < 0; });
    // Clearing and refilling moves the box's current index several times; nobody listening should
    // take these steps for a choice.
    const QSignalBlocker Quiet(FClassFilter);
    FClassFilter->clear();
    FClassFilter->addItem(LoadResString(SClassFilterAll), QString());
    for (const QString& Token : Tokens) {
        FClassFilter->addItem(Token, Token);
    }
    // With 8b chosen and a subject taught in 7a and 8b, the box holds the entry for all classes,
    // 7a and 8b, and findData returns 2. If the subject has no 8b it returns -1: entry 0 is
    // selected and FClassToken is emptied, so going back to the earlier subject does not bring 8b
    // back.
    const int Kept = FClassFilter->findData(FClassToken);
    FClassFilter->setCurrentIndex(Kept < 0 ? 0 : Kept);
    ApplyClassFilter(Kept < 0 ? QString() : FClassToken);
}

void TSubjectsView::UpdateClassFilter(const QString& AToken) {
    const int Index = FClassFilter->findData(AToken);
    // After a choice in the box its index already matches. The box is moved only when the token
    // comes from another caller, and then without signals.
    if (Index >= 0 && Index != FClassFilter->currentIndex()) {
        const QSignalBlocker Quiet(FClassFilter);
        FClassFilter->setCurrentIndex(Index);
    }
    // Filtering comes first, because the focus, the row count, the title and the grade lists after
    // it depend on the rows that remain.
    ApplyClassFilter(Index < 0 ? QString() : AToken);
    FocusFirstCourse();
    UpdateRecordCount(nullptr);
    UpdateTitle();
    ReapplyGradesFilter();
}

void TSubjectsView::ApplyClassFilter(const QString& AToken) {
    // The one place that sets FClassToken, the row filter and the chart's class, so the three
    // cannot drift apart. The filter compares the display text, the same text FillClassFilter
    // collected; an invalid QVariant lifts it.
    FClassToken = AToken;
    FCoursesFilter->SetColumnFilter(suiClassToken, AToken.isEmpty() ? QVariant() : QVariant(AToken),
                                    Qt::DisplayRole);
    FGradeChart->SetClassToken(AToken);
}

void TSubjectsView::UpdateFilter(int GradeType) {
    if (FCoursesModel->Source() == nullptr) {
        return;
    }
    // A negative type means no filter. UpdateFilter(1) keeps the rows whose class has grade type 1
    // and shows the points caption. UpdateFilter(-1) passes every grade type, blanks the caption
    // and leaves FLastFilter null, which also stops editing.
    const QVariant Value = GradeType < 0 ? QVariant() : QVariant(GradeType);
    FCoursesFilter->SetColumnFilter(suiGradeType, Value);
    FFilterText->setText(Value.isNull() ? QString() : LoadResString(FilterCaption(GradeType)));
    // Must be stored before ReapplyGradesFilter, since GradePasses decides by this value.
    FLastFilter = Value;
    FocusFirstCourse();
    UpdateRecordCount(nullptr);
    UpdateTitle();
    ReapplyGradesFilter();
}

void TSubjectsView::FocusFirstCourse() {
    // Moves the focus only when there is none, so a course the teacher has selected stays
    // selected. Row 0 is the top row after filtering and sorting. Setting it fires
    // currentRowChanged, which updates the title and the grade lists.
    if (!FAchievementsGridView->currentIndex().isValid() && FCoursesFilter->rowCount() > 0) {
        FAchievementsGridView->setCurrentIndex(FCoursesFilter->index(0, suiNachname));
    }
}

TCourse* TSubjectsView::FocusedCourse() const {
    const QModelIndex Current = FAchievementsGridView->currentIndex();
    // The grid's index belongs to the filter model. Its row must be mapped first, or a sorted or
    // filtered grid would return another student's course.
    return Current.isValid() ? FCoursesModel->Course(FCoursesFilter->mapToSource(Current).row()) : nullptr;
}

const TClass* TSubjectsView::ClassOf(const TCourse& Course) const {
    const TMyAlbatrosProject* Project = CurrentProject();
    const TStudent* Student = Course.Student();
    // A null result means that the class is not known: no project, a course without a student or a
    // student without a class. GradePasses then offers every grade.
    if (Project == nullptr || Student == nullptr || Student->ClassId().IsNull()) {
        return nullptr;
    }
    return Project->Classes()->Find(Student->ClassId().Value());
}

void TSubjectsView::Handle_AchievementsRecordChanged() {
    // Another row can mean another student and another class, so both the name in the title and
    // the grades on offer may change.
    UpdateTitle();
    ReapplyGradesFilter();
}

void TSubjectsView::UpdateTitle() {
    QString Text = LoadResString(SSubjectsTitle);
    // Without subjects the general caption stays. With a focused course the title is the student's
    // name, a dash and the subject token, or the token alone if the course has no student. Without
    // a focused course, as when the filters leave no row, the token comes from the subject list.
    if (FSubjects.RecordCount() > 0) {
        if (const TCourse* Course = FocusedCourse()) {
            const TStudent* Student = Course->Student();
            Text = Student ? Student->ViewDisplayName() + QStringLiteral(" - ") + Course->SubjectToken()
                           : Course->SubjectToken();
        } else {
            Text = CurrentSubjectField(u"Token").toString();
        }
    }
    FTitle->setText(Text);
    // A screen reader is told of another subject wherever the focus is in the view.
    const QString Subject =
        FSubjects.RecordCount() > 0 ? CurrentSubjectField(u"Token").toString() : QString();
    KestrelAnnounceContext(FSubjectsGridView, Subject);
    KestrelAnnounceContext(FAchievementsGridView, Subject);
}

void TSubjectsView::UpdateRecordCount(QObject* ADataSet) {
    // The argument selects the counter: the subjects model for the list, nullptr for the courses.
    // Another object changes nothing. The courses are counted after filtering, the subjects as
    // records of the table.
    if (ADataSet == FSubjectsModel) {
        FSubjectsCount->setText(FormatResString(KestrelConsts::SGridRecordCount, {FSubjects.RecordCount()}));
    } else if (ADataSet == nullptr) {
        FAchievementsStatus->SetCount(FCoursesFilter->rowCount());
    }
}

void TSubjectsView::UpdateCommands() {
    TMainForm* Main = MainForm();
    if (Main == nullptr) {
        return;
    }
    const int Rows = FSubjectsSort->rowCount();
    const int Row = CurrentListRow();
    // With five subjects, row 0 enables only next and last, row 4 only first and previous, and
    // rows 1 to 3 enable all four. Without a current row the index is negative and all four are
    // off.
    const bool NotFirst = Rows > 0 && Row > 0;
    const bool NotLast = Rows > 0 && Row >= 0 && Row < Rows - 1;
    Main->GotoFirstCommand->setEnabled(NotFirst);
    Main->GotoPrevCommand->setEnabled(NotFirst);
    Main->GotoNextCommand->setEnabled(NotLast);
    Main->GotoLastCommand->setEnabled(NotLast);
    Main->EditZeugnisbeurteilungenCommand->setEnabled(true);
    Main->ExportToExcelCommand->setEnabled(true);
}

// --- The grade lists and editing ---

// With a filter set, the grade lists offer the focused student's class's kind of grade and the
// fill-in entries; a row without a known class offers every grade.
bool TSubjectsView::GradePasses(const TKestrelMemRecord& Record) const {
    if (FLastFilter.isNull()) {
        return true;
    }
    const TCourse* Course = FocusedCourse();
    const TClass* Class = Course ? ClassOf(*Course) : nullptr;
    if (Class == nullptr) {
        return true;
    }
    // For a focused class of grade type 1, the entries with type 1 and those of type gtFill pass
    // and the rest are left out.
    const int GradeType = Record.Value(u"GradeType").toInt();
    return GradeType == static_cast<int>(Class->GradeType()) ||
           GradeType == static_cast<int>(TGradeTypes::gtFill);
}

bool TSubjectsView::Handle_AchievementsEditing(const QModelIndex& Index) const {
    // Grades can be edited only under a grade type filter. The assessment column is refused even
    // then, because its text goes through the dialog.
    return !FLastFilter.isNull() && Index.column() != AssessmentColumn && CourseCellEditable(Index);
}

void TSubjectsView::Handle_EditByGrid(const QModelIndex& Index) {
    // A double click opens the dialog only under a filter. Without one, the edit key and the
    // ribbon still lead to the text for reading.
    if (!FLastFilter.isNull() && Index.column() == AssessmentColumn) {
        EditZeugnisbeurteilungen();
    }
}

// Also from the ribbon, whatever the filter: without one the text is only shown.
void TSubjectsView::EditZeugnisbeurteilungen() {
    TCourse* Course = FocusedCourse();
    if (Course != nullptr && EditCourseAssessment(*Course, QStringLiteral("col_subject_course_beurteilung"),
                                                  FLastFilter.isNull())) {
        // Reached only when the dialog call returns true. CourseChanged takes a row of the courses
        // model, so the grid's row is mapped back first.
        FCoursesModel->CourseChanged(
            FCoursesFilter->mapToSource(FAchievementsGridView->currentIndex()).row());
    }
}

bool TSubjectsView::PrintableList(TExportTable& Table) const {
    const TMyAlbatrosProject* Project = CurrentProject();
    // On false, Table is left untouched, so the caller must check the result before using it.
    if (Project == nullptr || CurrentListRow() < 0) {
        return false;
    }
    const QString Token = CurrentSubjectField(u"Token").toString();
    Table = GridExportTable(*FAchievementsGridView, SubjectExportTitle(*Project, Token), Token);
    return true;
}

void TSubjectsView::ExportToExcel() {
    // Without a project nothing is exported. The token goes into the title and into the suggested
    // file name, so exports of different subjects can be told apart.
    if (const TMyAlbatrosProject* Project = CurrentProject()) {
        const QString Token = CurrentSubjectField(u"Token").toString();
        ExportGrid(*FAchievementsGridView, SubjectExportTitle(*Project, Token), Token,
                   SuggestedExportFile(Project->FileName(), windowTitle(), Token));
    }
}
