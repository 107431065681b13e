#pragma once

#include "KestrelMemTable.h"
#include "fBaseView.h"
#include "uCommonTypes.h"
#include "uStudents.h"

#include <QList>
#include <QString>

#include <memory>

class IKestrelValueEditor;
class QAction;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QModelIndex;
class QTableView;
class TCertificateCommentsGrid;
class TClass;
class TCourse;
class TMyAlbatrosInteger;
class TKestrelGridStatusBar;
class TKestrelGridView;
class TKestrelMemTableModel;
class TKestrelPageControl;
class TStudent;
class TCoursesGridModel;
class TKestrelGridSortModel;
struct TCertificateField;

// One student at a time: the list of all students on the left, and on the right the student's courses
// and grades, certificate data and certificate comments. Grades are edited in place, assessment texts
// and comments through their dialogs, certificate data in editors that write through at once.
class TStudentsView : public TBaseView {
public:
    explicit TStudentsView(QWidget* AOwner = nullptr);
    // Has to be defined where TCertificateItem is complete, because destroying FCertificateItems
    // destroys its elements.
    ~TStudentsView() override;

    bool GotoNextMissingGrade(bool AFromTop) override;
    void ExportToExcel() override;
    // Being const, it cannot reassign the view's members; what it produces leaves through Table.
    bool PrintableList(TExportTable& Table) const override;
    void EditZeugnisbeurteilungen() override;
    // Rebuilds the detail pages for the student of the list's current row.
    void UpdateContent() override;

    // The comment toolbar's commands.
    void AddCertificateComment();
    void EditCertificateComment();
    void DeleteCertificateComment();
    void DeleteAllCertificateComments();
    // Fits the columns of the grid on the current page.
    void FitGridView();

    TStudent* CurrentStudent() const { return FCurrentStudent; }
    // The students of the class (none: those without class) in the list's order.
    QList<const TStudent*> StudentsOfClass(const TMyAlbatrosInteger& ClassId) const;
    TClass* CurrentClass() const { return FCurrentClass; }
    QLabel* Title() const { return FTitle; }
    QTableView* StudentsGridView() const { return FStudentsGridView; }
    TKestrelGridView* AchievementsGridView() const { return FAchievementsGridView; }
    QTableView* CertificateCommentsGridView() const { return FCertificateCommentsGridView; }
    QAction* AddCommentCommand() const { return FAddCommentCommand; }
    TKestrelPageControl* PageControl() const { return FPageControl; }
    QWidget* AchievementSheet() const { return FAchievementSheet; }
    QWidget* CertificateDataSheet() const { return FCertificateDataSheet; }
    QWidget* CertificateCommentsSheet() const { return FCertificateCommentsSheet; }
    QLabel* StudentsCount() const { return FStudentsCount; }
    TKestrelGridStatusBar* AchievementsStatus() const { return FAchievementsStatus; }
    TKestrelGridStatusBar* CommentsStatus() const { return FCommentsStatus; }
    QAction* AddCertificateCommentCommand() const { return FAddCommentCommand; }
    QAction* EditCertificateCommentCommand() const { return FEditCommentCommand; }
    QAction* DeleteCertificateCommentCommand() const { return FDeleteCommentCommand; }
    QAction* DeleteAllCertificateCommentsCommand() const { return FDeleteAllCommentsCommand; }
    TKestrelMemTable& Students() { return FStudents; }
    TKestrelMemTable& CertificateComments() { return FCertificateComments; }
    // The certificate data editor of a layout field name ("Abschluss1"), or none.
    QWidget* CertificateEditor(const QString& LayoutName) const;
    // Whether the certificate data item of a layout field name is shown.
    bool CertificateItemVisible(const QString& LayoutName) const;
    // The course of the courses grid's focused row, or none.
    TCourse* FocusedCourse() const;
    // Shows the student and focuses the field: a course's cell in the courses grid (the course's row
    // when the grid shows no such column), or the editor of the student's own field. False when the
    // list has no such student or the student no such course.
    bool ShowCell(const QVariant& StudentId, const QString& CourseId, const QString& Field);

protected:
    void CreateData() override;
    void SetupForm() override;
    void FreeData() override;
    void ReleaseForm() override;
    void UpdateRecordCount(QObject* ADataSet) override;
    void UpdateCommands() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    bool HandleCommentKey(const QKeyEvent& Key);

private:
    struct TCertificateItem;

