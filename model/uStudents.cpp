#include "uStudents.h"

#include "KestrelMemTable.h"
#include "KestrelStrUtils.h"
#include "uClasses.h"
#include "uProject.h"

void TStudent::ClearData() {
    inherited::ClearData();
    FAlbatrosId.SetNull();
    FStudentTermId.SetNull();
    FClassId.SetNull();
    FVorname.clear();
    FNachname.clear();
    FGeschlecht = u'M';
    FGeburtsdatum.SetNull();
    FPersonalnummer.clear();
    FCertificateComments->Clear();
    for (TMyAlbatrosInteger* Value :
         {&FAusbildungsjahr, &FSchulbesuchsjahr, &FFehlstunden, &FFehlstundenU, &FFehltage, &FFehltageU,
          &FFehltagePraktikum, &FFehltagePraktikumU, &FMitarbeitGradeId, &FVerhaltenGradeId, &FVersaeumnisse,
          &FUnterrichtstage}) {
        Value->SetNull();
    }
    for (TMyAlbatrosDateTime* Value : {&FZugang, &FAbgang, &FSchulformeintritt, &FZeugnisdatum,
                                       &FZeugniskonferenzAm, &FAbschluss1Datum, &FAbschluss2Datum}) {
        Value->SetNull();
    }
    for (QString* Value : {&FVersetzt, &FVersetzungsart, &FAbschluss1, &FAbschluss1Art, &FAbschluss2,
                           &FAbschluss2Art, &FEmpfehlung, &FLeistungsanforderung}) {
        Value->clear();
    }
    FAbschluss1Note.SetNull();
    FAbschluss2Note.SetNull();
    FLehrerTyp = 255;
    FTeilnahmeAnZusatzangebot = false;
    FVonSportBefreit = false;
}

void TStudent::CreateData() {
    inherited::CreateData();
    FCertificateComments = KestrelCreate<TCertificateComments>(this, true);
    ClearData();
}

void TStudent::DestroyData() {
    KestrelFree(FCertificateComments);
    FCertificateComments = nullptr;
    inherited::DestroyData();
}

void TStudent::ReadData(TKestrelDataObjectReader& AReader) {
    inherited::ReadData(AReader);
    ReadNullableLongInt(AReader, "StudentId", FAlbatrosId);
    ReadNullableLongInt(AReader, "StudentTermId", FStudentTermId);
    ReadNullableLongInt(AReader, "ClassId", FClassId);
    FNachname = AReader.ReadString("Lastname", FNachname);
    FVorname = AReader.ReadString("Firstname", FVorname);
    FGeschlecht = QChar(AReader.ReadChar("Gender", FGeschlecht.unicode()));
    ReadNullableDate(AReader, "Birthday", FGeburtsdatum);
    FPersonalnummer = AReader.ReadString("Personalnr", FPersonalnummer);
    AReader.ReadDataList("CertificateComments", FCertificateComments);
    ReadNullableLongInt(AReader, "Ausbildungsjahr", FAusbildungsjahr);
    ReadNullableLongInt(AReader, "Schulbesuchsjahr", FSchulbesuchsjahr);
    ReadNullableDate(AReader, "Zuzgang", FZugang);
    ReadNullableDate(AReader, "Abgang", FAbgang);
    ReadNullableDate(AReader, "Schulformeintritt", FSchulformeintritt);
    ReadNullableDate(AReader, "Zeugnisdatum", FZeugnisdatum);
    ReadNullableDate(AReader, "Zeugniskonferenz", FZeugniskonferenzAm);
    ReadNullableLongInt(AReader, "Fehlstunden", FFehlstunden);
    ReadNullableLongInt(AReader, "FehlstundenU", FFehlstundenU);
    ReadNullableLongInt(AReader, "Fehltage", FFehltage);
    ReadNullableLongInt(AReader, "FehltageU", FFehltageU);
    ReadNullableLongInt(AReader, "FehltagePraktikum", FFehltagePraktikum);
    ReadNullableLongInt(AReader, "FehltagePraktikumU", FFehltagePraktikumU);
    ReadNullableLongInt(AReader, "Versaeumnisse", FVersaeumnisse);
    FVersetzt = AReader.ReadString("Versetzt", FVersetzt);
    FVersetzungsart = AReader.ReadString("Versetzungsart", FVersetzungsart);
    FAbschluss1 = AReader.ReadString("Abschluss1", FAbschluss1);
    FAbschluss1Art = AReader.ReadString("Abschluss1Art", FAbschluss1Art);
    ReadNullableDate(AReader, "Abschluss1Datum", FAbschluss1Datum);
    ReadNullableSingle(AReader, "Abschluss1Note", FAbschluss1Note);
    FAbschluss2 = AReader.ReadString("Abschluss2", FAbschluss2);
    FAbschluss2Art = AReader.ReadString("Abschluss2Art", FAbschluss2Art);
    ReadNullableDate(AReader, "Abschluss2Datum", FAbschluss2Datum);
    ReadNullableSingle(AReader, "Abschluss2Note", FAbschluss2Note);
    ReadNullableLongInt(AReader, "MitarbeitGradeId", FMitarbeitGradeId);
    ReadNullableLongInt(AReader, "VerhaltenGradeId", FVerhaltenGradeId);
    FLehrerTyp = AReader.ReadByte("TeacherType", FLehrerTyp);
    FTeilnahmeAnZusatzangebot = AReader.ReadBoolean("TeilnahmeAnZusatzangebot", FTeilnahmeAnZusatzangebot);
    ReadNullableLongInt(AReader, "Unterrichtstage", FUnterrichtstage);
    FVonSportBefreit = AReader.ReadBoolean("VonSportBefreit", FVonSportBefreit);
    FEmpfehlung = AReader.ReadString("Empfehlung", FEmpfehlung);
    FLeistungsanforderung = AReader.ReadString("Leistungsanforderung", FLeistungsanforderung);
}

