#pragma once

#include "KestrelClasses.h"
#include "KestrelIO.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

// The object form of persistent objects. A reference is an object token (LongInt, 0 for none);
// the first time an object appears in one write its token is followed by its class name and its
// stored state, later appearances are the bare token, so shared objects and cycles come back as
// they were.

// Writes objects to a value writer it does not own; lives for one write.
class TKestrelObjectWriter {
public:
    explicit TKestrelObjectWriter(TKestrelWriter& AWriter) : FWriter(AWriter) {}
    TKestrelObjectWriter(const TKestrelObjectWriter&) = delete;
    TKestrelObjectWriter& operator=(const TKestrelObjectWriter&) = delete;

    TKestrelWriter& Writer() const { return FWriter; }

    void WriteObject(TKestrelPersistent* AnObject);
    // The stored state alone; no object raises EKestrelPersistentError.
    void WriteObjectProperties(TKestrelPersistent* AnObject);
    // The default stored state: every published property by kind.
    void WritePublishedProperties(TKestrelPersistent& AnObject);

    void WriteBinary(TKestrelMemoryStream& AStream) { FWriter.WriteBinary(AStream); }
    // LongInt size, then the bytes.
    void WriteBinary(QByteArrayView Buffer);
    void WriteGraphic(const TKestrelGraphic* AGraphic) { FWriter.WriteGraphic(AGraphic); }

    void WriteBoolean(bool Value) { FWriter.WriteBoolean(Value); }
    void WriteChar(char16_t Value) { FWriter.WriteChar(Value); }
    void WriteByte(uint8_t Value) { FWriter.WriteByte(Value); }
    void WriteShortInt(int8_t Value) { FWriter.WriteShortInt(Value); }
    void WriteWord(uint16_t Value) { FWriter.WriteWord(Value); }
    void WriteSmallInt(int16_t Value) { FWriter.WriteSmallInt(Value); }
    void WriteLongWord(uint32_t Value) { FWriter.WriteLongWord(Value); }
    void WriteLongInt(int32_t Value) { FWriter.WriteLongInt(Value); }
    void WriteInt64(int64_t Value) { FWriter.WriteInt64(Value); }
    void WriteSingle(float Value) { FWriter.WriteSingle(Value); }
    void WriteDouble(double Value) { FWriter.WriteDouble(Value); }
    void WriteExtended(const TKestrelExtended& Value) { FWriter.WriteExtended(Value); }
    void WriteComp(TKestrelComp Value) { FWriter.WriteComp(Value); }
    void WriteCurrency(TKestrelCurrency Value) { FWriter.WriteCurrency(Value); }
    void WriteDateTime(double Value) { FWriter.WriteDateTime(Value); }
    void WriteGuid(const TKestrelGuid& Value) { FWriter.WriteGuid(Value); }
    void WriteString(QStringView Value) { FWriter.WriteString(Value); }
    void WriteAnsiString(QStringView Value) { FWriter.WriteAnsiString(Value); }
    void WriteUtf8String(QStringView Value) { FWriter.WriteUtf8String(Value); }
    void WriteStrings(const QStringList& Value) { FWriter.WriteStrings(Value); }
    void WriteColor(TKestrelColor Value) { FWriter.WriteColor(Value); }
    void WriteBrush(const TKestrelBrush& Value) { FWriter.WriteBrush(Value); }
    void WritePen(const TKestrelPen& Value) { FWriter.WritePen(Value); }
    void WriteFont(const TKestrelFont& Value) { FWriter.WriteFont(Value); }

private:
    // Tokens are numbered from 1 in the order of first appearance: unique within the write, which
    // an address cut to 32 bits would not be.
    std::unordered_map<const TKestrelObject*, int32_t> FObjectTokens;
    TKestrelWriter& FWriter;
};

// Reads objects from a value reader it does not own; lives for one read. Objects are made by
// class name through the class registry.
//
// Hostile data: an object may be owned by one owner only (an owning collection or map, or the
// caller of the outermost ReadObject); a second claim raises EKestrelReaderError, so a crafted
// stream cannot make one object owned twice. When reading an object fails, the object is freed
// unless an owner has already taken it; nesting is bounded.
class TKestrelObjectReader {
public:
    static constexpr int MaxNesting = 256;

