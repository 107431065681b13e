/*
 * Saves graphs of persistent objects to a value writer and builds them again from a value reader.
 * The writer gives an object a token on first sight and sends its class name and properties once;
 * after that the token stands for it. The reader follows the same sequence, so the two sides must
 * change together. While reading, tables shared by the nested reads record which object a token
 * names, what was made, what has an owner and what is unfinished, and a failed read uses them to
 * decide what to free.
 */
#include "KestrelPersistence.h"

#include "KestrelClassReg.h"
#include "KestrelConsts.h"
#include "KestrelRtti.h"

#include <cmath>

namespace {

[[noreturn]] void RaisePersistentError(const TKestrelResString& Text) {
    throw EKestrelPersistentError(LoadResString(Text));
}

[[noreturn]] void RaiseRefused(const TKestrelPropInfo& P) {
    throw EKestrelPersistentError(FormatResString(KestrelConsts::SPersistentPropertyError, {P.Name}));
}

// The object of an object property whose class is persistent; any other class is refused.
TKestrelPersistent* PersistentValue(const TKestrelInstanceRTTI& Rtti, int Index) {
    // The declared class is tested before the fetch, because the static_cast holds only for
    // descendants of TKestrelPersistent. A null object passes, so callers handle null themselves.
    const TKestrelPropInfo& P = Rtti.ClassRTTI().Property(Index);
    if (!P.ClassType || !P.ClassType->InheritsFrom(TKestrelPersistent::StaticClassInfo())) {
        RaiseRefused(P);
    }
    return static_cast<TKestrelPersistent*>(Rtti.GetObjectProperty(Index));
}

int64_t RoundToInt64(long double Value) {
    return static_cast<int64_t>(std::llround(Value));
}

// OrdType alone fixes the stored width, and the cast keeps the low bits: -1 as otUByte is written
// as 255. ReadInteger must pick the same width, or what follows is read from the wrong place.
void WriteInteger(TKestrelWriter& Writer, TKestrelOrdType OrdType, int64_t Value) {
    switch (OrdType) {
        case TKestrelOrdType::otSByte:
            Writer.WriteShortInt(static_cast<int8_t>(Value));
            break;
        case TKestrelOrdType::otUByte:
            Writer.WriteByte(static_cast<uint8_t>(Value));
            break;
        case TKestrelOrdType::otSWord:
            Writer.WriteSmallInt(static_cast<int16_t>(Value));
            break;
        case TKestrelOrdType::otUWord:
            Writer.WriteWord(static_cast<uint16_t>(Value));
            break;
        case TKestrelOrdType::otSLong:
            Writer.WriteLongInt(static_cast<int32_t>(Value));
            break;
        case TKestrelOrdType::otULong:
            Writer.WriteLongWord(static_cast<uint32_t>(Value));
            break;
    }
}

int64_t ReadInteger(TKestrelReader& Reader, TKestrelOrdType OrdType) {
    switch (OrdType) {
        case TKestrelOrdType::otSByte:
            return Reader.ReadShortInt();
        case TKestrelOrdType::otUByte:
            return Reader.ReadByte();
        case TKestrelOrdType::otSWord:
            return Reader.ReadSmallInt();
        case TKestrelOrdType::otUWord:
            return Reader.ReadWord();
        case TKestrelOrdType::otSLong:
            return Reader.ReadLongInt();
        case TKestrelOrdType::otULong:
            return Reader.ReadLongWord();
    }
    return 0;
}

// Comp as its integer, Currency as the amount times 10000, both rounded.
void WriteFloat(TKestrelWriter& Writer, TKestrelFloatType FloatType, long double Value) {
    switch (FloatType) {
        case TKestrelFloatType::ftSingle:
            Writer.WriteSingle(static_cast<float>(Value));
            break;
        case TKestrelFloatType::ftDouble:
            Writer.WriteDouble(static_cast<double>(Value));
            break;
        case TKestrelFloatType::ftExtended:
            Writer.WriteExtended(TKestrelExtended::FromNative(Value));
            break;
        case TKestrelFloatType::ftComp:
            Writer.WriteComp(RoundToInt64(Value));
            break;
        case TKestrelFloatType::ftCurr:
            // 12.34567 becomes 123456.7 and is stored as 123457, so ReadFloat returns 12.3457 and
            // digits past the fourth decimal are lost.
            Writer.WriteCurrency({RoundToInt64(Value * 10000)});
            break;
    }
}

long double ReadFloat(TKestrelReader& Reader, TKestrelFloatType FloatType) {
    switch (FloatType) {
        case TKestrelFloatType::ftSingle:
            return Reader.ReadSingle();
        case TKestrelFloatType::ftDouble:
            return Reader.ReadDouble();
        case TKestrelFloatType::ftExtended:
            return Reader.ReadExtended().ToNative();
        case TKestrelFloatType::ftComp:
            return static_cast<long double>(Reader.ReadComp());
        case TKestrelFloatType::ftCurr:
            return static_cast<long double>(Reader.ReadCurrency().Value) / 10000;
    }
    return 0;
}

// Keeps the nesting count of one read level.
class TNestingGuard {
public:
    TNestingGuard(int& ANesting, int Max) : FNesting(ANesting) {
        // With Max at 256, levels 1 to 256 pass and the 257th is refused. The throw comes before
        // the increment, and a constructor that throws runs no destructor, so the count stays
        // right.
        if (FNesting >= Max) {
            RaisePersistentError(KestrelConsts::SObjectNestingTooDeep);
        }
        ++FNesting;
    }
    ~TNestingGuard() { --FNesting; }
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;

private:
    int& FNesting;
};

}  // namespace

