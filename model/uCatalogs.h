#pragma once

#include "KestrelConsts.h"
#include "KestrelDataStorage.h"
#include "KestrelExceptions.h"
#include "uHelper.h"
#include "uMyAlbatrosTypes.h"

#include <QList>
#include <QString>

class TKestrelMemTable;

// The catalogs of allowed values, the grade catalog and the certificate comments of a teacher data file.

class TCatalog : public TKestrelDataObject {
    KESTREL_DATA_CLASS(TCatalog, TKestrelDataObject)
    MYALBATROS_FIELD(QString, Token)
    MYALBATROS_FIELD(QString, Description)

public:
    void ClearData() override;
    void CreateData() override;
    void ReadData(TKestrelDataObjectReader& AReader) override;
    void WriteData(TKestrelDataObjectWriter& AWriter) const override;
    void Assign(const TKestrelObject* AnObject) override;
};

// A standard certificate comment, and the form in which a student's own comments are kept.
class TCertificateComment : public TCatalog {
    KESTREL_DATA_CLASS(TCertificateComment, TCatalog)
    MYALBATROS_FIELD(QString, Attribute)
    MYALBATROS_FIELD(int32_t, Position)

public:
    void ClearData() override;
    void ReadData(TKestrelDataObjectReader& AReader) override;
    void WriteData(TKestrelDataObjectWriter& AWriter) const override;
    void Assign(const TKestrelObject* AnObject) override;
};

// One entry of the grade catalog: Token is what the teacher picks, Description the long text.
class TGrade : public TCatalog {
    KESTREL_DATA_CLASS(TGrade, TCatalog)
    MYALBATROS_FIELD(int32_t, AlbatrosId)
    MYALBATROS_FIELD(float, GradeValue)
    MYALBATROS_FIELD(TGradeTypes, GradeType)

public:
    void ClearData() override;
    void ReadData(TKestrelDataObjectReader& AReader) override;
    void WriteData(TKestrelDataObjectWriter& AWriter) const override;
    void Assign(const TKestrelObject* AnObject) override;
};

// A data list typed to its item class: readers refuse other items and Item() casts safely.
template <class TItem>
class TMyAlbatrosList : public TKestrelDataList {
public:
    using TKestrelDataList::TKestrelDataList;

    const TKestrelClassInfo& GetItemClass() const override { return TItem::StaticClassInfo(); }
    // An index outside the list raises EKestrelCollectionError; any other object there EInvalidCast.
    TItem* Item(int Index) const { return CheckedCast(TKestrelDataList::GetItem(Index)); }
    TItem* GetItem(int Index) const override { return Item(Index); }

protected:
    // Appends a new item of the list's class, owned by the list when it owns its items.
    TItem* AddNew() { return static_cast<TItem*>(Add(TItem::StaticDataClass())); }

private:
    static TItem* CheckedCast(TKestrelDataObject* AnObject) {
        auto* Result = dynamic_cast<TItem*>(AnObject);
        if (AnObject != nullptr && Result == nullptr) {
            throw EInvalidCast(LoadResString(KestrelConsts::SInvalidCast));
        }
        return Result;
    }
};

class TCatalogs : public TMyAlbatrosList<TCatalog> {
    KESTREL_CLASS(TCatalogs, TKestrelDataList)

public:
    using TMyAlbatrosList::TMyAlbatrosList;

    TCatalog* AddCatalog(const QString& Token, const QString& Description);
    // Closes and reopens the table, then appends "Token" and "Description" of every item in list order.
    void Populate(TKestrelMemTable& MemData) const;
};

class TCertificateComments : public TMyAlbatrosList<TCertificateComment> {
    KESTREL_CLASS(TCertificateComments, TKestrelDataList)

public:
    using TMyAlbatrosList::TMyAlbatrosList;

    // A new item with a new object identifier.
    TCertificateComment* AddCertificateComment(const QString& Token, const QString& Description,
                                               const QString& Attribute, int32_t Position);
    // The comment with that object identifier, or none.
    TCertificateComment* FindComment(const TKestrelGuid& AnID) const;
    // A copy of Values under its own identifier at the end: an undone deletion brings back the same
    // comment, not a new one.
    TCertificateComment* AddCopy(const TCertificateComment& Values);
    // Closes and reopens the table, then appends "ID" (the object identifier), "Token", "Description",
    // "Attribute" and "Position" of every item in list order.
    void Populate(TKestrelMemTable& MemData) const;
};

class TGrades : public TMyAlbatrosList<TGrade> {
    KESTREL_CLASS(TGrades, TKestrelDataList)

public:
    using TMyAlbatrosList::TMyAlbatrosList;

    TGrade* AddNote(int32_t AlbatrosId, const QString& Token, const QString& Description, float GradeValue,
                    TGradeTypes GradeType);
    // The first grade with that number, or none.
    TGrade* Find(int32_t AlbatrosId) const;
    // Closes and reopens the table, then appends, in list order, the grades whose type is in the
    // filter (every grade for an empty filter): "Token", "Description", "ID", "GradeValue" and
    // "GradeType" (the ordinal).
    void Populate(TKestrelMemTable& MemData, const QList<TGradeTypes>& GradeTypeFilter = {}) const;
};
