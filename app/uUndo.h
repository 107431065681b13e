#pragma once

#include "KestrelClasses.h"

#include <QPointer>
#include <QString>
#include <QUndoCommand>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QUndoStack;
class TCourse;
class TCoursesGridModel;
class TMyAlbatrosSource;
class TStudent;
class TStudents;
struct TCertificateField;

// The steps of the open project that can be taken back, or none without a project. The main window
// owns the stack and makes a new one for every project it makes current.
QUndoStack* ProjectUndoStack();
void SetProjectUndoStack(QUndoStack* Stack);
// True while a step is done, undone or redone, so that the project's change notice can tell these
// changes from those that bypass the stack.
bool ApplyingUndoStep();
// A change that no step can take back (a certificate comment): from now on no undo leads back to the
// saved state, so the project stays modified until it is saved.
void NoteChangeOutsideUndo();

// A step that was already done when it is pushed: its first redo does nothing. Later ones, and every
// undo, run the change with ApplyingUndoStep() set and then show it in the live students view.
class TUndoStep : public QUndoCommand {
public:
    using QUndoCommand::QUndoCommand;

protected:
    // False for the first redo.
    bool Due();
    void Apply(const std::function<void()>& Change);

private:
    bool FPushed = false;
};

// One cell of a course grid: the course's field of that item, written through a source of the grid's
// kind so that the step outlives the grid.
class TCourseCellStep : public TUndoStep {
public:
    TCourseCellStep(const QString& Text, const TMyAlbatrosSource& Kind, TCourse& Course, int Item,
                    QVariant OldValue, QVariant NewValue, TCoursesGridModel* Model);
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
    QPointer<TCoursesGridModel> FModel;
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

// "Anna Beispiel": whose data a step changes.
QString UndoStudentName(const TStudent& Student);

// Every certificate data field of every student, to compare a batch assignment's result with.
using TCertificateSnapshot = std::vector<QVariant>;
TCertificateSnapshot TakeCertificateSnapshot(const TStudents& Students);
// The fields that differ between Before and the students' values now.
std::vector<TCertificateDataStep::TChange> CertificateChanges(const TStudents& Students,
                                                              const TCertificateSnapshot& Before);
