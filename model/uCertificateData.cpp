/*
 * Describes the certificate fields of a student as a table that callers can walk or search by
 * layout name. Each entry joins a name and a value kind with a pointer to the student field
 * description, and reads or writes the student through the member pointers found there. The table
 * is built once, in page order, and shared by all callers.
 */
#include "uCertificateData.h"

#include "uStudentFields.h"

namespace {

using enum TStudentFieldId;

// The certificate data page's order, which is not the file's: qualifications, promotion and
// certificate, conduct, absences.
// clang-format off
constexpr TStudentFieldId PageOrder[] = {
    sfAbschluss1, sfAbschluss1Art, sfAbschluss1Datum, sfAbschluss1Note,
    sfAbschluss2, sfAbschluss2Art, sfAbschluss2Datum, sfAbschluss2Note,
    sfVersetzt, sfVersetzungsart, sfZeugniskonferenzAm, sfZeugnisdatum, sfLeistungsanforderung,
    sfVerhaltenGradeId, sfMitarbeitGradeId,
    sfUnterrichtstage, sfVersaeumnisse, sfFehltage, sfFehltageU, sfFehlstunden, sfFehlstundenU,
    sfFehltagePraktikum, sfFehltagePraktikumU,
};
// clang-format on

TCertificateValueKind KindOf(const TStudentField& Field) {
    switch (Field.Kind) {
        case TStudentFieldKind::sfkDate:
            return TCertificateValueKind::cvDate;
        case TStudentFieldKind::sfkFloat:
            return TCertificateValueKind::cvFloat;
        case TStudentFieldKind::sfkNumber:
            return TCertificateValueKind::cvInteger;
        case TStudentFieldKind::sfkGrade:
            return TCertificateValueKind::cvGrade;
        default:
            // Kinds not listed above are shown as text.
            return TCertificateValueKind::cvText;
    }
}

}  // namespace

QVariant TCertificateField::Get(const TStudent& Student) const {
    // The member pointer that is set decides, not Kind. Text is the last resort, so a description
    // without the other three must have it.
    if (Field->Integer != nullptr) {
        return (Student.*Field->Integer).Value();
    }
    if (Field->Date != nullptr) {
        return (Student.*Field->Date).Value();
    }
    if (Field->Float != nullptr) {
        return (Student.*Field->Float).Value();
    }
    const QString& Text = Student.*Field->Text;
    // Empty text is reported as null.
    return Text.isEmpty() ? QVariant() : QVariant(Text);
}

void TCertificateField::Set(TStudent& Student, const QVariant& Value) const {
    if (Field->Integer != nullptr) {
        (Student.*Field->Integer).SetValue(Value);
    } else if (Field->Date != nullptr) {
        (Student.*Field->Date).SetValue(Value);
    } else if (Field->Float != nullptr) {
        (Student.*Field->Float).SetValue(Value);
    } else {
        // A number is not converted: 5 leaves the text empty, not "5".
        Student.*Field->Text = Value.typeId() == QMetaType::QString ? Value.toString() : QString();
    }
}

const std::vector<TCertificateField>& CertificateFields() {
    // Built on the first call and never changed afterwards, so pointers from FindCertificateField
    // stay valid.
    static const std::vector<TCertificateField> Fields = [] {
        std::vector<TCertificateField> Result;
        for (const TStudentFieldId Id : PageOrder) {
            const TStudentField& Field = TStudentFields::Of(Id);
            // Only the address is kept, so the description must outlive this table.
            Result.push_back({QString(Field.LayoutName), KindOf(Field), &Field});
        }
        return Result;
    }();
    return Fields;
}

const TCertificateField* FindCertificateField(const QString& LayoutName) {
    for (const TCertificateField& Field : CertificateFields()) {
        if (Field.LayoutName == LayoutName) {
            return &Field;
        }
    }
    return nullptr;
}
