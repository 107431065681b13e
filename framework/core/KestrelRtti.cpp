/*
 * Looks up published properties by class and reads or writes them on an object. Classes register
 * their own lists in one shared table; class information then gathers pointers to the entries of
 * the whole ancestry, and instance information runs those entries' getters and setters on one
 * object. Values travel as a variant, and a kind that does not match raises instead of being
 * converted. Registration must come before class information is built, because the gathered list
 * is not updated later.
 */
#include "KestrelRtti.h"

#include "KestrelConsts.h"

#include <algorithm>
#include <unordered_map>

namespace {

using TTables = std::unordered_map<const TKestrelClassInfo*, TKestrelPropList>;

// Filled while the program starts, read afterwards.
TTables& Tables() {
    // Created on the first call, so registrations run by static initializers find the table ready
    // whatever order the source files are initialized in.
    static TTables Instance;
    return Instance;
}

[[noreturn]] void RaiseNotFound() {
    throw EKestrelRTTIError(LoadResString(KestrelConsts::SPropertyNotFound));
}

[[noreturn]] void RaisePropertyError() {
    throw EPropertyError(LoadResString(KestrelConsts::SInvalidPropertyValue));
}

int64_t EnumValue(const TKestrelEnumInfo* Info, const QString& Name) {
    if (Info) {
        for (qsizetype I = 0; I < Info->Names.size(); ++I) {
            if (Info->Names[I].compare(Name, Qt::CaseInsensitive) == 0) {
                return I;
            }
        }
    }
    return -1;
}

QString EnumName(const TKestrelEnumInfo* Info, int64_t Value) {
    return Info && Value >= 0 && Value < Info->Names.size() ? Info->Names[static_cast<qsizetype>(Value)]
                                                            : QString();
}

}  // namespace

namespace KestrelRtti {

bool RegisterProperties(const TKestrelClassInfo& AClass, TKestrelPropList Properties) {
    // The key is the address of AClass, so the class information must outlive its use here.
    // Registering a class again replaces its list and leaves dangling pointers in any
    // TKestrelClassRTTI already built from it.
    Tables()[&AClass] = std::move(Properties);
    return true;
}

const TKestrelPropList& DeclaredProperties(const TKestrelClassInfo& AClass) {
    static const TKestrelPropList None;
    const auto Found = Tables().find(&AClass);
    return Found == Tables().end() ? None : Found->second;
}

}  // namespace KestrelRtti

// ---- TKestrelClassRTTI

TKestrelClassRTTI::TKestrelClassRTTI(TKestrelClass AClass) : FClass(AClass) {
    // Walking up the parents yields the derived class first, so the list is then run backwards. If
    // an ancestor has 2 properties and the class itself 3, they get the indexes 0 to 1 and 2 to 4.
    std::vector<TKestrelClass> Lineage;
    for (TKestrelClass Info = AClass; Info; Info = Info->Parent) {
        Lineage.push_back(Info);
    }
    std::for_each(Lineage.rbegin(), Lineage.rend(), [this](TKestrelClass Info) {
        for (const TKestrelPropInfo& P : KestrelRtti::DeclaredProperties(*Info)) {
            FPropList.push_back(&P);
        }
    });
    FPropCount = static_cast<int>(FPropList.size());
}

const TKestrelPropInfo& TKestrelClassRTTI::Property(int Index) const {
    if (Index < 0 || Index >= FPropCount) {
        RaiseNotFound();
    }
    return *FPropList[static_cast<size_t>(Index)];
}

const TKestrelPropInfo& TKestrelClassRTTI::Property(const QString& PropName) const {
    return Property(GetPropertyIndex(PropName));
}

int TKestrelClassRTTI::GetPropertyIndex(const QString& PropName) const {
    for (int I = 0; I < FPropCount; ++I) {
        // When a name is declared twice in the ancestry, the ancestor's entry is found, as it
        // comes first.
        if (FPropList[static_cast<size_t>(I)]->Name.compare(PropName, Qt::CaseInsensitive) == 0) {
            return I;
        }
    }
    return -1;
}

