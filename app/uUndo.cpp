/*
 * Carries out the undo and redo of edits to the open project's courses and students. Each step is
 * pushed after its edit has been made, so the redo that QUndoStack::push() runs is swallowed by
 * Due(). Later redos and every undo go through the step's Write() into TUndoStep::Apply(), which
 * raises a shared counter, makes the change and announces the touched objects. For batch edits, a
 * snapshot taken beforehand is compared with the current values to produce the step's list of
 * changes.
 */
#include "uUndo.h"

#include "uCertificateData.h"
#include "uCourses.h"
#include "uDocument.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uStudents.h"

#include <QPointer>
#include <QUndoStack>

namespace {

// A QPointer turns null by itself when the stack is destroyed, so callers then get null rather
// than a dangling pointer.
QPointer<QUndoStack> TheUndoStack;
// A depth count rather than a flag: an Apply() nested in another leaves it above zero until the
// outer one ends.
int Applying = 0;

// A new source of the same kind as Kind, without rows: it only writes.
TKestrelOwned<TMyAlbatrosSource> SourceLike(const TMyAlbatrosSource& Kind) {
    // Only the subject kind is tested for; every other source is treated as the student kind.
    if (dynamic_cast<const TSubjectCoursesSource*>(&Kind) != nullptr) {
        return KestrelMakeOwned<TSubjectCoursesSource>(nullptr);
    }
    return KestrelMakeOwned<TStudentCoursesSource>(nullptr);
}

}  // namespace

QUndoStack* ProjectUndoStack() {
    return TheUndoStack.data();
}

void SetProjectUndoStack(QUndoStack* Stack) {
    TheUndoStack = Stack;
}

bool ApplyingUndoStep() {
    return Applying > 0;
}

bool TUndoStep::Due() {
    const bool First = !FPushed;
    FPushed = true;
    return !First;
}

void TUndoStep::Apply(const std::function<void()>& Change,
                      const QList<const TKestrelAbstractDataObject*>& Changed) {
    ++Applying;
    // The destructor lowers the count after the notice below has gone out, so whoever handles that
    // notice still sees ApplyingUndoStep() as true. It also runs if Change throws.
    struct TDone {
        ~TDone() { --Applying; }
    } Done;
    Change();
    // The document is told which objects changed; with only a project, the step can do no more
    // than mark it modified.
    if (TMyAlbatrosDocument* Document = CurrentDocument()) {
        Document->NoteChanged(Changed);
    } else if (TMyAlbatrosProject* Project = CurrentProject()) {
        Project->SetModified(true);
    }
}

// The step holds the course by reference, so the course must outlive it.
TCourseCellStep::TCourseCellStep(const QString& Text, const TMyAlbatrosSource& Kind, TCourse& Course,
                                 int Item, QVariant OldValue, QVariant NewValue)
    : TUndoStep(Text),
      FSource(SourceLike(Kind)),
      FCourse(Course),
      FItem(Item),
      FOld(std::move(OldValue)),
      FNew(std::move(NewValue)) {}

TCourseCellStep::~TCourseCellStep() = default;

void TCourseCellStep::redo() {
    if (Due()) {
        Write(FNew);
    }
}

void TCourseCellStep::undo() {
    Write(FOld);
}

void TCourseCellStep::Write(const QVariant& Value) {
    Apply([this, &Value] { FSource->SetValue(&FCourse, FItem, Value); }, {&FCourse});
}

TCertificateDataStep::TCertificateDataStep(const QString& Text, std::vector<TChange> Changes)
    : TUndoStep(Text), FChanges(std::move(Changes)) {}

void TCertificateDataStep::redo() {
    if (Due()) {
        Write(true);
    }
}

void TCertificateDataStep::undo() {
    Write(false);
}

int TCertificateDataStep::id() const {
    // Only single-field steps merge; a batch stays a step of its own.
    return FChanges.size() == 1 ? 1 : -1;
}

