#pragma once

#include "uCatalogs.h"

// The column layout of a teacher data file: which fields the views show, how they are captioned and
// which of them the teacher may edit.
class TColumn : public TKestrelDataObject {
    KESTREL_DATA_CLASS(TColumn, TKestrelDataObject)
    MYALBATROS_FIELD(QString, Fieldname)
    MYALBATROS_FIELD(QString, Displayname)
    MYALBATROS_FIELD(bool, Editable)
    MYALBATROS_FIELD(bool, Visible)
    MYALBATROS_FIELD(bool, GridColumn)
    MYALBATROS_FIELD(TColumnCustomization, Customization)

public:
    void ClearData() override;
    void CreateData() override;
    void ReadData(TKestrelDataObjectReader& AReader) override;
    void WriteData(TKestrelDataObjectWriter& AWriter) const override;
    void Assign(const TKestrelObject* AnObject) override;

    // The school's caption, or the server's when the school chose none.
    const QString& Customname() const { return FCustomname.isEmpty() ? FDisplayname : FCustomname; }
    void SetCustomname(const QString& Value) { FCustomname = Value; }
    // The school's caption alone, empty when none.
    const QString& StoredCustomname() const { return FCustomname; }

private:
    QString FCustomname;
};

class TColumns : public TMyAlbatrosList<TColumn> {
    KESTREL_CLASS(TColumns, TKestrelDataList)

public:
    using TMyAlbatrosList::TMyAlbatrosList;

    TColumn* AddColumn(const QString& Fieldname, const QString& Displayname, bool Editable, bool Visible,
                       bool GridColumn, TColumnCustomization Customization);
    // The first row whose Fieldname matches the request by the wildcard matcher, case ignored. The
    // matcher also accepts a row whose name is a prefix of the request or the reverse: "VornoteID"
    // finds the row "Vornote", which the subjects grid relies on.
    TColumn* Find(const QString& Fieldname) const;
    bool IsEditable(const QString& Fieldname) const;
    bool IsVisible(const QString& Fieldname) const;
    // New non-owning lists of the rows with GridColumn true, respectively false, in list order.
    TKestrelOwned<TColumns> GridItems() const { return ItemsWhere(true); }
    TKestrelOwned<TColumns> NonGridItems() const { return ItemsWhere(false); }

private:
    TKestrelOwned<TColumns> ItemsWhere(bool GridColumn) const;
};
