#include "uCourseGridEditing.h"

#include "KestrelGridDelegate.h"
#include "fZeugnisbeurteilungDialog.h"
#include "uCourses.h"
#include "uGlobals.h"
#include "uProject.h"

#include <QModelIndex>

bool CourseCellEditable(const QModelIndex& Index) {
    const TMyAlbatrosProject* Project = CurrentProject();
    const TKestrelGridColumn* Column =
        Index.isValid() ? KestrelGridColumnOf(Index.model(), Index.column()) : nullptr;
    return Project != nullptr && Column != nullptr && Column->Editable &&
           Project->EditableColumn(Column->Name);
}

bool EditCourseAssessment(TCourse& Course, const QString& AssessmentColumn, bool Locked) {
    TMyAlbatrosProject* Project = CurrentProject();
    if (Project == nullptr) {
        return false;
    }
    QString Text = Course.Beurteilung();
    const bool ReadOnly = Locked || !Project->EditableColumn(AssessmentColumn);
    if (!ExecuteZeugnisbeurteilungDialog(Course.SubjectToken(), Text, ReadOnly)) {
        return false;
    }
    Course.SetBeurteilung(Text);
    Project->SetModified(true);
    return true;
}