// ---- TKestrelObjectWriter

void TKestrelObjectWriter::WriteObject(TKestrelPersistent* AnObject) {
    if (!AnObject) {
        FWriter.WriteLongInt(0);
        return;
    }
    const auto [Entry, IsNew] =
        FObjectTokens.try_emplace(AnObject, static_cast<int32_t>(FObjectTokens.size() + 1));
    // The token was taken from the size before insertion, so numbering starts at 1 and 0 stays
    // free for null. The entry exists before the contents are written, which ends cycles: if A
    // holds B and B holds A, the output is 1, A's class, 2, B's class, 1. Entry must not be used
    // after the nested call, since a rehash there invalidates iterators.
    FWriter.WriteLongInt(Entry->second);
    if (IsNew) {
        FWriter.WriteString(AnObject->ClassName());
        AnObject->WriteProperties(*this);
    }
}

// Writes neither token nor class name, so the reader must already have the object or know its
// class.
void TKestrelObjectWriter::WriteObjectProperties(TKestrelPersistent* AnObject) {
    if (!AnObject) {
        RaisePersistentError(KestrelConsts::SObjectInstanceNil);
    }
    AnObject->WriteProperties(*this);
}

void TKestrelObjectWriter::WriteRootProperties(TKestrelPersistent& AnObject) {
    // Registers the token without writing it; ReadRootProperties makes the same entry on its side.
    // On a fresh writer this is token 1, so a child pointing back at the root writes just 1.
    FObjectTokens.try_emplace(&AnObject, static_cast<int32_t>(FObjectTokens.size() + 1));
    AnObject.WriteProperties(*this);
}

void TKestrelObjectWriter::WriteBinary(QByteArrayView Buffer) {
    TKestrelMemoryStream Stream(Buffer.toByteArray());
    FWriter.WriteBinary(Stream);
}

// Values go out in index order with no names or count between them, so reader and writer must see
// the same property list in the same order.
void TKestrelObjectWriter::WritePublishedProperties(TKestrelPersistent& AnObject) {
    TKestrelInstanceRTTI Rtti(&AnObject);
    for (int I = 0; I < Rtti.ClassRTTI().PropCount(); ++I) {
        WriteProperty(Rtti, I);
    }
}

void TKestrelObjectWriter::WriteProperty(TKestrelInstanceRTTI& Rtti, int Index) {
    const TKestrelPropInfo& P = Rtti.ClassRTTI().Property(Index);
    switch (P.Kind) {
        case TKestrelTypeKind::tkInteger:
            WriteInteger(FWriter, P.OrdType, Rtti.GetOrdProperty(Index));
            break;
        case TKestrelTypeKind::tkChar:
        case TKestrelTypeKind::tkWChar:
            FWriter.WriteChar(static_cast<char16_t>(Rtti.GetOrdProperty(Index)));
            break;
        case TKestrelTypeKind::tkEnumeration:
            FWriter.WriteString(Rtti.GetEnumProperty(Index));
            break;
        case TKestrelTypeKind::tkFloat:
            WriteFloat(FWriter, P.FloatType, Rtti.GetFloatProperty(Index));
            break;
        case TKestrelTypeKind::tkSet:
            FWriter.WriteString(Rtti.GetSetProperty(Index, false));
            break;
        case TKestrelTypeKind::tkClass: {
            // Written whole when the property is writable, else the contents of its object.
            TKestrelPersistent* const Value = PersistentValue(Rtti, Index);
            // The choice depends on the setter because ReadObjectProperty can replace an object
            // only through one. Without a setter a null object raises, as there are no contents to
            // write.
            P.Setter ? WriteObject(Value) : WriteObjectProperties(Value);
            break;
        }
        case TKestrelTypeKind::tkWString:
        case TKestrelTypeKind::tkUString:
            FWriter.WriteString(Rtti.GetStringProperty(Index));
            break;
        case TKestrelTypeKind::tkInt64:
            FWriter.WriteInt64(Rtti.GetInt64Property(Index));
            break;
        default:
            RaiseRefused(P);
    }
}

