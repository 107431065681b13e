#pragma once

#include <QString>
#include <QVariant>

#include <vector>

class TStudent;
struct TStudentField;

// The student's certificate data fields that the students view and the batch assignment edit, each by
// the name of its row in the file's column layout. A grade is the number of a grade catalog entry.
enum class TCertificateValueKind { cvText, cvDate, cvFloat, cvInteger, cvGrade };

struct TCertificateField {
    QString LayoutName;
    TCertificateValueKind Kind;
    // The student's field (uStudentFields).
    const TStudentField* Field;

    QVariant Get(const TStudent& Student) const;
    // Texts take the value's text (empty for null or a non-text); the nullable kinds take the value as
    // it is, null for empty.
    void Set(TStudent& Student, const QVariant& Value) const;
};

// Every field, in the order of the certificate data page.
const std::vector<TCertificateField>& CertificateFields();
// The field with that layout name (exact), or none.
const TCertificateField* FindCertificateField(const QString& LayoutName);
