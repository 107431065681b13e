/*
 * Holds the catalog items, their lists and the export of those lists to memory tables. The item
 * classes build on one another: each override lets its base handle the shared fields and then adds
 * its own, so reading, writing, clearing and copying run from the base class down. The lists
 * append an item first and fill it through its setters afterwards. Each Populate reopens the table
 * inside one update scope and appends the rows in list order.
 */
#include "uCatalogs.h"

#include "KestrelMemTable.h"

void TCatalog::ClearData() {
    inherited::ClearData();
    FToken.clear();
    FDescription.clear();
}

void TCatalog::CreateData() {
    inherited::CreateData();
    // The call is virtual, so a certificate comment or a grade gets its own start values here
    // without overriding CreateData.
    ClearData();
}

void TCatalog::ReadData(TKestrelDataObjectReader& AReader) {
    inherited::ReadData(AReader);
    // The names must match those in WriteData, or a saved value is not found again. The same holds
    // for the two derived classes.
    FToken = AReader.ReadString("Token", FToken);
    FDescription = AReader.ReadString("Description", FDescription);
}

void TCatalog::WriteData(TKestrelDataObjectWriter& AWriter) const {
    inherited::WriteData(AWriter);
    AWriter.WriteString("Token", FToken);
    AWriter.WriteString("Description", FDescription);
}

void TCatalog::Assign(const TKestrelObject* AnObject) {
    // Any TCatalog will do as the source, derived ones included. Only the two texts are copied
    // here, not the object identifier; a source of another kind, or null, is left to the base
    // class.
    if (const auto* Source = dynamic_cast<const TCatalog*>(AnObject)) {
        FToken = Source->FToken;
        FDescription = Source->FDescription;
        return;
    }
    inherited::Assign(AnObject);
}

// ---------------------------------------------------------------------------------------------------------

void TCertificateComment::ClearData() {
    inherited::ClearData();
    FAttribute.clear();
    FPosition = 0;
}

void TCertificateComment::ReadData(TKestrelDataObjectReader& AReader) {
    inherited::ReadData(AReader);
    FAttribute = AReader.ReadString("Attribute", FAttribute);
    FPosition = AReader.ReadLongInt("Position", FPosition);
}

void TCertificateComment::WriteData(TKestrelDataObjectWriter& AWriter) const {
    inherited::WriteData(AWriter);
    AWriter.WriteString("Attribute", FAttribute);
    AWriter.WriteLongInt("Position", FPosition);
}

void TCertificateComment::Assign(const TKestrelObject* AnObject) {
    // The base part goes first and also accepts a plain TCatalog. From such a source the comment
    // takes Token and Description and keeps its own Attribute and Position.
    inherited::Assign(AnObject);
    if (const auto* Source = dynamic_cast<const TCertificateComment*>(AnObject)) {
        FAttribute = Source->FAttribute;
        FPosition = Source->FPosition;
    }
}

// ---------------------------------------------------------------------------------------------------------

void TGrade::ClearData() {
    inherited::ClearData();
    // A grade that was never given a number keeps -1, so TGrades::Find(-1) returns the first such
    // entry.
    FAlbatrosId = -1;
    FGradeValue = -1.0f;
    FGradeType = TGradeTypes::gtValue;
}

void TGrade::ReadData(TKestrelDataObjectReader& AReader) {
    inherited::ReadData(AReader);
    // Stored under the name ID, although it is the catalog number and not the object identifier.
    FAlbatrosId = AReader.ReadLongInt("ID", FAlbatrosId);
    FGradeValue = AReader.ReadSingle("GradeValue", FGradeValue);
    // The type is stored as its ordinal in one byte. Reordering TGradeTypes would give the grades
    // in existing files another type.
    FGradeType = static_cast<TGradeTypes>(AReader.ReadByte("GradeType", static_cast<uint8_t>(FGradeType)));
}

void TGrade::WriteData(TKestrelDataObjectWriter& AWriter) const {
    inherited::WriteData(AWriter);
    AWriter.WriteLongInt("ID", FAlbatrosId);
    AWriter.WriteSingle("GradeValue", FGradeValue);
    AWriter.WriteByte("GradeType", static_cast<uint8_t>(FGradeType));
}

void TGrade::Assign(const TKestrelObject* AnObject) {
    inherited::Assign(AnObject);
    if (const auto* Source = dynamic_cast<const TGrade*>(AnObject)) {
        FAlbatrosId = Source->FAlbatrosId;
        FGradeValue = Source->FGradeValue;
        FGradeType = Source->FGradeType;
    }
}

// ---------------------------------------------------------------------------------------------------------

