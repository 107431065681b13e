#pragma once

#include "KestrelMemTable.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWizard>
#include <QWizardPage>

#include <functional>
#include <vector>

class IKestrelValueEditor;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class TKestrelMemTableModel;
class TMyAlbatrosProject;
class TStudent;

// Sets chosen certificate data fields to one value for many students at once: the teacher selects
// students on the first page, ticks the fields and enters their values on the second, and finishes.
// Only the fields the file's layout shows are offered, and only those it lets the teacher edit can be
// ticked.
class TBatchCertificateDataDialog : public QWizard {
public:
    enum TPageId { SelectStudentsPageId, SelectDataPageId };

    explicit TBatchCertificateDataDialog(TMyAlbatrosProject& Project, QWidget* AOwner = nullptr);
    ~TBatchCertificateDataDialog() override;

    // Shows or hides each field by the layout and disables those the layout does not let the teacher
    // edit. False when no field can be set: the dialog then has nothing to offer.
    bool ConfigureDataPage();
    // Whether the field's check box is ticked; "Any": whether any is.
    bool IsFieldChecked(const QString& FieldName) const;
    QCheckBox* FieldCheck(const QString& FieldName) const;
    QWidget* FieldEditor(const QString& FieldName) const;
    IKestrelValueEditor* FieldValueEditor(const QString& FieldName) const;
    QGroupBox* AbschlussdatenGroup() const { return FGroups[0]; }
    QGroupBox* VersetzungsdatenGroup() const { return FGroups[1]; }

    QTableView* StudentsGrid() const { return FStudentsGrid; }
    QPushButton* SelectAllButton() const { return FSelectAllButton; }
    QLabel* CountLabel() const { return FCountLabel; }
    // The student numbers of the selected rows, in the order of selection.
    QList<QVariant> SelectedStudentIds() const;

    // Writes the ticked fields into every selected student; the number of students written.
    int AssignToSelectedStudents();
    // Finishing: assigns, then asks whether the teacher wants to go on; Yes returns to the first page
    // with selection and values kept.
    void accept() override;
    // How many times the teacher finished an assignment since the dialog opened.
    int AssignmentCount() const { return FAssignmentCount; }

private:
    struct TField;
    class TPage;

    void CreateStudentsPage();
    void CreateDataPage();
    void CreateField(int Index, QWidget* Parent);
    QWidget* CreateEditor(int Index, QWidget* Parent);
    void Handle_FieldCheckToggled();
    void UpdateWizardButtons();
    const TField* FindField(const QString& FieldName) const;
    bool AskForMoreAssignments();

    TMyAlbatrosProject& FProject;
    TKestrelMemTable FStudents;
    TKestrelMemTableModel* FStudentsModel = nullptr;
    QTableView* FStudentsGrid = nullptr;
    QPushButton* FSelectAllButton = nullptr;
    QLabel* FCountLabel = nullptr;
    TPage* FSelectStudentsPage = nullptr;
    TPage* FSelectDataPage = nullptr;
    QGroupBox* FGroups[2] = {nullptr, nullptr};
    std::vector<TField> FFields;
    int FAssignmentCount = 0;
};

// Shows the dialog modally for the project; with nothing the layout allows to set, it tells the
// teacher so instead. Without a project it does nothing. True when at least one assignment was made.
bool ShowBatchCertificateDataDialog(TMyAlbatrosProject* Project);
