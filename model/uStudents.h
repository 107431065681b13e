#pragma once

#include "uCatalogs.h"
#include "uHelper.h"

#include <QChar>
#include <QVariant>

#include <vector>

class TClasses;
class TKestrelMemTable;

// One student: personal data, the certificate data the teacher fills in and the student's own
// certificate comments.
class TStudent : public TKestrelDataObject {
    KESTREL_DATA_CLASS(TStudent, TKestrelDataObject)
    // The table of the fields (uStudentFields) reaches them by member pointers.
    friend class TStudentFields;
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, AlbatrosId)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, StudentTermId)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, ClassId)
    MYALBATROS_FIELD(QString, Vorname)
    MYALBATROS_FIELD(QString, Nachname)
    MYALBATROS_FIELD(QChar, Geschlecht)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosDateTime, Geburtsdatum)
    MYALBATROS_FIELD(QString, Personalnummer)

public:
    TCertificateComments& CertificateComments() const { return *FCertificateComments; }

private:
    TCertificateComments* FCertificateComments = nullptr;

    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, Ausbildungsjahr)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, Schulbesuchsjahr)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosDateTime, Zugang)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosDateTime, Abgang)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosDateTime, Schulformeintritt)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, Fehlstunden)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, FehlstundenU)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, Fehltage)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, FehltageU)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, FehltagePraktikum)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, FehltagePraktikumU)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, MitarbeitGradeId)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, VerhaltenGradeId)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, Versaeumnisse)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosDateTime, Zeugnisdatum)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosDateTime, ZeugniskonferenzAm)
    MYALBATROS_FIELD(QString, Versetzt)
    MYALBATROS_FIELD(QString, Versetzungsart)
    MYALBATROS_FIELD(QString, Abschluss1)
    MYALBATROS_FIELD(QString, Abschluss1Art)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosDateTime, Abschluss1Datum)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosFloat, Abschluss1Note)
    MYALBATROS_FIELD(QString, Abschluss2)
    MYALBATROS_FIELD(QString, Abschluss2Art)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosDateTime, Abschluss2Datum)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosFloat, Abschluss2Note)
    MYALBATROS_FIELD(QString, Empfehlung)
    // The kind of teacher the file's teacher is for this student; 255 when not given. Comments may be
    // edited only for 0 and 2.
    MYALBATROS_FIELD(uint8_t, LehrerTyp)
    MYALBATROS_FIELD(QString, Leistungsanforderung)
    MYALBATROS_FIELD(bool, TeilnahmeAnZusatzangebot)
    MYALBATROS_NULLABLE_FIELD(TMyAlbatrosInteger, Unterrichtstage)
    MYALBATROS_FIELD(bool, VonSportBefreit)

public:
    void ClearData() override;
    void CreateData() override;
    void DestroyData() override;
    void ReadData(TKestrelDataObjectReader& AReader) override;
    void WriteData(TKestrelDataObjectWriter& AWriter) const override;

    // First name, last name and the birth date in brackets, joined by single blanks; empty parts are
    // left out, and the date only follows a name.
    QString DisplayName() const;
    QString DisplayName(const TKestrelFormatSettings& Settings) const;
    // First and last name, followed by " (<class token>)" when the class is in Classes and has a token.
    QString ViewDisplayName(const TClasses& Classes) const;
    // The same with the classes of the student's own project; just the names without one.
    QString ViewDisplayName() const;

    // The comment operations of the views. Each change marks the student's project modified (and
    // fires its OnModified); an identifier the student does not have changes nothing.
    TCertificateComment* AddCertificateComment(int32_t Position, const QString& Attribute,
                                               const QString& Description);
    void EditCertificateComment(const TKestrelGuid& AnID, int32_t Position, const QString& Attribute,
                                const QString& Description);
    void DeleteCertificateComment(const TKestrelGuid& AnID);
    void DeleteAllCertificateComments();
    // The comments as they are now, as objects of no list, and the list made exactly that again
    // (identifiers included), for taking a comment change back.
    using TCommentState = std::vector<TKestrelOwned<TCertificateComment>>;
    TCommentState CertificateCommentState() const;
    void RestoreCertificateComments(const TCommentState& State);

private:
    void MarkProjectModified() const;
};

class TStudents : public TMyAlbatrosList<TStudent> {
    KESTREL_CLASS(TStudents, TKestrelDataList)

public:
    using TMyAlbatrosList::TMyAlbatrosList;

    // The first student whose number as an integer (-1 when null) equals the argument as a variant.
    TStudent* Find(const QVariant& AlbatrosId) const;
    bool Exists(const QVariant& AlbatrosId) const { return Find(AlbatrosId) != nullptr; }
    bool Exists(const TStudent& Student) const { return Exists(QVariant(Student.AlbatrosId().AsInt())); }
    // Closes and reopens the table, then appends one row per student in list order: "ID", "Vorname",
    // "Nachname", "Geburtsdatum" (null when unknown) and "Klasse" (the class number).
    void Populate(TKestrelMemTable& MemData) const;
};
