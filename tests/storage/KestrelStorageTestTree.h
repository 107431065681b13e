/*
 * Builds a node tree that carries a value of each plain kind through a save and a load, so that
 * the result can be compared field by field. The storage writes two node lists and a root; a node
 * writes its name, its target as a reference, its child as an embedded object and its value group.
 * Each class creates its parts in CreateData before clearing them, and frees what it owns in
 * DestroyData. LiveNodes rises and falls with these two hooks, and SameNode compares the original
 * with what was read.
 */
#pragma once

// A test tree with every value kind: nodes with an embedded value group, an owned child and a
// reference, under a storage that stores a referencing list before the owning list of the same
// nodes, so that reading meets references before their targets.

#include "KestrelDataStorage.h"
#include "KestrelDateTime.h"
#include "KestrelExtended.h"
#include "KestrelGraphics.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace KestrelStorageTest {

// Every plain value kind of the protocol.
struct TValues {
    // The initial values matter: TValues() is the cleared state of a group, and the comparison
    // below reads all fields.
    bool FBoolean = false;
    uint8_t FByte = 0;
    char16_t FChar = 0;
    TKestrelComp FComp = 0;
    TKestrelCurrency FCurrency;
    double FDateTime = 0;
    double FDate = 0;
    double FDouble = 0;
    TKestrelExtended FExtended;
    TKestrelGuid FGuid;
    int64_t FInt64 = 0;
    int32_t FLongInt = 0;
    uint32_t FLongWord = 0;
    TKestrelShortCut FShortCut;
    int8_t FShortInt = 0;
    float FSingle = 0;
    int16_t FSmallInt = 0;
    QString FString;
    QStringList FStringList;
    double FTime = 0;
    TKestrelTimeSpan FTimeSpan;
    uint16_t FWord = 0;
    TKestrelBrush FBrush;
    TKestrelColor FColor;
    TKestrelFont FFont;
    std::optional<TKestrelGraphic> FGraphic;
    TKestrelPen FPen;

    // Compares member by member and exactly, floating point included, so a value that loses a
    // digit on its way through a file counts as different.
    friend bool operator==(const TValues&, const TValues&) = default;

    // Distinct, non-default values in every field.
    static TValues Filled(int Seed) {
        // Seeds from 0 to 28 keep the narrow fields in range. FShortInt is the tightest: -100 - 28
        // is -128, its lowest value. Some fields, such as FBoolean, FColor and FGraphic, are the
        // same for all seeds.
        TValues V;
        V.FBoolean = true;
        V.FByte = static_cast<uint8_t>(200 + Seed);
        V.FChar = static_cast<char16_t>(0x00E4 + Seed);
        V.FComp = -1234567890123LL * (Seed + 1);
        V.FCurrency.Value = 12345678 + Seed;
        // Has a whole part and a fraction, while FDate below is whole and FTime is a pure
        // fraction, so the three kinds cannot be mixed up unnoticed.
        V.FDateTime = 44561.75 + Seed;
        V.FDate = 44562 + Seed;
        // Has no exact binary form, so text with too few digits would read back as another number.
        // FSingle does the same for float.
        V.FDouble = -0.1 * (Seed + 1);
        V.FExtended = TKestrelExtended::FromDouble(2.5 + Seed);
        // New on each call: two results of Filled with the same seed are not equal, so compare
        // with the stored values and not with a second call.
        V.FGuid = TKestrelGuid::NewGuid();
        // For seed 0 this is the lowest value, whose magnitude does not fit into int64_t, so code
        // that negates before writing would overflow.
        V.FInt64 = INT64_MIN + Seed;
        V.FLongInt = -2000000000 + Seed;
        // Above 2147483647, so a detour through a signed 32-bit number would change it.
        V.FLongWord = 4000000000u + static_cast<uint32_t>(Seed);
        V.FShortCut = TKestrelShortCut(static_cast<uint8_t>(0x41 + Seed), {TKestrelShiftKey::skCtrl});
        V.FShortInt = static_cast<int8_t>(-100 - Seed);
        V.FSingle = 0.1f * static_cast<float>(Seed + 1);
        V.FSmallInt = static_cast<int16_t>(-30000 + Seed);
        // The last character lies outside the basic plane and takes two UTF-16 units.
        V.FString = QStringLiteral("Zeugnis \u00FC %1 \U0001F600").arg(Seed);
        // The empty entry in the middle must survive, or the list would come back shorter.
        V.FStringList = {QStringLiteral("eins"), QString(), QStringLiteral("drei %1").arg(Seed)};
        V.FTime = 0.5 + Seed / 100.0;
        V.FTimeSpan = TKestrelTimeSpan(86400000ULL * 3 + static_cast<uint64_t>(Seed));
        V.FWord = static_cast<uint16_t>(65000 + Seed);
        V.FBrush = TKestrelBrush{TKestrelColor{0x00112233 + Seed}, bsDiagCross};
        // The top bit is set, so the value is negative as int32_t: -16777201.
        V.FColor = TKestrelColor{static_cast<int32_t>(0xFF00000Fu)};
        V.FFont =
            TKestrelFont{QStringLiteral("Arial"), TKestrelColor{0x0000FF}, 11 + Seed, fsBold | fsStrikeOut};
        // The length is given because the third byte is zero; without it the array would end after
        // "BM".
        V.FGraphic = TKestrelGraphic(QStringLiteral("TBitmap"), QByteArray("BM\x00\x01\x02", 5));
        V.FPen = TKestrelPen{TKestrelColor{0x00ABCDEF}, pmXor, psDashDot, 3 + Seed};
        return V;
    }
};