// ---- TKestrelObjectReader

TKestrelPersistent* TKestrelObjectReader::ReadObject() {
    // Takes the stream apart in the order WriteObject built it. For 1, class, 2, class, 1 the last
    // 1 is found in FObjectMap and yields the first object again, which may still be unfinished.
    const int32_t Token = FReader.ReadLongInt();
    if (Token == 0) {
        return nullptr;
    }
    if (const auto Found = FObjectMap.find(Token); Found != FObjectMap.end()) {
        return Found->second;
    }
    const QString ClassName = FReader.ReadString();
    if (ClassName.isEmpty()) {
        RaisePersistentError(KestrelConsts::SNoClassName);
    }
    TKestrelPersistent* const Object = CreateObject(ClassName);
    FCreated.push_back(Object);
    // Recorded before its contents are read, so that references back to it resolve.
    FObjectMap.emplace(Token, Object);
    ReadOneLevel(Object, [&] { Object->ReadProperties(*this); });
    return Object;
}

template <class TBody>
void TKestrelObjectReader::ReadOneLevel(TKestrelPersistent* Made, TBody Body) {
    const bool Outermost = FNesting == 0;
    // Made is already the last entry of FCreated, so the mark must point at it: with three objects
    // made and Made the third, Mark is 2, and a failure removes Made and whatever came after it.
    const size_t Mark = FCreated.size() - (Made ? 1 : 0);
    if (Outermost && Made) {
        FOwned.insert(Made);  // the caller's, which no owner inside may take
    }
    if (Made) {
        FInProgress.insert(Made);
    }
    try {
        // Stands inside the try, so that a refusal for depth goes through the same cleanup as a
        // failed read.
        const TNestingGuard Nesting(FNesting, MaxNesting);
        Body();
        // From here on an owner may take Made. For a null Made the erase does nothing, as null is
        // never inserted.
        FInProgress.erase(Made);
    } catch (...) {
        FInProgress.erase(Made);
        // Every object made since the outermost unfinished object began lies inside it, and none
        // of them can be named by an object that outlives the failure: those no owner took go.
        // Finished objects made before it may be named by the caller's object and stay.
        if (Made && FInProgress.empty()) {
            if (Outermost) {
                // The caller gets no object now, so its claim is dropped; otherwise FreeUnowned
                // would skip Made and leak it.
                FOwned.erase(Made);
            }
            FreeUnowned(Mark);
        }
        throw;
    }
}

void TKestrelObjectReader::FreeUnowned(size_t Mark) {
    // Owned objects go with their owners; the rest were handed to no one. Newest first, so that
    // the map never names a freed object while others are still being freed.
    while (FCreated.size() > Mark) {
        TKestrelPersistent* const Object = FCreated.back();
        FCreated.pop_back();
        std::erase_if(FObjectMap, [Object](const auto& Entry) { return Entry.second == Object; });
        if (!FOwned.contains(Object)) {
            TKestrelObjectDeleter{}(Object);
        }
    }
}

TKestrelPersistent* TKestrelObjectReader::CreateObject(const QString& AClassName) const {
    const TKestrelClass Class = ClassRegistry().GetClass(AClassName);
    TKestrelObject* const Object = Class && Class->Create ? Class->Create() : nullptr;
    if (!Object) {
        throw EKestrelPersistentError(FormatResString(KestrelConsts::SClassNotRegistered, {AClassName}));
    }
    // The registry takes persistent classes only.
    return static_cast<TKestrelPersistent*>(Object);
}

void TKestrelObjectReader::TakeOwnership(const TKestrelObject* AnObject) {
    // The in-progress test comes first, so a claim refused by it adds nothing to FOwned. If object
    // 2, read inside object 1, claims token 1, it is refused here; a second owner of a finished
    // object fails on the insert.
    if (AnObject && (FInProgress.contains(AnObject) || !FOwned.insert(AnObject).second)) {
        RaiseReaderError();
    }
}

void TKestrelObjectReader::ReleaseOwnership(const TKestrelObject* AnObject) {
    FOwned.erase(AnObject);
}

void TKestrelObjectReader::ReadRootProperties(TKestrelPersistent& AnObject) {
    // Takes the next token number just as the writer did, 1 on a fresh reader. This must happen
    // before the properties are read, or references to the root would not resolve.
    FObjectMap.try_emplace(static_cast<int32_t>(FObjectMap.size() + 1), &AnObject);
    FOwned.insert(&AnObject);
    ReadObjectProperties(&AnObject);
}