    explicit TKestrelObjectReader(TKestrelReader& AReader) : FReader(AReader) {}
    TKestrelObjectReader(const TKestrelObjectReader&) = delete;
    TKestrelObjectReader& operator=(const TKestrelObjectReader&) = delete;

    TKestrelReader& Reader() const { return FReader; }

    TKestrelPersistent* ReadObject();
    // IsNew: made by this call rather than met before in this read.
    TKestrelPersistent* ReadObject(bool& IsNew);
    // Into the object; with none, a new instance of ObjectClass is made first and returned.
    TKestrelPersistent* ReadObjectProperties(TKestrelPersistent* AnObject,
                                             TKestrelClass ObjectClass = nullptr);
    // The default stored state: every published property by kind.
    void ReadPublishedProperties(TKestrelPersistent& AnObject);
    // An owner takes the object (none: nothing); an object already taken raises EKestrelReaderError.
    void TakeOwnership(const TKestrelObject* AnObject);
    // The bytes still to come, or -1 when the source cannot tell.
    qint64 BytesLeft() { return FReader.BytesLeft(); }

    // Owned by the caller. Missing bytes raise EKestrelPersistentError.
    std::unique_ptr<TKestrelMemoryStream> ReadBinary();
    // Replaces Buffer with the stored bytes; returns their count.
    int32_t ReadBinary(QByteArray& Buffer);
    std::optional<TKestrelGraphic> ReadGraphic(const QString& GraphicClass) {
        return FReader.ReadGraphic(GraphicClass);
    }

    bool ReadBoolean() { return FReader.ReadBoolean(); }
    char16_t ReadChar() { return FReader.ReadChar(); }
    uint8_t ReadByte() { return FReader.ReadByte(); }
    int8_t ReadShortInt() { return FReader.ReadShortInt(); }
    uint16_t ReadWord() { return FReader.ReadWord(); }
    int16_t ReadSmallInt() { return FReader.ReadSmallInt(); }
    uint32_t ReadLongWord() { return FReader.ReadLongWord(); }
    int32_t ReadLongInt() { return FReader.ReadLongInt(); }
    int64_t ReadInt64() { return FReader.ReadInt64(); }
    float ReadSingle() { return FReader.ReadSingle(); }
    double ReadDouble() { return FReader.ReadDouble(); }
    TKestrelExtended ReadExtended() { return FReader.ReadExtended(); }
    TKestrelComp ReadComp() { return FReader.ReadComp(); }
    TKestrelCurrency ReadCurrency() { return FReader.ReadCurrency(); }
    double ReadDateTime() { return FReader.ReadDateTime(); }
    TKestrelGuid ReadGuid() { return FReader.ReadGuid(); }
    QString ReadString() { return FReader.ReadString(); }
    QString ReadAnsiString() { return FReader.ReadAnsiString(); }
    QString ReadUtf8String() { return FReader.ReadUtf8String(); }
    void ReadStrings(QStringList& Value) { FReader.ReadStrings(Value); }
    TKestrelColor ReadColor() { return FReader.ReadColor(); }
    TKestrelBrush ReadBrush() { return FReader.ReadBrush(); }
    TKestrelPen ReadPen() { return FReader.ReadPen(); }
    TKestrelFont ReadFont() { return FReader.ReadFont(); }

private:
    TKestrelPersistent* CreateObject(const QString& AClassName) const;
    void ReadNewObject(TKestrelPersistent& AnObject, bool Outermost);
    // Frees an object made by this read unless an owner has taken it.
    void Discard(TKestrelPersistent* AnObject, bool IsNew);

    std::unordered_map<int32_t, TKestrelPersistent*> FObjectMap;
    std::unordered_set<const TKestrelObject*> FOwned;
    int FNesting = 0;
    TKestrelReader& FReader;
};
