#pragma once

#include "KestrelClasses.h"
#include "KestrelIO.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TKestrelInstanceRTTI;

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
    // The stored state of the object a save starts from. References back to it inside are its
    // token, as for any object met before, rather than a second copy of it.
    void WriteRootProperties(TKestrelPersistent& AnObject);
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
    void WriteProperty(TKestrelInstanceRTTI& Rtti, int Index);

    // Tokens are numbered from 1 in the order of first appearance: unique within the write, which
    // an address cut to 32 bits would not be. A root is always token 1.
    std::unordered_map<const TKestrelObject*, int32_t> FObjectTokens;
    TKestrelWriter& FWriter;
};

// Reads objects from a value reader it does not own; lives for one read. Objects are made by
// class name through the class registry.
//
// Hostile data: an object may be taken by one owner only (an owning collection, map or object
// property, or the caller of the outermost ReadObject), and never while it is still being read
// (which would make it own itself); such a claim raises EKestrelReaderError, so a crafted stream
// cannot make an object owned twice or in a cycle. When a read fails, the unfinished
// objects and what was made inside them are freed unless an owner took them, so nothing is freed
// twice and no surviving object names a freed one; the nesting of objects is bounded.
class TKestrelObjectReader {
public:
    static constexpr int MaxNesting = 256;

    explicit TKestrelObjectReader(TKestrelReader& AReader) : FReader(AReader) {}
    TKestrelObjectReader(const TKestrelObjectReader&) = delete;
    TKestrelObjectReader& operator=(const TKestrelObjectReader&) = delete;

    TKestrelReader& Reader() const { return FReader; }

    TKestrelPersistent* ReadObject();
    // Into the object; with none, a new instance of ObjectClass is made first and returned.
    TKestrelPersistent* ReadObjectProperties(TKestrelPersistent* AnObject,
                                             TKestrelClass ObjectClass = nullptr);
    // The counterpart of WriteRootProperties: the caller's object, which no owner inside may take.
    void ReadRootProperties(TKestrelPersistent& AnObject);
    // The default stored state: every published property by kind.
    void ReadPublishedProperties(TKestrelPersistent& AnObject);
    // An owner takes the object (none: nothing); an object already taken raises EKestrelReaderError.
    void TakeOwnership(const TKestrelObject* AnObject);
    // For an owner that did not keep what it took.
    void ReleaseOwnership(const TKestrelObject* AnObject);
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
    void ReadProperty(TKestrelInstanceRTTI& Rtti, int Index);
    void ReadObjectProperty(TKestrelInstanceRTTI& Rtti, int Index);
    TKestrelPersistent* CreateObject(const QString& AClassName) const;
    // Runs one nesting level (Made: the object it reads, if this read made it). When it fails and
    // no made object encloses it, what it made that no owner took is freed.
    template <class TBody>
    void ReadOneLevel(TKestrelPersistent* Made, TBody Body);
    void FreeUnowned(size_t Mark);

    std::unordered_map<int32_t, TKestrelPersistent*> FObjectMap;
    std::vector<TKestrelPersistent*> FCreated;
    std::unordered_set<const TKestrelObject*> FOwned;
    std::unordered_set<const TKestrelObject*> FInProgress;
    int FNesting = 0;
    TKestrelReader& FReader;
};
