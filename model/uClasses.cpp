/*
 * Keeps the classes as saved data objects and looks them up by number. AddClass, Exists and
 * TokenOf all go through Find, which compares variants and so also takes a null number.
 */
#include "uClasses.h"

void TClass::ClearData() {
    inherited::ClearData();
    FAlbatrosId = -1;
    FToken.clear();
    FGradeType = TGradeTypes::gtValue;
}

void TClass::CreateData() {
    inherited::CreateData();
    ClearData();
}

void TClass::ReadData(TKestrelDataObjectReader& AReader) {
    inherited::ReadData(AReader);
    FAlbatrosId = AReader.ReadLongInt("ID", FAlbatrosId);
    FToken = AReader.ReadString("Token", FToken);
    FGradeType = static_cast<TGradeTypes>(AReader.ReadByte("GradeType", static_cast<uint8_t>(FGradeType)));
}

void TClass::WriteData(TKestrelDataObjectWriter& AWriter) const {
    inherited::WriteData(AWriter);
    AWriter.WriteLongInt("ID", FAlbatrosId);
    AWriter.WriteString("Token", FToken);
    AWriter.WriteByte("GradeType", static_cast<uint8_t>(FGradeType));
}

void TClass::Assign(const TKestrelObject* AnObject) {
    if (const auto* Source = dynamic_cast<const TClass*>(AnObject)) {
        FAlbatrosId = Source->FAlbatrosId;
        FToken = Source->FToken;
        FGradeType = Source->FGradeType;
        return;
    }
    inherited::Assign(AnObject);
}

TClass* TClasses::AddClass(int32_t AlbatrosId, const QString& Token, TGradeTypes GradeType) {
    // An existing class is returned as it is and the other arguments are dropped: adding number 7
    // again with a new token does not rename it.
    if (TClass* Existing = Find(AlbatrosId)) {
        return Existing;
    }
    TClass* Class = AddNew();
    Class->SetAlbatrosId(AlbatrosId);
    Class->SetToken(Token);
    Class->SetGradeType(GradeType);
    return Class;
}

QString TClasses::TokenOf(const QVariant& AlbatrosId) const {
    const TClass* Class = Find(AlbatrosId);
    // An empty result can also come from a class whose token is empty; Exists tells the two cases
    // apart.
    return Class ? Class->Token() : QString();
}

TClass* TClasses::Find(const QVariant& AlbatrosId) const {
    if (AlbatrosId.isNull()) {
        return nullptr;
    }
    for (int Index = 0; Index < Count(); ++Index) {
        if (MyAlbatrosVarEquals(QVariant(Item(Index)->AlbatrosId()), AlbatrosId)) {
            return Item(Index);
        }
    }
    return nullptr;
}