void TStudent::WriteData(TKestrelDataObjectWriter& AWriter) const {
    inherited::WriteData(AWriter);
    WriteNullableLongInt(AWriter, "StudentId", FAlbatrosId);
    WriteNullableLongInt(AWriter, "StudentTermId", FStudentTermId);
    WriteNullableLongInt(AWriter, "ClassId", FClassId);
    AWriter.WriteString("Lastname", FNachname);
    AWriter.WriteString("Firstname", FVorname);
    AWriter.WriteChar("Gender", FGeschlecht.unicode());
    WriteNullableDate(AWriter, "Birthday", FGeburtsdatum);
    AWriter.WriteString("Personalnr", FPersonalnummer);
    AWriter.WriteDataList("CertificateComments", FCertificateComments);
    WriteNullableLongInt(AWriter, "Ausbildungsjahr", FAusbildungsjahr);
    WriteNullableLongInt(AWriter, "Schulbesuchsjahr", FSchulbesuchsjahr);
    WriteNullableDate(AWriter, "Zuzgang", FZugang);
    WriteNullableDate(AWriter, "Abgang", FAbgang);
    WriteNullableDate(AWriter, "Schulformeintritt", FSchulformeintritt);
    WriteNullableDate(AWriter, "Zeugnisdatum", FZeugnisdatum);
    WriteNullableDate(AWriter, "Zeugniskonferenz", FZeugniskonferenzAm);
    WriteNullableLongInt(AWriter, "Fehlstunden", FFehlstunden);
    WriteNullableLongInt(AWriter, "FehlstundenU", FFehlstundenU);
    WriteNullableLongInt(AWriter, "Fehltage", FFehltage);
    WriteNullableLongInt(AWriter, "FehltageU", FFehltageU);
    WriteNullableLongInt(AWriter, "FehltagePraktikum", FFehltagePraktikum);
    WriteNullableLongInt(AWriter, "FehltagePraktikumU", FFehltagePraktikumU);
    WriteNullableLongInt(AWriter, "Versaeumnisse", FVersaeumnisse);
    AWriter.WriteString("Versetzt", FVersetzt);
    AWriter.WriteString("Versetzungsart", FVersetzungsart);
    AWriter.WriteString("Abschluss1", FAbschluss1);
    AWriter.WriteString("Abschluss1Art", FAbschluss1Art);
    WriteNullableDate(AWriter, "Abschluss1Datum", FAbschluss1Datum);
    WriteNullableSingle(AWriter, "Abschluss1Note", FAbschluss1Note);
    AWriter.WriteString("Abschluss2", FAbschluss2);
    AWriter.WriteString("Abschluss2Art", FAbschluss2Art);
    WriteNullableDate(AWriter, "Abschluss2Datum", FAbschluss2Datum);
    WriteNullableSingle(AWriter, "Abschluss2Note", FAbschluss2Note);
    WriteNullableLongInt(AWriter, "MitarbeitGradeId", FMitarbeitGradeId);
    WriteNullableLongInt(AWriter, "VerhaltenGradeId", FVerhaltenGradeId);
    AWriter.WriteByte("TeacherType", FLehrerTyp);
    AWriter.WriteBoolean("TeilnahmeAnZusatzangebot", FTeilnahmeAnZusatzangebot);
    WriteNullableLongInt(AWriter, "Unterrichtstage", FUnterrichtstage);
    AWriter.WriteBoolean("VonSportBefreit", FVonSportBefreit);
    AWriter.WriteString("Empfehlung", FEmpfehlung);
    AWriter.WriteString("Leistungsanforderung", FLeistungsanforderung);
}

