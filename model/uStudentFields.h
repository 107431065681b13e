#pragma once

#include "uLookupTables.h"
#include "uStudents.h"

#include <QLatin1StringView>
#include <QUtf8StringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

// A student's fields, in the order the readers and writers of all forms take them.
enum class TStudentFieldId : uint8_t {
    sfAlbatrosId,
    sfStudentTermId,
    sfClassId,
    sfNachname,
    sfVorname,
    sfGeschlecht,
    sfGeburtsdatum,
    sfPersonalnummer,
    sfCertificateComments,
    sfAusbildungsjahr,
    sfSchulbesuchsjahr,
    sfZugang,
    sfAbgang,
    sfSchulformeintritt,
    sfZeugnisdatum,
    sfZeugniskonferenzAm,
    sfFehlstunden,
    sfFehlstundenU,
    sfFehltage,
    sfFehltageU,
    sfFehltagePraktikum,
    sfFehltagePraktikumU,
    sfVersaeumnisse,
    sfVersetzt,
    sfVersetzungsart,
    sfAbschluss1,
    sfAbschluss1Art,
    sfAbschluss1Datum,
    sfAbschluss1Note,
    sfAbschluss2,
    sfAbschluss2Art,
    sfAbschluss2Datum,
    sfAbschluss2Note,
    sfMitarbeitGradeId,
    sfVerhaltenGradeId,
    sfLehrerTyp,
    sfTeilnahmeAnZusatzangebot,
    sfUnterrichtstage,
    sfVonSportBefreit,
    sfEmpfehlung,
    sfLeistungsanforderung,
};

enum class TStudentFieldKind : uint8_t {
    sfkNumber,  // a nullable 32-bit number
    sfkGrade,   // the number of a grade catalog entry
    sfkDate,
    sfkFloat,  // a nullable single float
    sfkText,
    sfkToken,  // a token of one of the file's catalogs
    sfkChar,
    sfkByte,
    sfkFlag,
    sfkComments,  // the student's own certificate comments
};

struct TStudentField {
    TStudentFieldId Id;
    // Under this name in the XML and JSON forms.
    QUtf8StringView FileName;
    // The property's name, as the checks' messages name the field.
    QLatin1StringView PropertyName;
    TStudentFieldKind Kind;
    // The field's row of the layout, for the certificate data and the checks.
    QLatin1StringView LayoutName;
    // The lookup table of a token's catalog or of the grades.
    TLookupTables::TTable Catalog = TLookupTables::tGrades;
    // A name checked for characters XML cannot hold.
    bool XmlChecked = false;
    // What a cleared char or byte field holds.
    char16_t Cleared = 0;

    // The field in the student, by kind.
    TMyAlbatrosInteger TStudent::*Integer = nullptr;
    TMyAlbatrosDateTime TStudent::*Date = nullptr;
    TMyAlbatrosFloat TStudent::*Float = nullptr;
    QString TStudent::*Text = nullptr;
    QChar TStudent::*Char = nullptr;
    uint8_t TStudent::*Byte = nullptr;
    bool TStudent::*Flag = nullptr;
    TCertificateComments* TStudent::*Comments = nullptr;
};