// The value kinds in one embedded group.
class TValueGroup : public TKestrelDataProperty {
    KESTREL_CLASS(TValueGroup, TKestrelDataProperty)

public:
    using TKestrelDataProperty::TKestrelDataProperty;

    TValues V;

    void ClearData() override {
        inherited::ClearData();
        // Resets all fields at once, so a field added to TValues is cleared without a change here.
        V = TValues();
    }
    // A new kind needs a field in TValues, a value in Filled, and a line both here and in ReadData
    // under the same name.
    void WriteData(TKestrelDataObjectWriter& W) const override {
        inherited::WriteData(W);
        W.WriteBoolean("Boolean", V.FBoolean);
        W.WriteByte("Byte", V.FByte, 0);
        W.WriteChar("Char", V.FChar);
        W.WriteComp("Comp", V.FComp);
        W.WriteCurrency("Currency", V.FCurrency);
        W.WriteDateTime("DateTime", V.FDateTime);
        W.WriteDate("Date", V.FDate);
        W.WriteDouble("Double", V.FDouble);
        W.WriteExtended("Extended", V.FExtended);
        W.WriteGuid("Guid", V.FGuid);
        W.WriteInt64("Int64", V.FInt64);
        W.WriteLongInt("LongInt", V.FLongInt);
        W.WriteLongWord("LongWord", V.FLongWord);
        W.WriteShortCut("ShortCut", V.FShortCut);
        W.WriteShortInt("ShortInt", V.FShortInt);
        W.WriteSingle("Single", V.FSingle);
        W.WriteSmallInt("SmallInt", V.FSmallInt);
        W.WriteString("String", V.FString, QString());
        W.WriteStringList("StringList", V.FStringList);
        W.WriteTime("Time", V.FTime);
        W.WriteTimeSpan("TimeSpan", V.FTimeSpan);
        W.WriteWord("Word", V.FWord);
        W.WriteVCLBrush("Brush", V.FBrush);
        W.WriteVCLColor("Color", V.FColor);
        W.WriteVCLFont("Font", V.FFont);
        W.WriteVCLGraphic("Graphic", V.FGraphic);
        W.WriteVCLPen("Pen", V.FPen);
    }
    void ReadData(TKestrelDataObjectReader& R) override {
        inherited::ReadData(R);
        V.FBoolean = R.ReadBoolean("Boolean", V.FBoolean);
        V.FByte = R.ReadByte("Byte", V.FByte);
        V.FChar = R.ReadChar("Char", V.FChar);
        V.FComp = R.ReadComp("Comp", V.FComp);
        V.FCurrency = R.ReadCurrency("Currency", V.FCurrency);
        V.FDateTime = R.ReadDateTime("DateTime", V.FDateTime);
        V.FDate = R.ReadDate("Date", V.FDate);
        V.FDouble = R.ReadDouble("Double", V.FDouble);
        V.FExtended = R.ReadExtended("Extended", V.FExtended);
        V.FGuid = R.ReadGuid("Guid", V.FGuid);
        V.FInt64 = R.ReadInt64("Int64", V.FInt64);
        V.FLongInt = R.ReadLongInt("LongInt", V.FLongInt);
        V.FLongWord = R.ReadLongWord("LongWord", V.FLongWord);
        // Unlike its neighbours, this call is not handed the present value.
        V.FShortCut = R.ReadShortCut("ShortCut");
        V.FShortInt = R.ReadShortInt("ShortInt", V.FShortInt);
        V.FSingle = R.ReadSingle("Single", V.FSingle);
        V.FSmallInt = R.ReadSmallInt("SmallInt", V.FSmallInt);
        V.FString = R.ReadString("String", V.FString);
        // Fills the list in place instead of returning one.
        R.ReadStringList("StringList", V.FStringList);
        V.FTime = R.ReadTime("Time", V.FTime);
        V.FTimeSpan = R.ReadTimeSpan("TimeSpan", V.FTimeSpan);
        V.FWord = R.ReadWord("Word", V.FWord);
        V.FBrush = R.ReadVCLBrush("Brush", V.FBrush);
        V.FColor = R.ReadVCLColor("Color", V.FColor);
        V.FFont = R.ReadVCLFont("Font", V.FFont);
        // The class name given here is the one that Filled uses for its graphic.
        V.FGraphic = R.ReadVCLGraphic("Graphic", QStringLiteral("TBitmap"), V.FGraphic);
        V.FPen = R.ReadVCLPen("Pen", V.FPen);
    }
};