TCatalog* TCatalogs::AddCatalog(const QString& Token, const QString& Description) {
    // The item is already in the list, with its start values, before the setters run. The pointer
    // returned is to that same item.
    TCatalog* Catalog = AddNew();
    Catalog->SetToken(Token);
    Catalog->SetDescription(Description);
    return Catalog;
}

TCertificateComment* TCertificateComments::AddCertificateComment(const QString& Token,
                                                                 const QString& Description,
                                                                 const QString& Attribute, int32_t Position) {
    TCertificateComment* Comment = AddNew();
    Comment->SetToken(Token);
    Comment->SetDescription(Description);
    Comment->SetAttribute(Attribute);
    Comment->SetPosition(Position);
    return Comment;
}

TCertificateComment* TCertificateComments::AddCopy(const TCertificateComment& Values) {
    // Created under the identifier of Values, where AddNew would give a new one. The owning
    // pointer frees the item if Add throws.
    TKestrelOwned<TKestrelDataObject> Item(TCertificateComment::StaticDataClass().Create(this, Values.ID()));
    Add(Item.get());
    // Given up only after Add has succeeded, since from then on the item belongs to the list.
    auto* Comment = static_cast<TCertificateComment*>(Item.release());
    Comment->SetToken(Values.Token());
    Comment->SetDescription(Values.Description());
    Comment->SetAttribute(Values.Attribute());
    Comment->SetPosition(Values.Position());
    return Comment;
}

TCertificateComment* TCertificateComments::FindComment(const TKestrelGuid& AnID) const {
    // Relies on the list holding nothing but certificate comments. A null result passes through
    // the cast as null.
    return static_cast<TCertificateComment*>(Find(AnID));
}

TGrade* TGrades::AddNote(int32_t AlbatrosId, const QString& Token, const QString& Description,
                         float GradeValue, TGradeTypes GradeType) {
    TGrade* Grade = AddNew();
    Grade->SetToken(Token);
    Grade->SetDescription(Description);
    Grade->SetAlbatrosId(AlbatrosId);
    Grade->SetGradeValue(GradeValue);
    Grade->SetGradeType(GradeType);
    return Grade;
}

TGrade* TGrades::Find(int32_t AlbatrosId) const {
    // A linear scan, so among grades with the same number the earliest in the list wins. In
    // TGrades this name hides the base list's Find by object identifier, the one FindComment uses.
    for (int Index = 0; Index < Count(); ++Index) {
        if (Item(Index)->AlbatrosId() == AlbatrosId) {
            return Item(Index);
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Filling memory tables

namespace {

void Reopen(TKestrelMemTable& MemData) {
    MemData.Close();
    MemData.Open();
}

}  // namespace

void TCatalogs::Populate(TKestrelMemTable& MemData) const {
    // Lives until the function returns, so the reopening and all the appended rows fall within one
    // update. It must be declared before Reopen.
    const TKestrelMemTableUpdate Update(MemData);
    Reopen(MemData);
    for (int Index = 0; Index < Count(); ++Index) {
        const TCatalog* Catalog = Item(Index);
        MemData.Append({{u"Token", Catalog->Token()}, {u"Description", Catalog->Description()}});
    }
}

void TCertificateComments::Populate(TKestrelMemTable& MemData) const {
    const TKestrelMemTableUpdate Update(MemData);
    Reopen(MemData);
    for (int Index = 0; Index < Count(); ++Index) {
        const TCertificateComment* Comment = Item(Index);
        // The object identifier goes into the table as text; FindComment needs it as a
        // TKestrelGuid again.
        MemData.Append({{u"ID", Comment->ID().ToString()},
                        {u"Token", Comment->Token()},
                        {u"Description", Comment->Description()},
                        {u"Attribute", Comment->Attribute()},
                        {u"Position", Comment->Position()}});
    }
}

void TGrades::Populate(TKestrelMemTable& MemData, const QList<TGradeTypes>& GradeTypeFilter) const {
    const TKestrelMemTableUpdate Update(MemData);
    Reopen(MemData);
    for (int Index = 0; Index < Count(); ++Index) {
        const TGrade* Grade = Item(Index);
        // A filter holding only gtValue skips grades of every other type, while an empty filter
        // lets all of them through.
        if (!GradeTypeFilter.isEmpty() && !GradeTypeFilter.contains(Grade->GradeType())) {
            continue;
        }
        // ID is the catalog number here, unlike in the comments' table. The grade value is widened
        // from float, so a stored 1.3 arrives as about 1.29999995; compare it with a tolerance or
        // as float.
        MemData.Append({{u"Token", Grade->Token()},
                        {u"Description", Grade->Description()},
                        {u"ID", Grade->AlbatrosId()},
                        {u"GradeValue", static_cast<double>(Grade->GradeValue())},
                        {u"GradeType", static_cast<int>(Grade->GradeType())}});
    }
}