int TKestrelClassRTTI::IndexOf(const QString& PropName) const {
    const int Index = GetPropertyIndex(PropName);
    if (Index < 0) {
        RaiseNotFound();
    }
    return Index;
}

QString TKestrelClassRTTI::GetPropertyEnumName(int Index, int64_t Value) const {
    return EnumName(Property(Index).EnumType, Value);
}

int64_t TKestrelClassRTTI::GetPropertyEnumValue(int Index, const QString& Name) const {
    return EnumValue(Property(Index).EnumType, Name);
}

const TKestrelEnumInfo& TKestrelClassRTTI::SetElements(int Index) const {
    const TKestrelPropInfo& P = Property(Index);
    if (P.Kind != TKestrelTypeKind::tkSet || !P.EnumType) {
        RaisePropertyError();
    }
    return *P.EnumType;
}

QString TKestrelClassRTTI::GetPropertySetEnumTypeName(int Index) const {
    return SetElements(Index).TypeName;
}
TKestrelTypeKind TKestrelClassRTTI::GetPropertySetEnumTypeKind(int Index) const {
    // Called for its checks alone: it raises when the property is not a set or has no element
    // enumeration.
    SetElements(Index);
    return TKestrelTypeKind::tkEnumeration;
}
TKestrelOrdType TKestrelClassRTTI::GetPropertySetEnumOrdType(int Index) const {
    SetElements(Index);
    return TKestrelOrdType::otUByte;
}
int64_t TKestrelClassRTTI::GetPropertySetEnumOrdMinValue(int Index) const {
    SetElements(Index);
    return 0;
}
int64_t TKestrelClassRTTI::GetPropertySetEnumOrdMaxValue(int Index) const {
    // An enumeration without names gives -1, so a loop from 0 to this value does not run.
    return SetElements(Index).Names.size() - 1;
}
QString TKestrelClassRTTI::GetPropertySetEnumName(int Index, int64_t Value) const {
    return EnumName(&SetElements(Index), Value);
}
int64_t TKestrelClassRTTI::GetPropertySetEnumValue(int Index, const QString& Name) const {
    return EnumValue(&SetElements(Index), Name);
}

bool TKestrelClassRTTI::PropertyTypeHasName(int Index, const QString& TypeName) const {
    return Property(Index).TypeName.compare(TypeName, Qt::CaseInsensitive) == 0;
}

// ---- TKestrelInstanceRTTI

TKestrelInstanceRTTI::TKestrelInstanceRTTI(TKestrelObject* AClassInstance)
    : FClassRTTI(&AClassInstance->ClassInfo()), FClassInstance(AClassInstance) {}

int TKestrelInstanceRTTI::IndexOf(const QString& Name) const {
    const int Index = FClassRTTI.GetPropertyIndex(Name);
    if (Index < 0) {
        RaiseNotFound();
    }
    return Index;
}

template <class T>
T TKestrelInstanceRTTI::Get(int Index) const {
    const TKestrelPropInfo& P = FClassRTTI.Property(Index);
    if (!P.Getter) {
        RaisePropertyError();
    }
    const TKestrelPropValue Value = P.Getter(*FClassInstance);
    // The alternative must be exactly T: reading an int64_t property as long double raises. Typed
    // points into the local Value, so the result is returned as a copy.
    const T* Typed = std::get_if<T>(&Value);
    if (!Typed) {
        RaisePropertyError();
    }
    return *Typed;
}

void TKestrelInstanceRTTI::Put(int Index, const TKestrelPropValue& Value) {
    const TKestrelPropInfo& P = FClassRTTI.Property(Index);
    // The getter is run on each write to learn which alternative the property uses, so a property
    // without a getter cannot be written either.
    if (!P.Setter || !P.Getter || P.Getter(*FClassInstance).index() != Value.index()) {
        RaisePropertyError();
    }
    P.Setter(*FClassInstance, Value);
}

int64_t TKestrelInstanceRTTI::GetOrdProperty(int Index) const {
    return Get<int64_t>(Index);
}
void TKestrelInstanceRTTI::SetOrdProperty(int Index, int64_t Value) {
    Put(Index, Value);
}

