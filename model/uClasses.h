#pragma once

#include "uCatalogs.h"

#include <QVariant>

// The classes of the teacher's students, each with the kind of grading its students get.
class TClass : public TKestrelDataObject {
    KESTREL_DATA_CLASS(TClass, TKestrelDataObject)
    MYALBATROS_FIELD(int32_t, AlbatrosId)
    MYALBATROS_FIELD(QString, Token)
    MYALBATROS_FIELD(TGradeTypes, GradeType)

public:
    void ClearData() override;
    void CreateData() override;
    void ReadData(TKestrelDataObjectReader& AReader) override;
    void WriteData(TKestrelDataObjectWriter& AWriter) const override;
    void Assign(const TKestrelObject* AnObject) override;
};

class TClasses : public TMyAlbatrosList<TClass> {
    KESTREL_CLASS(TClasses, TKestrelDataList)

public:
    using TMyAlbatrosList::TMyAlbatrosList;

    // Appends a new class unless one with that number exists; returns the class of that number.
    TClass* AddClass(int32_t AlbatrosId, const QString& Token, TGradeTypes GradeType);
    bool Exists(const QVariant& AlbatrosId) const { return Find(AlbatrosId) != nullptr; }
    // None for a null argument; otherwise the first class whose number equals it as a variant.
    TClass* Find(const QVariant& AlbatrosId) const;
    // The token of that class; empty when there is none.
    QString TokenOf(const QVariant& AlbatrosId) const;
};