TKestrelPersistent* TKestrelObjectReader::ReadObjectProperties(TKestrelPersistent* AnObject,
                                                               TKestrelClass ObjectClass) {
    if (!AnObject) {
        if (!ObjectClass || !ObjectClass->InheritsFrom(TKestrelPersistent::StaticClassInfo()) ||
            !ObjectClass->Create) {
            RaisePersistentError(KestrelConsts::SObjectInstanceNil);
        }
        // Made has no token and is in neither FCreated nor FOwned, so this holder alone frees it
        // when reading throws; release hands it to the caller after success.
        TKestrelOwned<TKestrelPersistent> Made(static_cast<TKestrelPersistent*>(ObjectClass->Create()));
        ReadOneLevel(nullptr, [&] { Made->ReadProperties(*this); });
        return Made.release();
    }
    // Null means that a failure at this level frees nothing by itself: AnObject was not made here
    // and may already name finished objects.
    ReadOneLevel(nullptr, [&] { AnObject->ReadProperties(*this); });
    return AnObject;
}

std::unique_ptr<TKestrelMemoryStream> TKestrelObjectReader::ReadBinary() {
    try {
        return FReader.ReadBinary();
    } catch (const EKestrelReaderError&) {
        RaisePersistentError(KestrelConsts::SReadError);
    }
}

int32_t TKestrelObjectReader::ReadBinary(QByteArray& Buffer) {
    // Emptied first, so a failed read leaves no old bytes behind.
    Buffer.clear();
    Buffer = ReadBinary()->Extract();
    return static_cast<int32_t>(Buffer.size());
}

// A value is set as soon as it is read, so a failure partway leaves the earlier properties
// assigned.
void TKestrelObjectReader::ReadPublishedProperties(TKestrelPersistent& AnObject) {
    TKestrelInstanceRTTI Rtti(&AnObject);
    for (int I = 0; I < Rtti.ClassRTTI().PropCount(); ++I) {
        ReadProperty(Rtti, I);
    }
}

// A case must consume exactly what the same case of WriteProperty wrote, or the values after it
// are misread.
void TKestrelObjectReader::ReadProperty(TKestrelInstanceRTTI& Rtti, int Index) {
    const TKestrelPropInfo& P = Rtti.ClassRTTI().Property(Index);
    switch (P.Kind) {
        case TKestrelTypeKind::tkInteger:
            Rtti.SetOrdProperty(Index, ReadInteger(FReader, P.OrdType));
            break;
        case TKestrelTypeKind::tkChar:
        case TKestrelTypeKind::tkWChar:
            Rtti.SetOrdProperty(Index, FReader.ReadChar());
            break;
        case TKestrelTypeKind::tkEnumeration:
            Rtti.SetEnumProperty(Index, FReader.ReadString());
            break;
        case TKestrelTypeKind::tkFloat:
            Rtti.SetFloatProperty(Index, ReadFloat(FReader, P.FloatType));
            break;
        case TKestrelTypeKind::tkSet:
            Rtti.SetSetProperty(Index, FReader.ReadString());
            break;
        case TKestrelTypeKind::tkClass:
            ReadObjectProperty(Rtti, Index);
            break;
        case TKestrelTypeKind::tkWString:
        case TKestrelTypeKind::tkUString:
            Rtti.SetStringProperty(Index, FReader.ReadString());
            break;
        case TKestrelTypeKind::tkInt64:
            Rtti.SetInt64Property(Index, FReader.ReadInt64());
            break;
        default:
            RaiseRefused(P);
    }
}

void TKestrelObjectReader::ReadObjectProperty(TKestrelInstanceRTTI& Rtti, int Index) {
    const TKestrelPropInfo& P = Rtti.ClassRTTI().Property(Index);
    TKestrelPersistent* const Current = PersistentValue(Rtti, Index);
    if (Current && !P.Setter) {
        ReadObjectProperties(Current);
        return;
    }
    TKestrelPersistent* const Value = ReadObject();
    // Claimed before the property is set, so a refused claim leaves the property and its old
    // object untouched.
    if (P.OwnsObject) {
        TakeOwnership(Value);
    }
    try {
        // The old object goes only once the new one is in place.
        Rtti.SetObjectProperty(Index, Value, P.OwnsObject && Current);
    } catch (...) {
        // The property did not keep Value, so it has no owner again and the cleanup of an
        // enclosing read can free it.
        if (P.OwnsObject) {
            ReleaseOwnership(Value);
        }
        throw;
    }
}
