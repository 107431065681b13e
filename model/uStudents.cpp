/*
 * Keeps one student's record and the list of students. Clearing, reading and writing walk the same
 * table, TStudentFields::Fields, where an entry holds a member pointer for its kind of field; the
 * first pointer that is not null picks the branch, and the certificate comments take the last one.
 * The comment list is created before the first ClearData and freed in DestroyData. Operations that
 * change a comment end in MarkProjectModified, and CertificateCommentState with
 * RestoreCertificateComments takes such changes back.
 */
#include "uStudents.h"

#include "KestrelMemTable.h"
#include "KestrelStrUtils.h"
#include "uClasses.h"
#include "uProject.h"
#include "uStudentFields.h"

void TStudent::ClearData() {
    inherited::ClearData();
    // The index arrives as a compile-time constant, so Field is one too and only the branch that
    // fits the entry is instantiated. A new kind of field needs its branch here, in ReadData and
    // in WriteData, before the final else, which treats whatever is left as the comment list.
    TStudentFields::ForEach([this](auto I) {
        constexpr const TStudentField& Field = TStudentFields::Fields[I];
        if constexpr (Field.Integer != nullptr) {
            (this->*Field.Integer).SetNull();
        } else if constexpr (Field.Date != nullptr) {
            (this->*Field.Date).SetNull();
        } else if constexpr (Field.Float != nullptr) {
            (this->*Field.Float).SetNull();
        } else if constexpr (Field.Text != nullptr) {
            (this->*Field.Text).clear();
        } else if constexpr (Field.Char != nullptr) {
            // A char or byte has no null state, so the table entry supplies the value that stands
            // for cleared.
            this->*Field.Char = QChar(Field.Cleared);
        } else if constexpr (Field.Byte != nullptr) {
            this->*Field.Byte = static_cast<uint8_t>(Field.Cleared);
        } else if constexpr (Field.Flag != nullptr) {
            this->*Field.Flag = false;
        } else {
            (this->*Field.Comments)->Clear();
        }
    });
}

void TStudent::CreateData() {
    inherited::CreateData();
    // The list has to exist before ClearData runs, because the last branch there calls Clear
    // through this pointer.
    FCertificateComments = KestrelCreate<TCertificateComments>(this, true);
    ClearData();
}

void TStudent::DestroyData() {
    KestrelFree(FCertificateComments);
    // Reset before the base class tears down its part, so that no dangling pointer is left in the
    // meantime.
    FCertificateComments = nullptr;
    inherited::DestroyData();
}

void TStudent::ReadData(TKestrelDataObjectReader& AReader) {
    inherited::ReadData(AReader);
    TStudentFields::ForEach([this, &AReader](auto I) {
        constexpr const TStudentField& Field = TStudentFields::Fields[I];
        if constexpr (Field.Integer != nullptr) {
            ReadNullableLongInt(AReader, Field.FileName, this->*Field.Integer);
        } else if constexpr (Field.Date != nullptr) {
            ReadNullableDate(AReader, Field.FileName, this->*Field.Date);
        } else if constexpr (Field.Float != nullptr) {
            ReadNullableSingle(AReader, Field.FileName, this->*Field.Float);
        } else if constexpr (Field.Text != nullptr) {
            // Text, char, byte and flag hand their present value to the reader and store what
            // comes back; the nullable kinds pass the member itself to a helper that fills it.
            this->*Field.Text = AReader.ReadString(Field.FileName, this->*Field.Text);
        } else if constexpr (Field.Char != nullptr) {
            this->*Field.Char = QChar(AReader.ReadChar(Field.FileName, (this->*Field.Char).unicode()));
        } else if constexpr (Field.Byte != nullptr) {
            this->*Field.Byte = AReader.ReadByte(Field.FileName, this->*Field.Byte);
        } else if constexpr (Field.Flag != nullptr) {
            this->*Field.Flag = AReader.ReadBoolean(Field.FileName, this->*Field.Flag);
        } else {
            AReader.ReadDataList(Field.FileName, this->*Field.Comments);
        }
    });
}

