#pragma once

#include "KestrelClasses.h"
#include "uGradeImport.h"
#include "uStudents.h"

#include <QList>
#include <QString>
#include <QUndoCommand>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QUndoStack;
class TCourse;
class TKestrelAbstractDataObject;
class TMyAlbatrosSource;
class TStudents;
struct TCertificateField;

// The steps of the open project that can be taken back, or none without a project. The main window
// owns the stack and makes a new one for every project it makes current.
QUndoStack* ProjectUndoStack();
void SetProjectUndoStack(QUndoStack* Stack);
// True while a step is done, undone or redone, so that the project's change notice can tell these
// changes from those that bypass the stack.
bool ApplyingUndoStep();

// A step that was already done when it is pushed: its first redo does nothing. Later ones, and every
// undo, run the change with ApplyingUndoStep() set and then announce it through the document, so
// that whichever view is shown shows it.
class TUndoStep : public QUndoCommand {
public:
    using QUndoCommand::QUndoCommand;

protected:
    // False for the first redo.
    bool Due();
    void Apply(const std::function<void()>& Change, const QList<const TKestrelAbstractDataObject*>& Changed);

private:
    bool FPushed = false;
};

// One cell of a course grid: the course's field of that item, written through a source of the grid's
// kind so that the step outlives the grid.
class TCourseCellStep : public TUndoStep {
public:
    TCourseCellStep(const QString& Text, const TMyAlbatrosSource& Kind, TCourse& Course, int Item,
                    QVariant OldValue, QVariant NewValue);
    ~TCourseCellStep() override;

    void redo() override;
    void undo() override;

private:
    void Write(const QVariant& Value);

    TKestrelOwned<TMyAlbatrosSource> FSource;
    TCourse& FCourse;
    int FItem;
    QVariant FOld;
    QVariant FNew;
};

// Certificate data fields of students: one field of one student, or every field a batch assignment
// changed, as one step.
class TCertificateDataStep : public TUndoStep {
public:
    struct TChange {
        TStudent* Student;
        const TCertificateField* Field;
        QVariant OldValue;
        QVariant NewValue;
    };

    TCertificateDataStep(const QString& Text, std::vector<TChange> Changes);

    void redo() override;
    void undo() override;
    // Typing "42" into a field is one step, not one per digit.
    int id() const override;
    bool mergeWith(const QUndoCommand* Other) override;

private:
    void Write(bool New);

    std::vector<TChange> FChanges;
};

// The certificate comments of one student, as they were before an addition, a change or a deletion
// and as they are when the step is pushed.
class TCertificateCommentsStep : public TUndoStep {
public:
    TCertificateCommentsStep(const QString& Text, TStudent& Student, TStudent::TCommentState Before);

    void redo() override;
    void undo() override;

private:
    void Write(const TStudent::TCommentState& State);

    TStudent& FStudent;
    TStudent::TCommentState FBefore;
    TStudent::TCommentState FAfter;
};

// Every field an import from a spreadsheet wrote, as one step; it is pushed after the writes.
class TImportStep : public TUndoStep {
public:
    TImportStep(const QString& Text, std::vector<TImportWrite> Writes);

    void redo() override;
    void undo() override;

private:
    void Write(bool Undo);

    std::vector<TImportWrite> FWrites;
};

// "Anna Beispiel": whose data a step changes.
QString UndoStudentName(const TStudent& Student);

// Every certificate data field of every student, to compare a batch assignment's result with.
using TCertificateSnapshot = std::vector<QVariant>;
TCertificateSnapshot TakeCertificateSnapshot(const TStudents& Students);
// The fields that differ between Before and the students' values now.
std::vector<TCertificateDataStep::TChange> CertificateChanges(const TStudents& Students,
                                                              const TCertificateSnapshot& Before);
