#pragma once

#include "KestrelForms.h"

#include <QString>

struct TExportTable;

// The base of the program's views: a fixed creation and destruction protocol through protected
// steps, the layout storage in the storage module's store and the commands the main window calls.
class TBaseForm : public TKestrelForm {
public:
    explicit TBaseForm(QWidget* AOwner = nullptr);

    QString StorageSubdir;
    QString StorageFormdir;
    int StorageVersion = 0;
    bool IsInitialized = false;

    // Where the form's grid layouts are kept: the storage module's path for StorageKey,
    // StorageSubdir and StorageVersion; empty without the module.
    QString GetStoragePath() const;

    // The commands the main window sends to the embedded view; a view serves those it implements.
    virtual void GotoFirst() {}
    virtual void GotoPrev() {}
    virtual void GotoNext() {}
    virtual void GotoLast() {}
    virtual void ExportToExcel() {}
    // The students and subjects views edit the assessment texts; the subjects view filters by grade
    // type (-1 all, else the ordinal of TGradeTypes).
    virtual void EditZeugnisbeurteilungen() {}
    virtual void UpdateFilter(int /*GradeType*/) {}
    virtual void UpdateContent() {}
    // Moves to the next course whose shown grade cell is empty, in the grid's order and wrapping at
    // its end, or to the first such course when AFromTop. False when no course lacks a shown grade.
    virtual bool GotoNextMissingGrade(bool /*AFromTop*/) { return false; }
    // What the view's list shows, to print; false when it shows no list.
    virtual bool PrintableList(TExportTable& /*Table*/) const { return false; }

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;

    // Build the form's data, set it up (storage key, property handlers, live reference), and
    // release both again; all empty here.
    virtual void CreateData() {}
    virtual void SetupForm() {}
    virtual void ActivateForm() {}
    virtual void FreeData() {}
    virtual void ReleaseForm() {}
    // Refresh the record counts shown for ADataSet, or for the detail grids when none.
    virtual void UpdateRecordCount(QObject* /*ADataSet*/) {}
    // Set the enabled state of the main window's commands this form serves.
    virtual void UpdateCommands() {}
};