// Counts the nodes alive, to see that a load frees what it does not keep.
inline int& LiveNodes() {
    // Raised in TNode::CreateData and lowered in DestroyData, so it returns to its earlier value
    // once all nodes made since are destroyed.
    static int Count = 0;
    return Count;
}

// A node owns its child and its value group but not its target; this difference decides what
// DestroyData frees and how WriteData stores each pointer.
class TNode : public TKestrelDataObject {
    KESTREL_DATA_CLASS(TNode, TKestrelDataObject)

public:
    QString FName;
    TNode* FTarget = nullptr;  // a reference
    TNode* FChild = nullptr;   // owned, may be none
    TValueGroup* FValues = nullptr;

    void CreateData() override {
        ++LiveNodes();
        inherited::CreateData();
        // Must come before ClearData, which uses FValues without a check.
        FValues = KestrelCreate<TValueGroup>(this);
        ClearData();
    }
    void DestroyData() override {
        // May be null here, as a node need not have a child. FTarget is left alone, since another
        // owner frees it.
        KestrelFree(FChild);
        KestrelFree(FValues);
        --LiveNodes();
        inherited::DestroyData();
    }
    void ClearData() override {
        inherited::ClearData();
        FName.clear();
        FTarget = nullptr;
        // FChild is not touched in this method: a child set earlier stays until ReadData replaces
        // the pointer or DestroyData frees it.
        FValues->Clear();
    }
    void WriteData(TKestrelDataObjectWriter& W) const override {
        inherited::WriteData(W);
        W.WriteString("Name", FName);
        // Stores a reference to the target, whereas the child in the next line is written as an
        // object of its own.
        W.WriteDataObjectRef("Target", FTarget);
        W.WriteDataObject("Child", FChild);
        W.WriteDataProperty("Values", FValues);
    }
    void ReadData(TKestrelDataObjectReader& R) override {
        inherited::ReadData(R);
        FName = R.ReadString("Name", FName);
        FTarget = R.ReadDataObjectRef<TNode>("Target");
        // The present child goes in and the result is stored back, so a child can appear where
        // there was none.
        FChild = R.ReadDataObject("Child", FChild);
        R.ReadDataProperty("Values", FValues);
    }
};