void TStudent::WriteData(TKestrelDataObjectWriter& AWriter) const {
    inherited::WriteData(AWriter);
    // Uses the same names and the same order of branches as ReadData, so a field is written as the
    // type it is read as.
    TStudentFields::ForEach([this, &AWriter](auto I) {
        constexpr const TStudentField& Field = TStudentFields::Fields[I];
        if constexpr (Field.Integer != nullptr) {
            WriteNullableLongInt(AWriter, Field.FileName, this->*Field.Integer);
        } else if constexpr (Field.Date != nullptr) {
            WriteNullableDate(AWriter, Field.FileName, this->*Field.Date);
        } else if constexpr (Field.Float != nullptr) {
            WriteNullableSingle(AWriter, Field.FileName, this->*Field.Float);
        } else if constexpr (Field.Text != nullptr) {
            AWriter.WriteString(Field.FileName, this->*Field.Text);
        } else if constexpr (Field.Char != nullptr) {
            // The character travels as its UTF-16 code unit; ReadData turns it back into a QChar.
            AWriter.WriteChar(Field.FileName, (this->*Field.Char).unicode());
        } else if constexpr (Field.Byte != nullptr) {
            AWriter.WriteByte(Field.FileName, this->*Field.Byte);
        } else if constexpr (Field.Flag != nullptr) {
            AWriter.WriteBoolean(Field.FileName, this->*Field.Flag);
        } else {
            AWriter.WriteDataList(Field.FileName, this->*Field.Comments);
        }
    });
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
    // Both texts go into a single arg call, which replaces the markers in one pass. With two
    // chained calls, a name containing "%2" would itself be filled with the token.
    return QStringLiteral("%1 (%2)").arg(Names, Class->Token());
}

QString TStudent::ViewDisplayName() const {
    // The cast gives null for a student without storage as well as for one in another kind of
    // storage; both get the plain names.
    const auto* Project = dynamic_cast<const TMyAlbatrosProject*>(Storage());
    return Project != nullptr ? ViewDisplayName(*Project->Classes())
                              : JoinWithSeparator(FVorname, FNachname, QStringLiteral(" "));
}

TCertificateComment* TStudent::AddCertificateComment(int32_t Position, const QString& Attribute,
                                                     const QString& Description) {
    // The list's method takes the description before the attribute, the reverse of the order here.
    // The result is the object in the list, so it must not be used after that comment is deleted
    // or the list is cleared or restored.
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

// Marks the project modified even when there was nothing to delete.
void TStudent::DeleteAllCertificateComments() {
    FCertificateComments->Clear();
    MarkProjectModified();
}

TStudent::TCommentState TStudent::CertificateCommentState() const {
    TCommentState State;
    for (int Index = 0; Index < FCertificateComments->Count(); ++Index) {
        const TCertificateComment* Comment = FCertificateComments->Item(Index);
        // The copy has no owner but keeps the identifier, so an identifier noted earlier still
        // finds its comment after a restore. The properties are copied one by one below: one that
        // is not listed would be lost when a change is taken back.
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
        // Adds copies and leaves State untouched, so the same state can be restored more than
        // once.
        FCertificateComments->AddCopy(*Comment);
    }
    MarkProjectModified();
}

void TStudent::MarkProjectModified() const {
    ::MarkProjectModified(*this);
}

TStudent* TStudents::Find(const QVariant& AlbatrosId) const {
    // A linear search in list order, so of several students with one number the first wins.
    // Searching for -1 finds the first student without a number.
    for (int Index = 0; Index < Count(); ++Index) {
        if (MyAlbatrosVarEquals(QVariant(Item(Index)->AlbatrosId().AsInt()), AlbatrosId)) {
            return Item(Index);
        }
    }
    return nullptr;
}

void TStudents::Populate(TKestrelMemTable& MemData) const {
    // A named local, so that it lives until the method returns and spans the reopening and all the
    // appends.
    const TKestrelMemTableUpdate Update(MemData);
    MemData.Close();
    MemData.Open();
    for (int Index = 0; Index < Count(); ++Index) {
        const TStudent* Student = Item(Index);
        // Value() is used for the numbers, not the AsInt() of Find, so a missing number is not
        // turned into -1.
        MemData.Append({{u"ID", Student->AlbatrosId().Value()},
                        {u"Vorname", Student->Vorname()},
                        {u"Nachname", Student->Nachname()},
                        {u"Geburtsdatum", Student->Geburtsdatum().Value()},
                        {u"Klasse", Student->ClassId().Value()}});
    }
}