QString TKestrelInstanceRTTI::GetEnumProperty(int Index) const {
    return FClassRTTI.GetPropertyEnumName(Index, GetOrdProperty(Index));
}

void TKestrelInstanceRTTI::SetEnumProperty(int Index, const QString& Value) {
    const int64_t Ordinal = FClassRTTI.GetPropertyEnumValue(Index, Value);
    if (Ordinal < 0) {
        RaisePropertyError();
    }
    SetOrdProperty(Index, Ordinal);
}

QString TKestrelInstanceRTTI::GetSetProperty(int Index, bool Brackets) const {
    const int64_t Mask = GetOrdProperty(Index);
    const int64_t Max = FClassRTTI.GetPropertySetEnumOrdMaxValue(Index);
    QStringList Names;
    // Names come out in ordinal order: with the elements A, B, C and a mask of 5, bits 0 and 2
    // give "A,C". The bound of 64 keeps the shift within the mask's width, and bits above Max are
    // left out.
    for (int64_t I = 0; I <= Max && I < 64; ++I) {
        if (Mask & (int64_t(1) << I)) {
            Names << FClassRTTI.GetPropertySetEnumName(Index, I);
        }
    }
    const QString Text = Names.join(u',');
    return Brackets ? u'[' + Text + u']' : Text;
}

void TKestrelInstanceRTTI::SetSetProperty(int Index, const QString& Value) {
    QString Text = Value.trimmed();
    if (Text.startsWith(u'[') && Text.endsWith(u']')) {
        Text = Text.mid(1, Text.size() - 2);
    }
    int64_t Mask = 0;
    // With the elements A, B, C, "[A, C]" becomes 1 | 4 = 5. Empty parts are skipped, and a
    // repeated name sets the same bit again. The property is written only after the loop, so an
    // unknown name leaves it unchanged.
    for (const QString& Name : Text.split(u',', Qt::SkipEmptyParts)) {
        const int64_t Element = FClassRTTI.GetPropertySetEnumValue(Index, Name.trimmed());
        if (Element < 0 || Element >= 64) {
            RaisePropertyError();
        }
        Mask |= int64_t(1) << Element;
    }
    SetOrdProperty(Index, Mask);
}

long double TKestrelInstanceRTTI::GetFloatProperty(int Index) const {
    return Get<long double>(Index);
}
void TKestrelInstanceRTTI::SetFloatProperty(int Index, long double Value) {
    Put(Index, Value);
}

QString TKestrelInstanceRTTI::GetStringProperty(int Index) const {
    return Get<QString>(Index);
}
void TKestrelInstanceRTTI::SetStringProperty(int Index, const QString& Value) {
    Put(Index, Value);
}

TKestrelObject* TKestrelInstanceRTTI::GetObjectProperty(int Index) const {
    return Get<TKestrelObject*>(Index);
}

void TKestrelInstanceRTTI::SetObjectProperty(int Index, TKestrelObject* Value, bool FreeObject) {
    // Fetched before Put, since the setter replaces it. The old object is freed only after Put has
    // returned, so nothing is freed here if Put raises. Pass FreeObject only when the setter does
    // not free the old object itself, or it would be freed twice.
    TKestrelObject* const Old = GetObjectProperty(Index);
    Put(Index, Value);
    if (FreeObject && Old != Value) {
        KestrelFree(Old);
    }
}

QVariant TKestrelInstanceRTTI::GetVariantProperty(int Index) const {
    return Get<QVariant>(Index);
}
void TKestrelInstanceRTTI::SetVariantProperty(int Index, const QVariant& Value) {
    Put(Index, Value);
}

QString TKestrelInstanceRTTI::GetPropertyName(const TKestrelObject* Value) const {
    for (int I = 0; I < FClassRTTI.PropCount(); ++I) {
        const TKestrelPropInfo& P = FClassRTTI.Property(I);
        // Kind and getter are tested first because GetObjectProperty raises for a property of
        // another kind or without a getter. A null Value matches the first readable object
        // property that holds nothing.
        if (P.Kind == TKestrelTypeKind::tkClass && P.Getter && GetObjectProperty(I) == Value) {
            return P.Name;
        }
    }
    return QString();
}
