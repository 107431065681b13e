#pragma once

#include "KestrelMemTable.h"
#include "fBaseView.h"
#include "uCommonTypes.h"

#include <QVariant>

class QComboBox;
class QLabel;
class QLayout;
class QModelIndex;
class QTableView;
class TClass;
class TCourse;
class TCoursesGridModel;
class TGradeChart;
class TKestrelGridSortModel;
class TKestrelGridStatusBar;
class TKestrelGridView;
class TKestrelMemTableModel;

// One subject at a time: the subjects of the file's courses on the left, and on the right one row
// per student taking the chosen subject with the course's grades. The ribbon's grade-type filter
// narrows the rows to classes graded by marks, points or texts; only while it is set can cells be
// edited, so that a teacher never enters a mark for a class graded by points.
class TSubjectsView : public TBaseView {
public:
    explicit TSubjectsView(QWidget* AOwner = nullptr);
    ~TSubjectsView() override;

    bool GotoNextMissingGrade(bool AFromTop) override;
    void ExportToExcel() override;
    bool PrintableList(TExportTable& Table) const override;
    void EditZeugnisbeurteilungen() override;
    // -1 shows every row and allows no editing; 0, 1 and 2 show the classes of that grade type.
    void UpdateFilter(int GradeType) override;
    // Rebuilds the courses grid for the subject of the list's current row.
    void UpdateContent() override;

    // The filter in force: null for none, else 0, 1 or 2.
    const QVariant& LastFilter() const { return FLastFilter; }
    // Shows the rows of the class with that token alone, as choosing it above the grid does; empty
    // (or a class the subject has not) shows every class.
    void UpdateClassFilter(const QString& AToken);
    const QString& ClassToken() const { return FClassToken; }
    QComboBox* ClassFilter() const { return FClassFilter; }
    QLabel* Title() const { return FTitle; }
    QTableView* SubjectsGridView() const { return FSubjectsGridView; }
    TKestrelGridView* AchievementsGridView() const { return FAchievementsGridView; }
    QLabel* SubjectsCount() const { return FSubjectsCount; }
    TKestrelGridStatusBar* AchievementsStatus() const { return FAchievementsStatus; }
    QLabel* FilterText() const { return FFilterText; }
    // The distribution of the chosen grade column below the courses grid.
    TGradeChart* GradeChart() const { return FGradeChart; }
    TKestrelMemTable& Subjects() { return FSubjects; }
    // The course of the courses grid's focused row, or none.
    TCourse* FocusedCourse() const;

protected:
    void CreateData() override;
    void SetupForm() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void FreeData() override;
    void ReleaseForm() override;
    void UpdateRecordCount(QObject* ADataSet) override;
    void UpdateCommands() override;

private:
    void CreateLayout();
    QWidget* CreateSubjectsPanel();
    QWidget* CreateAchievementsPanel();
    QWidget* CreateStatusBar();
    QLayout* CreateClassFilter(QWidget* AParent);
    void FillClassFilter();
    void ApplyClassFilter(const QString& AToken);

    void FormLoadProperties();
    void FormSaveProperties();
    void Handle_SubjectsChange();
    void Handle_AchievementsRecordChanged();
    bool Handle_AchievementsEditing(const QModelIndex& Index) const;
    void Handle_EditByGrid(const QModelIndex& Index);

    QVariant CurrentSubjectField(QStringView FieldName) const;
    void FocusFirstCourse();
    void UpdateTitle();
    bool GradePasses(const TKestrelMemRecord& Record) const;
    const TClass* ClassOf(const TCourse& Course) const;

    TDataMode FSubjectsDataMode = TDataMode::dmNone;
    QVariant FLastFilter;
    QString FClassToken;
    TKestrelMemTable FSubjects;

    QLabel* FTitle = nullptr;
    QTableView* FSubjectsGridView = nullptr;
    TKestrelMemTableModel* FSubjectsModel = nullptr;
    TKestrelGridSortModel* FSubjectsSort = nullptr;
    TKestrelGridView* FAchievementsGridView = nullptr;
    TCoursesGridModel* FCoursesModel = nullptr;
    TKestrelGridSortModel* FCoursesFilter = nullptr;
    QLabel* FSubjectsCount = nullptr;
    TKestrelGridStatusBar* FAchievementsStatus = nullptr;
    QLabel* FFilterText = nullptr;
    QComboBox* FClassFilter = nullptr;
    TGradeChart* FGradeChart = nullptr;
};
