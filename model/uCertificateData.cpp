#include "uCertificateData.h"

#include "uStudents.h"

namespace {

QVariant TextOf(const QString& Text) {
    return Text.isEmpty() ? QVariant() : QVariant(Text);
}

QString TextFrom(const QVariant& Value) {
    return Value.typeId() == QMetaType::QString ? Value.toString() : QString();
}

}  // namespace

// One text field, and one nullable field, by the student's accessor names.
#define CERTIFICATE_TEXT(Name)                                               \
    TCertificateField {                                                      \
        QStringLiteral(#Name), TCertificateValueKind::cvText,                \
            [](const TStudent& S) { return TextOf(S.Name()); },              \
            [](TStudent& S, const QVariant& V) { S.Set##Name(TextFrom(V)); } \
    }
#define CERTIFICATE_NULLABLE(LayoutName, Name, Kind)                     \
    TCertificateField {                                                  \
        QStringLiteral(LayoutName), TCertificateValueKind::Kind,         \
            [](const TStudent& S) { return S.Name().Value(); },          \
            [](TStudent& S, const QVariant& V) { S.Name().SetValue(V); } \
    }

const std::vector<TCertificateField>& CertificateFields() {
    static const std::vector<TCertificateField> Fields{
        CERTIFICATE_TEXT(Abschluss1),
        CERTIFICATE_TEXT(Abschluss1Art),
        CERTIFICATE_NULLABLE("Abschluss1Datum", Abschluss1Datum, cvDate),
        CERTIFICATE_NULLABLE("Abschluss1Note", Abschluss1Note, cvFloat),
        CERTIFICATE_TEXT(Abschluss2),
        CERTIFICATE_TEXT(Abschluss2Art),
        CERTIFICATE_NULLABLE("Abschluss2Datum", Abschluss2Datum, cvDate),
        CERTIFICATE_NULLABLE("Abschluss2Note", Abschluss2Note, cvFloat),
        CERTIFICATE_TEXT(Versetzt),
        CERTIFICATE_TEXT(Versetzungsart),
        CERTIFICATE_NULLABLE("ZeugniskonferenzAm", ZeugniskonferenzAm, cvDate),
        CERTIFICATE_NULLABLE("Zeugnisdatum", Zeugnisdatum, cvDate),
        // The layout row and the student's field are named differently.
        TCertificateField{QStringLiteral("Leistungsanforderungen"), TCertificateValueKind::cvText,
                          [](const TStudent& S) { return TextOf(S.Leistungsanforderung()); },
                          [](TStudent& S, const QVariant& V) { S.SetLeistungsanforderung(TextFrom(V)); }},
        CERTIFICATE_NULLABLE("Verhalten", VerhaltenGradeId, cvGrade),
        CERTIFICATE_NULLABLE("Mitarbeit", MitarbeitGradeId, cvGrade),
        CERTIFICATE_NULLABLE("Unterrichtstage", Unterrichtstage, cvInteger),
        CERTIFICATE_NULLABLE("Versaeumnisse", Versaeumnisse, cvInteger),
        CERTIFICATE_NULLABLE("Fehltage", Fehltage, cvInteger),
        CERTIFICATE_NULLABLE("FehltageU", FehltageU, cvInteger),
        CERTIFICATE_NULLABLE("Fehlstunden", Fehlstunden, cvInteger),
        CERTIFICATE_NULLABLE("FehlstundenU", FehlstundenU, cvInteger),
        CERTIFICATE_NULLABLE("FehltagePraktikum", FehltagePraktikum, cvInteger),
        CERTIFICATE_NULLABLE("FehltagePraktikumU", FehltagePraktikumU, cvInteger),
    };
    return Fields;
}

#undef CERTIFICATE_TEXT
#undef CERTIFICATE_NULLABLE

const TCertificateField* FindCertificateField(const QString& LayoutName) {
    for (const TCertificateField& Field : CertificateFields()) {
        if (Field.LayoutName == LayoutName) {
            return &Field;
        }
    }
    return nullptr;
}