class TNodes : public TKestrelDataList {
    KESTREL_CLASS(TNodes, TKestrelDataList)

public:
    using TKestrelDataList::TKestrelDataList;

    const TKestrelClassInfo& GetItemClass() const override { return TNode::StaticClassInfo(); }
    // The unchecked cast relies on the list holding TNode objects, as GetItemClass states.
    TNode* Item(int Index) const { return static_cast<TNode*>(GetItem(Index)); }
};

class TTreeStorage : public TKestrelDataStorage {
    KESTREL_CLASS(TTreeStorage, TKestrelDataStorage)

public:
    TNodes* FReferences = nullptr;
    TNodes* FNodes = nullptr;
    TNode* FRoot = nullptr;

    void CreateData() override {
        inherited::CreateData();
        // The flag false makes this list refer to nodes without owning them; FNodes, created next
        // with true, is the owner.
        FReferences = KestrelCreate<TNodes>(this, false);
        FNodes = KestrelCreate<TNodes>(this, true);
        FRoot = KestrelCreate<TNode>(this);
        ClearData();
    }
    void DestroyData() override {
        // Frees the parts in the reverse order of their creation, before the base class tears down
        // its own.
        KestrelFree(FRoot);
        KestrelFree(FNodes);
        KestrelFree(FReferences);
        inherited::DestroyData();
    }
    void ClearData() override {
        inherited::ClearData();
        // The referring list is emptied first, so it holds no pointers to nodes that FNodes gives
        // up next. FRoot is not cleared here.
        FReferences->Clear();
        FNodes->Clear();
    }
    void WriteData(TKestrelDataObjectWriter& W) const override {
        inherited::WriteData(W);
        W.WriteDataList("References", FReferences);
        W.WriteDataList("Nodes", FNodes);
        W.WriteDataObject("Root", FRoot);
    }
    void ReadData(TKestrelDataObjectReader& R) override {
        inherited::ReadData(R);
        R.ReadDataList("References", FReferences);
        R.ReadDataList("Nodes", FNodes);
        FRoot = R.ReadDataObject("Root", FRoot);
    }

    // The new node belongs to FNodes. Its target and child stay null, and it is not entered in
    // FReferences; a test that wants these sets them itself.
    TNode* AddNode(const QString& AName, int Seed) {
        auto* Node = static_cast<TNode*>(FNodes->Add(TNode::StaticDataClass()));
        Node->FName = AName;
        Node->FValues->V = TValues::Filled(Seed);
        return Node;
    }
};

inline void RegisterTreeClasses() {
    // Makes TNode known for TTreeStorage alone; call it before loading such a storage.
    DataClassRegistry().AddClass(TTreeStorage::StaticClassInfo(), TNode::StaticDataClass());
}

// Nodes equal in every stored field, references compared by ID.
inline bool SameNode(const TNode* A, const TNode* B) {
    if (!A || !B) {
        // Here at least one side is null, so the result is true just when both are, which also
        // ends the recursion over children.
        return A == B;
    }
    // A missing target counts as a default ID. Comparing IDs instead of following FTarget keeps
    // nodes that refer to each other from recursing without end.
    const auto IdOf = [](const TNode* N) { return N ? N->ID() : TKestrelGuid(); };
    return A->ID() == B->ID() && A->FName == B->FName && IdOf(A->FTarget) == IdOf(B->FTarget) &&
           A->FValues->V == B->FValues->V && SameNode(A->FChild, B->FChild);
}

}  // namespace KestrelStorageTest
