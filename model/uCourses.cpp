#include "uCourses.h"

#include <QSet>

namespace {

// Upper- or lower-cases the ASCII letters only, whatever the locale.
QString WithAsciiCase(const QString& Text, bool Upper) {
    QString Result = Text;
    for (QChar& Char : Result) {
        const char16_t Unit = Char.unicode();
        if (Upper && Unit >= u'a' && Unit <= u'z') {
            Char = QChar(static_cast<char16_t>(Unit - 32));
        } else if (!Upper && Unit >= u'A' && Unit <= u'Z') {
            Char = QChar(static_cast<char16_t>(Unit + 32));
        }
    }
    return Result;
}

}  // namespace

void TCourse::ClearData() {
    inherited::ClearData();
    for (TMyAlbatrosInteger* Value :
         {&FAlbatrosId,    &FSubjectId,     &FNote1Id,       &FNote2Id,       &FNote3Id,
          &FNote4Id,       &FNote5Id,       &FEndnote1Id,    &FEndnote2Id,    &FMahnung,
          &FKursNr,        &FPosition,      &FZusatzNote1Id, &FZusatzNote2Id, &FZusatzNote3Id,
          &FZusatzNote4Id, &FZusatzNote5Id, &FZusatzNote6Id, &FZusatzNote7Id, &FZusatzNote8Id,
          &FZusatzNote9Id, &FVornoteId,     &FVergesseneHA,  &FVergesseneAM}) {
        Value->SetNull();
    }
    for (QString* Value : {&FSubjectToken, &FFachstatus, &FSchwerpunkt, &FUnterrichtsart, &FNiveau, &FMerkmal,
                           &FBeurteilung, &FFachlehrer, &FTutor}) {
        Value->clear();
    }
    FStudent = nullptr;
    FFaktor.SetNull();
}

void TCourse::CreateData() {
    inherited::CreateData();
    ClearData();
}

void TCourse::ReadData(TKestrelDataObjectReader& AReader) {
    inherited::ReadData(AReader);
    ReadNullableLongInt(AReader, "AlbatrosId", FAlbatrosId);
    ReadNullableLongInt(AReader, "SubjectId", FSubjectId);
    FSubjectToken = AReader.ReadString("SubjectToken", FSubjectToken);
    FStudent = AReader.ReadDataObjectRef<TStudent>("Student");
    ReadNullableLongInt(AReader, "Note1ID", FNote1Id);
    ReadNullableLongInt(AReader, "Note2ID", FNote2Id);
    ReadNullableLongInt(AReader, "Note3ID", FNote3Id);
    ReadNullableLongInt(AReader, "Note4ID", FNote4Id);
    ReadNullableLongInt(AReader, "Note5ID", FNote5Id);
    ReadNullableLongInt(AReader, "Endnote1ID", FEndnote1Id);
    ReadNullableLongInt(AReader, "Endnote2ID", FEndnote2Id);
    FFachstatus = AReader.ReadString("Fachstatus", FFachstatus);
    FSchwerpunkt = AReader.ReadString("Schwerpunkt", FSchwerpunkt);
    FUnterrichtsart = AReader.ReadString("Unterrichtsart", FUnterrichtsart);
    FNiveau = AReader.ReadString("Niveau", FNiveau);
    FMerkmal = AReader.ReadString("Merkmal", FMerkmal);
    ReadNullableSmallInt(AReader, "Mahnung", FMahnung);
    ReadNullableLongInt(AReader, "Kursnr", FKursNr);
    ReadNullableLongInt(AReader, "Position", FPosition);
    ReadNullableSingle(AReader, "Faktor", FFaktor);
    FBeurteilung = AReader.ReadString("Beurteilung", FBeurteilung);
    FFachlehrer = AReader.ReadString("Fachlehrer", FFachlehrer);
    FTutor = AReader.ReadString("Tutor", FTutor);
    ReadNullableLongInt(AReader, "ZusatzNote1ID", FZusatzNote1Id);
    ReadNullableLongInt(AReader, "ZusatzNote2ID", FZusatzNote2Id);
    ReadNullableLongInt(AReader, "ZusatzNote3ID", FZusatzNote3Id);
    ReadNullableLongInt(AReader, "ZusatzNote4ID", FZusatzNote4Id);
    ReadNullableLongInt(AReader, "ZusatzNote5ID", FZusatzNote5Id);
    ReadNullableLongInt(AReader, "ZusatzNote6ID", FZusatzNote6Id);
    ReadNullableLongInt(AReader, "ZusatzNote7ID", FZusatzNote7Id);
    ReadNullableLongInt(AReader, "ZusatzNote8ID", FZusatzNote8Id);
    ReadNullableLongInt(AReader, "ZusatzNote9ID", FZusatzNote9Id);
    ReadNullableLongInt(AReader, "VornoteID", FVornoteId);
    ReadNullableLongInt(AReader, "VergesseneHA", FVergesseneHA);
    ReadNullableLongInt(AReader, "VergesseneAM", FVergesseneAM);
}