    void CreateLayout();
    QWidget* CreateStudentsPanel();
    QWidget* CreateAchievementSheet();
    QWidget* CreateCertificateDataSheet();
    QWidget* CreateCertificateCommentsSheet();
    QGroupBox* CreateCertificateGroup(int Group, int Width);
    void DefineTables();

    void FormLoadProperties();
    void FormSaveProperties();
    void Handle_StudentsChange();
    void Handle_PageChanging(QWidget* Page);
    void Handle_PageChanged(QWidget* Page);
    void Handle_AchievementsRecordChanged();
    bool Handle_AchievementsEditing(const QModelIndex& Index) const;
    void Handle_EditByGrid(const QModelIndex& Index);
    void Handle_CommentDoubleClick();
    void SaveCertificateData(const TCertificateItem& Item, const QVariant& Value);
    // The comment change just made to the current student, as one undo step.
    void PushCommentsStep(TStudent::TCommentState Before);

    QVariant CurrentStudentId() const;
    QVariant StudentIdOfRow(int Row) const;
    void RebuildCourses(TStudent& Student);
    void FocusFirstCourse();
    void FillCertificateData(const TStudent& Student);
    void FillCertificateComments();
    void ApplyCertificateDataLayout();
    void UpdateTitle();
    bool GradePasses(const TKestrelMemRecord& Record) const;
    bool CommentsEditable() const;
    QList<int> SelectedCommentRecords() const;
    QVariant CommentValue(int RecNo, const char* FieldName) const;

    // Each data set has its own mode, so setting one leaves the other two unchanged.
    TDataMode FStudentsDataMode = TDataMode::dmNone;
    TDataMode FCertificateCommentsDataMode = TDataMode::dmNone;
    TDataMode FCoursesDataMode = TDataMode::dmNone;
    // Raw pointers do not turn null when their object is deleted, so they must be reset whenever
    // the data behind them goes.
    TStudent* FCurrentStudent = nullptr;
    TClass* FCurrentClass = nullptr;

    TKestrelMemTable FStudents;
    TKestrelMemTable FCertificateComments;
    TCoursesGridModel* FCoursesModel = nullptr;
    TKestrelGridSortModel* FCoursesSort = nullptr;

    QLabel* FTitle = nullptr;
    QTableView* FStudentsGridView = nullptr;
    TKestrelMemTableModel* FStudentsModel = nullptr;
    TKestrelGridSortModel* FStudentsSort = nullptr;
    QLabel* FStudentsCount = nullptr;
    TKestrelPageControl* FPageControl = nullptr;
    QWidget* FAchievementSheet = nullptr;
    QWidget* FCertificateDataSheet = nullptr;
    QWidget* FCertificateCommentsSheet = nullptr;
    TKestrelGridView* FAchievementsGridView = nullptr;
    TKestrelGridStatusBar* FAchievementsStatus = nullptr;
    QTableView* FCertificateCommentsGridView = nullptr;
    TKestrelMemTableModel* FCommentsModel = nullptr;
    TKestrelGridStatusBar* FCommentsStatus = nullptr;
    QAction* FAddCommentCommand = nullptr;
    QAction* FEditCommentCommand = nullptr;
    QAction* FDeleteCommentCommand = nullptr;
    QAction* FDeleteAllCommentsCommand = nullptr;
    QList<QGroupBox*> FCertificateGroups;
    // Growing the list can move its elements, so a reference to an item must not be kept across an
    // append.
    QList<TCertificateItem> FCertificateItems;
};
