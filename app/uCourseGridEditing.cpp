/*
 * Gives the students and subjects views their common editing rules, the assessment dialog, layout
 * storage and control of the grade filter. TeacherMayEdit is the one permission test: the column
 * builder uses it, CourseCellEditable repeats it for a cell, and EditCourseAssessment uses it to
 * open its dialog read-only. Project, document, undo stack and lookup module are fetched anew on
 * each call, and a missing one is handled on the spot. The layout functions do nothing when the
 * view has no store.
 */
#include "uCourseGridEditing.h"

#include "KestrelGridDelegate.h"
#include "KestrelGridView.h"
#include "KestrelStorage.h"
#include "fBaseForm.h"
#include "fZeugnisbeurteilungDialog.h"
#include "mLookup.h"
#include "uAppConsts.h"
#include "uCourseFields.h"
#include "uCourses.h"
#include "uDocument.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uStudents.h"
#include "uUndo.h"

#include <QKeyEvent>
#include <QModelIndex>
#include <QUndoStack>

bool CourseCellEditable(const QModelIndex& Index) {
    const TMyAlbatrosProject* Project = CurrentProject();
    const TKestrelGridColumn* Column =
        Index.isValid() ? KestrelGridColumnOf(Index.model(), Index.column()) : nullptr;
    // Editable was fixed when the columns were built. The permission is asked afresh, so a file
    // that has become read-only since then is refused.
    return Project != nullptr && Column != nullptr && Column->Editable &&
           TeacherMayEdit(*Project, Column->Name);
}

bool TeacherMayEdit(const TMyAlbatrosProject& Project, const QString& Column) {
    const TMyAlbatrosDocument* Document = CurrentDocument();
    // Without a document there is no read-only state to respect, and the layout alone decides.
    return (Document == nullptr || !Document->ReadOnly()) && Project.EditableColumn(Column);
}

bool EditCourseAssessment(TCourse& Course, const QString& AssessmentColumn, bool Locked) {
    TMyAlbatrosProject* Project = CurrentProject();
    if (Project == nullptr) {
        return false;
    }
    QString Text = Course.Beurteilung();
    const bool ReadOnly = Locked || !TeacherMayEdit(*Project, AssessmentColumn);
    // Text goes in as the current assessment and comes back as the confirmed one. A false result
    // leaves course, modified mark and undo stack untouched.
    if (!ExecuteZeugnisbeurteilungDialog(Course.SubjectToken(), Text, ReadOnly)) {
        return false;
    }
    // Read just before the write, so that the undo step returns to the text really replaced.
    const QString Old = Course.Beurteilung();
    Course.SetBeurteilung(Text);
    Project->SetModified(true);
    // Confirming an unchanged text still marks the project modified, but adds no undo step.
    if (QUndoStack* Steps = ProjectUndoStack(); Steps != nullptr && Old != Text) {
        // sciBeurteilung is an item number of this source, so the step is given this kind
        // whichever view made the call.
        const TStudentCoursesSource Kind(nullptr);
        const QString Caption = LoadResString(uAppConsts::SAssessmentStep);
        Steps->push(new TCourseCellStep(
            Course.Student()
                ? FormatResString(uAppConsts::SUndoStepOf, {Caption, UndoStudentName(*Course.Student())})
                : Caption,
            Kind, Course, sciBeurteilung, Old, Text));
    }
    return true;
}

void RestoreCourseGridLayout(const TBaseForm& View, TKestrelGridView& Grid) {
    if (View.Storage() && View.Storage()->Storage()) {
        Grid.RestoreLayout(*View.Storage()->Storage(), View.GetStoragePath());
    }
}

void StoreCourseGridLayout(const TBaseForm& View, const TKestrelGridView& Grid) {
    if (View.Storage() && View.Storage()->Storage()) {
        Grid.StoreLayout(*View.Storage()->Storage(), View.GetStoragePath());
    }
}

bool IsEditAssessmentKey(const QEvent& Event) {
    if (Event.type() != QEvent::KeyPress) {
        return false;
    }
    const auto& Key = static_cast<const QKeyEvent&>(Event);
    // The keypad's Enter carries KeypadModifier, which is masked out and so counts as plain.
    // Shift+F2 keeps its Shift bit and is refused.
    const bool Plain = (Key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    return Plain && (Key.key() == Qt::Key_F2 || Key.key() == Qt::Key_Return || Key.key() == Qt::Key_Enter ||
                     Key.key() == Qt::Key_Space);
}

void RestoreListLayout(const TBaseForm& View, QTableView& List) {
    if (View.Storage() && View.Storage()->Storage()) {
        KestrelRestoreListLayout(List, *View.Storage()->Storage(), View.GetStoragePath());
    }
}

void StoreListLayout(const TBaseForm& View, const QTableView& List) {
    if (View.Storage() && View.Storage()->Storage()) {
        KestrelStoreListLayout(List, *View.Storage()->Storage(), View.GetStoragePath());
    }
}

void ReapplyGradesFilter() {
    if (TLookupModule* Lookup = LookupModule()) {
        // Switched off and on again so that the rows are judged anew. The filter is on afterwards,
        // even if it was off before.
        Lookup->SetGradesFiltered(false);
        Lookup->SetGradesFiltered(true);
    }
}

void ReleaseGradesFilter() {
    if (TLookupModule* Lookup = LookupModule()) {
        // Switched off first, so the filter is no longer in use when its function is taken away.
        Lookup->SetGradesFiltered(false);
        Lookup->SetGradesFilter(nullptr);
    }
}
