/*
 * Keeps the rows of the column layout and answers whether a field is visible or editable. Both
 * answers go through Find, so its loose matching and the order of the rows decide which row
 * counts. ItemsWhere puts the rows themselves, not copies, into a second list.
 */
#include "uColumns.h"

#include "KestrelStrUtils.h"

void TColumn::ClearData() {
    inherited::ClearData();
    FFieldname.clear();
    FDisplayname.clear();
    FCustomname.clear();
    FEditable = false;
    FVisible = false;
    // GridColumn is given by the server once; clearing leaves it.
    FCustomization = TColumnCustomization();
}

void TColumn::CreateData() {
    inherited::CreateData();
    ClearData();
}

void TColumn::ReadData(TKestrelDataObjectReader& AReader) {
    inherited::ReadData(AReader);
    FFieldname = AReader.ReadString("Fieldname", FFieldname);
    FDisplayname = AReader.ReadString("Displayname", FDisplayname);
    FCustomname = AReader.ReadString("Customname", FCustomname);
    // The flags travel as one byte, so their bit positions are part of the saved form.
    FCustomization = TColumnCustomization::FromBits(AReader.ReadByte("Customization", FCustomization.Bits()));
    FEditable = AReader.ReadBoolean("Editable", FEditable);
    FVisible = AReader.ReadBoolean("Visible", FVisible);
    FGridColumn = AReader.ReadBoolean("GridColumn", FGridColumn);
}

void TColumn::WriteData(TKestrelDataObjectWriter& AWriter) const {
    inherited::WriteData(AWriter);
    AWriter.WriteString("Fieldname", FFieldname);
    AWriter.WriteString("Displayname", FDisplayname);
    // Writes the stored field and not Customname(), which would return the Displayname for an
    // empty one and so save it as the school's own caption.
    AWriter.WriteString("Customname", FCustomname);
    AWriter.WriteByte("Customization", FCustomization.Bits());
    AWriter.WriteBoolean("Editable", FEditable);
    AWriter.WriteBoolean("Visible", FVisible);
    AWriter.WriteBoolean("GridColumn", FGridColumn);
}

void TColumn::Assign(const TKestrelObject* AnObject) {
    if (const auto* Source = dynamic_cast<const TColumn*>(AnObject)) {
        FFieldname = Source->FFieldname;
        FDisplayname = Source->FDisplayname;
        FCustomname = Source->FCustomname;
        FEditable = Source->FEditable;
        FVisible = Source->FVisible;
        // Copied even though ClearData leaves this field alone, so assigning does overwrite it.
        FGridColumn = Source->FGridColumn;
        FCustomization = Source->FCustomization;
        return;
    }
    inherited::Assign(AnObject);
}

// Takes no custom caption, so Customname() returns the Displayname until SetCustomname gives one.
TColumn* TColumns::AddColumn(const QString& Fieldname, const QString& Displayname, bool Editable,
                             bool Visible, bool GridColumn, TColumnCustomization Customization) {
    TColumn* Column = AddNew();
    Column->SetFieldname(Fieldname);
    Column->SetDisplayname(Displayname);
    Column->SetEditable(Editable);
    Column->SetVisible(Visible);
    Column->SetGridColumn(GridColumn);
    Column->SetCustomization(Customization);
    return Column;
}

TColumn* TColumns::Find(const QString& Fieldname) const {
    for (int Index = 0; Index < Count(); ++Index) {
        // The first match wins, even over an exact one further down: with Vornote ahead of
        // VornoteID, a request for VornoteID gets Vornote.
        if (MatchesWildcard(Item(Index)->Fieldname(), Fieldname, true)) {
            return Item(Index);
        }
    }
    return nullptr;
}

bool TColumns::IsEditable(const QString& Fieldname) const {
    const TColumn* Column = Find(Fieldname);
    // A field without a row counts as not editable, and IsVisible treats it likewise as hidden.
    return Column != nullptr && Column->Editable();
}

bool TColumns::IsVisible(const QString& Fieldname) const {
    const TColumn* Column = Find(Fieldname);
    return Column != nullptr && Column->Visible();
}

TKestrelOwned<TColumns> TColumns::ItemsWhere(bool GridColumn) const {
    // False makes the result non-owning. The items remain this list's, so a change to one shows in
    // both, and the result must not be used once they are deleted here.
    TKestrelOwned<TColumns> Result = KestrelMakeOwned<TColumns>(false);
    for (int Index = 0; Index < Count(); ++Index) {
        if (Item(Index)->GridColumn() == GridColumn) {
            Result->Add(Item(Index));
        }
    }
    return Result;
}