// QUndoStack calls this on the older step with the newer one. The older keeps its OldValue and
// takes over the newer NewValue: 3 to 4 followed by 4 to 42 becomes 3 to 42, and one undo restores
// 3.
bool TCertificateDataStep::mergeWith(const QUndoCommand* Other) {
    const auto* Next = dynamic_cast<const TCertificateDataStep*>(Other);
    if (Next == nullptr || Next->FChanges.size() != 1 || FChanges.size() != 1 ||
        Next->FChanges[0].Student != FChanges[0].Student || Next->FChanges[0].Field != FChanges[0].Field) {
        return false;
    }
    FChanges[0].NewValue = Next->FChanges[0].NewValue;
    return true;
}

void TCertificateDataStep::Write(bool New) {
    QList<const TKestrelAbstractDataObject*> Students;
    for (const TChange& Change : FChanges) {
        // A batch may change several fields of one student, who is announced just once.
        if (!Students.contains(Change.Student)) {
            Students << Change.Student;
        }
    }
    Apply(
        [this, New] {
            for (const TChange& Change : FChanges) {
                Change.Field->Set(*Change.Student, New ? Change.NewValue : Change.OldValue);
            }
        },
        Students);
}

// FAfter is read from the student here, so construct the step after the comments have changed,
// with Before taken earlier.
TCertificateCommentsStep::TCertificateCommentsStep(const QString& Text, TStudent& Student,
                                                   TStudent::TCommentState Before)
    : TUndoStep(Text),
      FStudent(Student),
      FBefore(std::move(Before)),
      FAfter(Student.CertificateCommentState()) {}

void TCertificateCommentsStep::redo() {
    if (Due()) {
        Write(FAfter);
    }
}

void TCertificateCommentsStep::undo() {
    Write(FBefore);
}

void TCertificateCommentsStep::Write(const TStudent::TCommentState& State) {
    Apply([this, &State] { FStudent.RestoreCertificateComments(State); }, {&FStudent});
}

QString UndoStudentName(const TStudent& Student) {
    return QStringList{Student.Vorname(), Student.Nachname()}.join(u' ').trimmed();
}

// The values lie flat, student by student: with 3 fields, field 1 of student 2 is at 2 * 3 + 1 =
// 7. CertificateChanges() walks the same order, so students must not be reordered in between.
TCertificateSnapshot TakeCertificateSnapshot(const TStudents& Students) {
    const std::vector<TCertificateField>& Fields = CertificateFields();
    TCertificateSnapshot Snapshot;
    Snapshot.reserve(static_cast<size_t>(Students.Count()) * Fields.size());
    for (int Index = 0; Index < Students.Count(); ++Index) {
        for (const TCertificateField& Field : Fields) {
            Snapshot.push_back(Field.Get(*Students.Item(Index)));
        }
    }
    return Snapshot;
}

std::vector<TCertificateDataStep::TChange> CertificateChanges(const TStudents& Students,
                                                              const TCertificateSnapshot& Before) {
    const std::vector<TCertificateField>& Fields = CertificateFields();
    std::vector<TCertificateDataStep::TChange> Changes;
    // With a different number of values the positions no longer match, so no changes are reported.
    if (Before.size() != static_cast<size_t>(Students.Count()) * Fields.size()) {
        return Changes;
    }
    size_t Next = 0;
    for (int Index = 0; Index < Students.Count(); ++Index) {
        TStudent* Student = Students.Item(Index);
        for (const TCertificateField& Field : Fields) {
            QVariant Now = Field.Get(*Student);
            if (Now != Before[Next]) {
                // The change keeps pointers to the student and the field entry, so both must
                // outlive the step built from it.
                Changes.push_back({Student, &Field, Before[Next], std::move(Now)});
            }
            ++Next;
        }
    }
    return Changes;
}

TImportStep::TImportStep(const QString& Text, std::vector<TImportWrite> Writes)
    : TUndoStep(Text), FWrites(std::move(Writes)) {}

void TImportStep::redo() {
    if (Due()) {
        Write(false);
    }
}

void TImportStep::undo() {
    Write(true);
}

void TImportStep::Write(bool Undo) {
    QList<const TKestrelAbstractDataObject*> Changed;
    for (const TImportWrite& Each : FWrites) {
        Changed.append(Each.Course);
    }
    Apply([this, Undo] { ApplyImportWrites(FWrites, Undo); }, Changed);
}