void TCourse::WriteData(TKestrelDataObjectWriter& AWriter) const {
    inherited::WriteData(AWriter);
    WriteNullableLongInt(AWriter, "AlbatrosId", FAlbatrosId);
    WriteNullableLongInt(AWriter, "SubjectId", FSubjectId);
    AWriter.WriteString("SubjectToken", FSubjectToken);
    AWriter.WriteDataObjectRef("Student", FStudent);
    WriteNullableLongInt(AWriter, "Note1ID", FNote1Id);
    WriteNullableLongInt(AWriter, "Note2ID", FNote2Id);
    WriteNullableLongInt(AWriter, "Note3ID", FNote3Id);
    WriteNullableLongInt(AWriter, "Note4ID", FNote4Id);
    WriteNullableLongInt(AWriter, "Note5ID", FNote5Id);
    WriteNullableLongInt(AWriter, "Endnote1ID", FEndnote1Id);
    WriteNullableLongInt(AWriter, "Endnote2ID", FEndnote2Id);
    AWriter.WriteString("Fachstatus", FFachstatus);
    AWriter.WriteString("Schwerpunkt", FSchwerpunkt);
    AWriter.WriteString("Unterrichtsart", FUnterrichtsart);
    AWriter.WriteString("Niveau", FNiveau);
    AWriter.WriteString("Merkmal", FMerkmal);
    WriteNullableSmallInt(AWriter, "Mahnung", FMahnung);
    WriteNullableLongInt(AWriter, "Kursnr", FKursNr);
    WriteNullableLongInt(AWriter, "Position", FPosition);
    WriteNullableSingle(AWriter, "Faktor", FFaktor);
    AWriter.WriteString("Beurteilung", FBeurteilung);
    AWriter.WriteString("Fachlehrer", FFachlehrer);
    AWriter.WriteString("Tutor", FTutor);
    WriteNullableLongInt(AWriter, "ZusatzNote1ID", FZusatzNote1Id);
    WriteNullableLongInt(AWriter, "ZusatzNote2ID", FZusatzNote2Id);
    WriteNullableLongInt(AWriter, "ZusatzNote3ID", FZusatzNote3Id);
    WriteNullableLongInt(AWriter, "ZusatzNote4ID", FZusatzNote4Id);
    WriteNullableLongInt(AWriter, "ZusatzNote5ID", FZusatzNote5Id);
    WriteNullableLongInt(AWriter, "ZusatzNote6ID", FZusatzNote6Id);
    WriteNullableLongInt(AWriter, "ZusatzNote7ID", FZusatzNote7Id);
    WriteNullableLongInt(AWriter, "ZusatzNote8ID", FZusatzNote8Id);
    WriteNullableLongInt(AWriter, "ZusatzNote9ID", FZusatzNote9Id);
    WriteNullableLongInt(AWriter, "VornoteID", FVornoteId);
    WriteNullableLongInt(AWriter, "VergesseneHA", FVergesseneHA);
    WriteNullableLongInt(AWriter, "VergesseneAM", FVergesseneAM);
}

QString TCourse::Name() const {
    QString Token = FSubjectToken;
    if (FUnterrichtsart == u"GK") {
        Token = WithAsciiCase(Token, false);
    } else if (FUnterrichtsart == u"LK") {
        Token = WithAsciiCase(Token, true);
    }
    return Token + FKursNr.ToString();
}

QVariant TCourse::StudentAlbatrosId() const {
    return FStudent != nullptr ? FStudent->AlbatrosId().Value() : QVariant();
}

TCourse* TCourses::Find(int32_t AlbatrosId) const {
    for (int Index = 0; Index < Count(); ++Index) {
        if (Item(Index)->AlbatrosId().AsInt() == AlbatrosId) {
            return Item(Index);
        }
    }
    return nullptr;
}

bool TCourses::AddCourse(TCourse* Course) {
    if (Course == nullptr) {
        return false;
    }
    if (Exists(*Course)) {
        KestrelFree(Course);
        return false;
    }
    Add(Course);
    return true;
}

QList<TSubjectRow> TCourses::Subjects() const {
    QList<TSubjectRow> Rows;
    QSet<QString> Seen;
    for (int Index = 0; Index < Count(); ++Index) {
        const TCourse* Course = Item(Index);
        const QVariant ID = Course->SubjectId().Value();
        // The text form keys both null and numbers exactly; a null subject has its own row.
        const QString Key = ID.isNull() ? QStringLiteral("null") : ID.toString();
        if (!Seen.contains(Key)) {
            Seen.insert(Key);
            Rows.append({ID, Course->SubjectToken()});
        }
    }
    return Rows;
}
