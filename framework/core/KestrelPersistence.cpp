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

bool HoldsPersistent(const TKestrelPropInfo& P) {
    return P.Kind == TKestrelTypeKind::tkClass && P.ClassType &&
           P.ClassType->InheritsFrom(TKestrelPersistent::StaticClassInfo());
}

TKestrelPersistent* AsPersistent(TKestrelObject* AnObject) {
    return static_cast<TKestrelPersistent*>(AnObject);  // the property's class derives from it
}

int64_t RoundToInt64(long double Value) {
    return static_cast<int64_t>(std::llround(Value));
}

// Keeps the nesting count of one read level.
class TNestingGuard {
public:
    TNestingGuard(int& ANesting, int Max) : FNesting(ANesting) {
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
    FWriter.WriteLongInt(Entry->second);
    if (IsNew) {
        FWriter.WriteString(AnObject->ClassName());
        AnObject->WriteProperties(*this);
    }
}

void TKestrelObjectWriter::WriteObjectProperties(TKestrelPersistent* AnObject) {
    if (!AnObject) {
        RaisePersistentError(KestrelConsts::SObjectInstanceNil);
    }
    AnObject->WriteProperties(*this);
}

void TKestrelObjectWriter::WriteRootProperties(TKestrelPersistent& AnObject) {
    FObjectTokens.try_emplace(&AnObject, static_cast<int32_t>(FObjectTokens.size() + 1));
    AnObject.WriteProperties(*this);
}

void TKestrelObjectWriter::WriteBinary(QByteArrayView Buffer) {
    TKestrelMemoryStream Stream(Buffer.toByteArray());
    FWriter.WriteBinary(Stream);
}

void TKestrelObjectWriter::WritePublishedProperties(TKestrelPersistent& AnObject) {
    TKestrelInstanceRTTI Rtti(&AnObject);
    const TKestrelClassRTTI& Info = Rtti.ClassRTTI();
    for (int I = 0; I < Info.PropCount(); ++I) {
        const TKestrelPropInfo& P = Info.Property(I);
        switch (P.Kind) {
            case TKestrelTypeKind::tkInteger: {
                const int64_t V = Rtti.GetOrdProperty(I);
                switch (P.OrdType) {
                    case TKestrelOrdType::otSByte:
                        FWriter.WriteShortInt(static_cast<int8_t>(V));
                        break;
                    case TKestrelOrdType::otUByte:
                        FWriter.WriteByte(static_cast<uint8_t>(V));
                        break;
                    case TKestrelOrdType::otSWord:
                        FWriter.WriteSmallInt(static_cast<int16_t>(V));
                        break;
                    case TKestrelOrdType::otUWord:
                        FWriter.WriteWord(static_cast<uint16_t>(V));
                        break;
                    case TKestrelOrdType::otSLong:
                        FWriter.WriteLongInt(static_cast<int32_t>(V));
                        break;
                    case TKestrelOrdType::otULong:
                        FWriter.WriteLongWord(static_cast<uint32_t>(V));
                        break;
                }
                break;
            }
            case TKestrelTypeKind::tkChar:
            case TKestrelTypeKind::tkWChar:
                FWriter.WriteChar(static_cast<char16_t>(Rtti.GetOrdProperty(I)));
                break;
            case TKestrelTypeKind::tkEnumeration:
                FWriter.WriteString(Rtti.GetEnumProperty(I));
                break;
            case TKestrelTypeKind::tkFloat: {
                const long double V = Rtti.GetFloatProperty(I);
                switch (P.FloatType) {
                    case TKestrelFloatType::ftSingle:
                        FWriter.WriteSingle(static_cast<float>(V));
                        break;
                    case TKestrelFloatType::ftDouble:
                        FWriter.WriteDouble(static_cast<double>(V));
                        break;
                    case TKestrelFloatType::ftExtended:
#if KESTREL_LONG_DOUBLE_IS_EXTENDED
                        FWriter.WriteExtended(TKestrelExtended::FromLongDouble(V));
#else
                        FWriter.WriteExtended(TKestrelExtended::FromDouble(static_cast<double>(V)));
#endif
                        break;
                    case TKestrelFloatType::ftComp:
                        FWriter.WriteComp(RoundToInt64(V));
                        break;
                    case TKestrelFloatType::ftCurr:
                        FWriter.WriteCurrency({RoundToInt64(V * 10000)});
                        break;
                }
                break;
            }
            case TKestrelTypeKind::tkSet:
                FWriter.WriteString(Rtti.GetSetProperty(I, false));
                break;
            case TKestrelTypeKind::tkClass: {
                if (!HoldsPersistent(P)) {
                    RaiseRefused(P);
                }
                TKestrelPersistent* Value = AsPersistent(Rtti.GetObjectProperty(I));
                if (P.Setter) {
                    WriteObject(Value);
                } else {
                    WriteObjectProperties(Value);
                }
                break;
            }
            case TKestrelTypeKind::tkWString:
            case TKestrelTypeKind::tkUString:
                FWriter.WriteString(Rtti.GetStringProperty(I));
                break;
            case TKestrelTypeKind::tkInt64:
                FWriter.WriteInt64(Rtti.GetInt64Property(I));
                break;
            default:
                RaiseRefused(P);
        }
    }
}

// ---- TKestrelObjectReader

TKestrelPersistent* TKestrelObjectReader::ReadObject() {
    bool IsNew = false;
    return ReadObject(IsNew);
}

TKestrelPersistent* TKestrelObjectReader::ReadObject(bool& IsNew) {
    IsNew = false;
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
    IsNew = true;
    return Object;
}

template <class TBody>
void TKestrelObjectReader::ReadOneLevel(TKestrelPersistent* Made, TBody Body) {
    const bool Outermost = FNesting == 0;
    const size_t Mark = FCreated.size() - (Made ? 1 : 0);
    if (Outermost && Made) {
        FOwned.insert(Made);  // the caller's, which no owner inside may take
    }
    if (Made) {
        FInProgress.insert(Made);
    }
    try {
        const TNestingGuard Nesting(FNesting, MaxNesting);
        Body();
        FInProgress.erase(Made);
    } catch (...) {
        FInProgress.erase(Made);
        // Every object made since the outermost unfinished object began lies inside it, and none
        // of them can be named by an object that outlives the failure: those no owner took go.
        // Finished objects made before it may be named by the caller's object and stay.
        if (Made && FInProgress.empty()) {
            if (Outermost) {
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
    if (AnObject && (FInProgress.contains(AnObject) || !FOwned.insert(AnObject).second)) {
        RaiseReaderError();
    }
}

void TKestrelObjectReader::ReleaseOwnership(const TKestrelObject* AnObject) {
    FOwned.erase(AnObject);
}

void TKestrelObjectReader::ReadRootProperties(TKestrelPersistent& AnObject) {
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
        TKestrelOwned<TKestrelPersistent> Made(static_cast<TKestrelPersistent*>(ObjectClass->Create()));
        ReadOneLevel(nullptr, [&] { Made->ReadProperties(*this); });
        return Made.release();
    }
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
    Buffer.clear();
    Buffer = ReadBinary()->Extract();
    return static_cast<int32_t>(Buffer.size());
}

void TKestrelObjectReader::ReadPublishedProperties(TKestrelPersistent& AnObject) {
    TKestrelInstanceRTTI Rtti(&AnObject);
    const TKestrelClassRTTI& Info = Rtti.ClassRTTI();
    for (int I = 0; I < Info.PropCount(); ++I) {
        const TKestrelPropInfo& P = Info.Property(I);
        switch (P.Kind) {
            case TKestrelTypeKind::tkInteger: {
                int64_t V = 0;
                switch (P.OrdType) {
                    case TKestrelOrdType::otSByte:
                        V = FReader.ReadShortInt();
                        break;
                    case TKestrelOrdType::otUByte:
                        V = FReader.ReadByte();
                        break;
                    case TKestrelOrdType::otSWord:
                        V = FReader.ReadSmallInt();
                        break;
                    case TKestrelOrdType::otUWord:
                        V = FReader.ReadWord();
                        break;
                    case TKestrelOrdType::otSLong:
                        V = FReader.ReadLongInt();
                        break;
                    case TKestrelOrdType::otULong:
                        V = FReader.ReadLongWord();
                        break;
                }
                Rtti.SetOrdProperty(I, V);
                break;
            }
            case TKestrelTypeKind::tkChar:
            case TKestrelTypeKind::tkWChar:
                Rtti.SetOrdProperty(I, FReader.ReadChar());
                break;
            case TKestrelTypeKind::tkEnumeration:
                Rtti.SetEnumProperty(I, FReader.ReadString());
                break;
            case TKestrelTypeKind::tkFloat: {
                long double V = 0;
                switch (P.FloatType) {
                    case TKestrelFloatType::ftSingle:
                        V = FReader.ReadSingle();
                        break;
                    case TKestrelFloatType::ftDouble:
                        V = FReader.ReadDouble();
                        break;
                    case TKestrelFloatType::ftExtended:
#if KESTREL_LONG_DOUBLE_IS_EXTENDED
                        V = FReader.ReadExtended().ToLongDouble();
#else
                        V = FReader.ReadExtended().ToDouble();
#endif
                        break;
                    case TKestrelFloatType::ftComp:
                        V = static_cast<long double>(FReader.ReadComp());
                        break;
                    case TKestrelFloatType::ftCurr:
                        V = static_cast<long double>(FReader.ReadCurrency().Value) / 10000;
                        break;
                }
                Rtti.SetFloatProperty(I, V);
                break;
            }
            case TKestrelTypeKind::tkSet:
                Rtti.SetSetProperty(I, FReader.ReadString());
                break;
            case TKestrelTypeKind::tkClass: {
                if (!HoldsPersistent(P)) {
                    RaiseRefused(P);
                }
                auto* Current = AsPersistent(Rtti.GetObjectProperty(I));
                if (Current && !P.Setter) {
                    ReadObjectProperties(Current);
                    break;
                }
                TKestrelPersistent* const Value = ReadObject();
                if (P.OwnsObject) {
                    TakeOwnership(Value);
                }
                try {
                    // The old object goes only once the new one is in place.
                    Rtti.SetObjectProperty(I, Value, P.OwnsObject && Current);
                } catch (...) {
                    if (P.OwnsObject) {
                        ReleaseOwnership(Value);
                    }
                    throw;
                }
                break;
            }
            case TKestrelTypeKind::tkWString:
            case TKestrelTypeKind::tkUString:
                Rtti.SetStringProperty(I, FReader.ReadString());
                break;
            case TKestrelTypeKind::tkInt64:
                Rtti.SetInt64Property(I, FReader.ReadInt64());
                break;
            default:
                RaiseRefused(P);
        }
    }
}