// The rows of the table, by the kind of member.
namespace StudentFieldRow {

using enum TStudentFieldId;
using enum TStudentFieldKind;

constexpr TStudentField Head(TStudentFieldId Id, const char* FileName, const char* PropertyName,
                             TStudentFieldKind Kind, const char* LayoutName) {
    return {Id, QUtf8StringView(FileName), QLatin1StringView(PropertyName), Kind,
            QLatin1StringView(LayoutName ? LayoutName : PropertyName)};
}

constexpr TStudentField Field(TStudentFieldId Id, const char* FileName, const char* PropertyName,
                              TMyAlbatrosInteger TStudent::*Member, TStudentFieldKind Kind = sfkNumber,
                              const char* LayoutName = nullptr) {
    TStudentField Row = Head(Id, FileName, PropertyName, Kind, LayoutName);
    Row.Integer = Member;
    return Row;
}

// A field of any other kind, told by its member's type; a char or byte field clears to Cleared.
template <class TValue>
constexpr TStudentField Field(TStudentFieldId Id, const char* FileName, const char* PropertyName,
                              TValue TStudent::*Member, char16_t Cleared = 0) {
    TStudentField Row = Head(Id, FileName, PropertyName, sfkComments, nullptr);
    Row.Cleared = Cleared;
    if constexpr (std::is_same_v<TValue, TMyAlbatrosDateTime>) {
        Row.Kind = sfkDate;
        Row.Date = Member;
    } else if constexpr (std::is_same_v<TValue, TMyAlbatrosFloat>) {
        Row.Kind = sfkFloat;
        Row.Float = Member;
    } else if constexpr (std::is_same_v<TValue, QChar>) {
        Row.Kind = sfkChar;
        Row.Char = Member;
    } else if constexpr (std::is_same_v<TValue, uint8_t>) {
        Row.Kind = sfkByte;
        Row.Byte = Member;
    } else if constexpr (std::is_same_v<TValue, bool>) {
        Row.Kind = sfkFlag;
        Row.Flag = Member;
    } else {
        Row.Comments = Member;
    }
    return Row;
}

constexpr TStudentField Field(TStudentFieldId Id, const char* FileName, const char* PropertyName,
                              QString TStudent::*Member, bool Token = false, const char* LayoutName = nullptr,
                              TLookupTables::TTable Catalog = TLookupTables::tGrades) {
    TStudentField Row = Head(Id, FileName, PropertyName, Token ? sfkToken : sfkText, LayoutName);
    Row.Text = Member;
    Row.Catalog = Catalog;
    return Row;
}

constexpr TStudentField Name(TStudentFieldId Id, const char* FileName, const char* PropertyName,
                             QString TStudent::*Member) {
    TStudentField Row = Field(Id, FileName, PropertyName, Member);
    Row.XmlChecked = true;
    return Row;
}

}  // namespace StudentFieldRow