QString TStudent::DisplayName() const {
    return DisplayName(KestrelUserFormatSettings());
}

QString TStudent::DisplayName(const TKestrelFormatSettings& Settings) const {
    QString Result = JoinWithSeparator(FVorname, FNachname, QStringLiteral(" "));
    if (!FGeburtsdatum.IsNull() && !Result.isEmpty()) {
        Result += QStringLiteral(" (") + FGeburtsdatum.ToString(Settings) + u')';
    }
    return Result;
}

QString TStudent::ViewDisplayName(const TClasses& Classes) const {
    const QString Names = JoinWithSeparator(FVorname, FNachname, QStringLiteral(" "));
    const TClass* Class = Classes.Find(FClassId.Value());
    if (Class == nullptr || Class->Token().isEmpty()) {
        return Names;
    }
    return QStringLiteral("%1 (%2)").arg(Names, Class->Token());
}

QString TStudent::ViewDisplayName() const {
    const auto* Project = dynamic_cast<const TMyAlbatrosProject*>(Storage());
    return Project != nullptr ? ViewDisplayName(*Project->Classes())
                              : JoinWithSeparator(FVorname, FNachname, QStringLiteral(" "));
}

TCertificateComment* TStudent::AddCertificateComment(int32_t Position, const QString& Attribute,
                                                     const QString& Description) {
    TCertificateComment* Comment =
        FCertificateComments->AddCertificateComment(QString(), Description, Attribute, Position);
    MarkProjectModified();
    return Comment;
}

void TStudent::EditCertificateComment(const TKestrelGuid& AnID, int32_t Position, const QString& Attribute,
                                      const QString& Description) {
    TCertificateComment* Comment = FCertificateComments->FindComment(AnID);
    if (Comment == nullptr) {
        return;
    }
    Comment->SetPosition(Position);
    Comment->SetAttribute(Attribute);
    Comment->SetDescription(Description);
    MarkProjectModified();
}

void TStudent::DeleteCertificateComment(const TKestrelGuid& AnID) {
    const int Index = FCertificateComments->IndexOf(AnID);
    if (Index < 0) {
        return;
    }
    FCertificateComments->Delete(Index);
    MarkProjectModified();
}

void TStudent::DeleteAllCertificateComments() {
    FCertificateComments->Clear();
    MarkProjectModified();
}

TStudent::TCommentState TStudent::CertificateCommentState() const {
    TCommentState State;
    for (int Index = 0; Index < FCertificateComments->Count(); ++Index) {
        const TCertificateComment* Comment = FCertificateComments->Item(Index);
        TKestrelOwned<TCertificateComment> Copy(KestrelCreate<TCertificateComment>(nullptr, Comment->ID()));
        Copy->SetToken(Comment->Token());
        Copy->SetDescription(Comment->Description());
        Copy->SetAttribute(Comment->Attribute());
        Copy->SetPosition(Comment->Position());
        State.push_back(std::move(Copy));
    }
    return State;
}

void TStudent::RestoreCertificateComments(const TCommentState& State) {
    FCertificateComments->Clear();
    for (const TKestrelOwned<TCertificateComment>& Comment : State) {
        FCertificateComments->AddCopy(*Comment);
    }
    MarkProjectModified();
}

void TStudent::MarkProjectModified() const {
    ::MarkProjectModified(*this);
}

TStudent* TStudents::Find(const QVariant& AlbatrosId) const {
    for (int Index = 0; Index < Count(); ++Index) {
        if (MyAlbatrosVarEquals(QVariant(Item(Index)->AlbatrosId().AsInt()), AlbatrosId)) {
            return Item(Index);
        }
    }
    return nullptr;
}

void TStudents::Populate(TKestrelMemTable& MemData) const {
    const TKestrelMemTableUpdate Update(MemData);
    MemData.Close();
    MemData.Open();
    for (int Index = 0; Index < Count(); ++Index) {
        const TStudent* Student = Item(Index);
        MemData.Append({{u"ID", Student->AlbatrosId().Value()},
                        {u"Vorname", Student->Vorname()},
                        {u"Nachname", Student->Nachname()},
                        {u"Geburtsdatum", Student->Geburtsdatum().Value()},
                        {u"Klasse", Student->ClassId().Value()}});
    }
}