// Every field of a student, by TStudentFieldId: adding a field to a student means adding its
// enumerator and its row here.
class TStudentFields {
public:
    static constexpr std::array Fields = [] {
        using namespace StudentFieldRow;
        using S = TStudent;
        using enum TLookupTables::TTable;
        // A token of that catalog.
        constexpr auto Token = [](TStudentFieldId Id, const char* Name, QString TStudent::*Member,
                                  TLookupTables::TTable Catalog) {
            return Field(Id, Name, Name, Member, true, nullptr, Catalog);
        };
        return std::array{
            Field(sfAlbatrosId, "StudentId", "AlbatrosId", &S::FAlbatrosId),
            Field(sfStudentTermId, "StudentTermId", "StudentTermId", &S::FStudentTermId),
            Field(sfClassId, "ClassId", "ClassId", &S::FClassId),
            Name(sfNachname, "Lastname", "Nachname", &S::FNachname),
            Name(sfVorname, "Firstname", "Vorname", &S::FVorname),
            Field(sfGeschlecht, "Gender", "Geschlecht", &S::FGeschlecht, u'M'),
            Field(sfGeburtsdatum, "Birthday", "Geburtsdatum", &S::FGeburtsdatum),
            Field(sfPersonalnummer, "Personalnr", "Personalnummer", &S::FPersonalnummer, false, "Personalnr"),
            Field(sfCertificateComments, "CertificateComments", "CertificateComments",
                  &S::FCertificateComments),
            Field(sfAusbildungsjahr, "Ausbildungsjahr", "Ausbildungsjahr", &S::FAusbildungsjahr),
            Field(sfSchulbesuchsjahr, "Schulbesuchsjahr", "Schulbesuchsjahr", &S::FSchulbesuchsjahr),
            Field(sfZugang, "Zuzgang", "Zugang", &S::FZugang),
            Field(sfAbgang, "Abgang", "Abgang", &S::FAbgang),
            Field(sfSchulformeintritt, "Schulformeintritt", "Schulformeintritt", &S::FSchulformeintritt),
            Field(sfZeugnisdatum, "Zeugnisdatum", "Zeugnisdatum", &S::FZeugnisdatum),
            Field(sfZeugniskonferenzAm, "Zeugniskonferenz", "ZeugniskonferenzAm", &S::FZeugniskonferenzAm),
            Field(sfFehlstunden, "Fehlstunden", "Fehlstunden", &S::FFehlstunden),
            Field(sfFehlstundenU, "FehlstundenU", "FehlstundenU", &S::FFehlstundenU),
            Field(sfFehltage, "Fehltage", "Fehltage", &S::FFehltage),
            Field(sfFehltageU, "FehltageU", "FehltageU", &S::FFehltageU),
            Field(sfFehltagePraktikum, "FehltagePraktikum", "FehltagePraktikum", &S::FFehltagePraktikum),
            Field(sfFehltagePraktikumU, "FehltagePraktikumU", "FehltagePraktikumU", &S::FFehltagePraktikumU),
            Field(sfVersaeumnisse, "Versaeumnisse", "Versaeumnisse", &S::FVersaeumnisse),
            Field(sfVersetzt, "Versetzt", "Versetzt", &S::FVersetzt),
            Token(sfVersetzungsart, "Versetzungsart", &S::FVersetzungsart, tVersetzungsarten),
            Token(sfAbschluss1, "Abschluss1", &S::FAbschluss1, tAbschluesse),
            Token(sfAbschluss1Art, "Abschluss1Art", &S::FAbschluss1Art, tAbschlussarten),
            Field(sfAbschluss1Datum, "Abschluss1Datum", "Abschluss1Datum", &S::FAbschluss1Datum),
            Field(sfAbschluss1Note, "Abschluss1Note", "Abschluss1Note", &S::FAbschluss1Note),
            Token(sfAbschluss2, "Abschluss2", &S::FAbschluss2, tAbschluesse),
            Token(sfAbschluss2Art, "Abschluss2Art", &S::FAbschluss2Art, tAbschlussarten),
            Field(sfAbschluss2Datum, "Abschluss2Datum", "Abschluss2Datum", &S::FAbschluss2Datum),
            Field(sfAbschluss2Note, "Abschluss2Note", "Abschluss2Note", &S::FAbschluss2Note),
            Field(sfMitarbeitGradeId, "MitarbeitGradeId", "MitarbeitGradeId", &S::FMitarbeitGradeId, sfkGrade,
                  "Mitarbeit"),
            Field(sfVerhaltenGradeId, "VerhaltenGradeId", "VerhaltenGradeId", &S::FVerhaltenGradeId, sfkGrade,
                  "Verhalten"),
            // 255 when not given.
            Field(sfLehrerTyp, "TeacherType", "LehrerTyp", &S::FLehrerTyp, 255),
            Field(sfTeilnahmeAnZusatzangebot, "TeilnahmeAnZusatzangebot", "TeilnahmeAnZusatzangebot",
                  &S::FTeilnahmeAnZusatzangebot),
            Field(sfUnterrichtstage, "Unterrichtstage", "Unterrichtstage", &S::FUnterrichtstage),
            Field(sfVonSportBefreit, "VonSportBefreit", "VonSportBefreit", &S::FVonSportBefreit),
            Token(sfEmpfehlung, "Empfehlung", &S::FEmpfehlung, tEmpfehlungen),
            // The layout's row is named in the plural.
            Field(sfLeistungsanforderung, "Leistungsanforderung", "Leistungsanforderung",
                  &S::FLeistungsanforderung, false, "Leistungsanforderungen"),
        };
    }();
    static constexpr std::size_t Count = Fields.size();

    static constexpr const TStudentField& Of(TStudentFieldId Id) {
        return Fields[static_cast<std::size_t>(Id)];
    }

    // Calls Visit with each field's index as a std::integral_constant, so that the reader and writer
    // resolve the field at compile time.
    template <class TVisit>
    static void ForEach(TVisit&& Visit) {
        ForEachIndex<Count>(Visit);
    }
};
