#include "KestrelClassReg.h"

#include "KestrelConsts.h"
#include "KestrelLists.h"
#include "KestrelSets.h"
#include "KestrelTypes.h"

namespace {

const TKestrelClassInfo& PersistentClass() {
    return TKestrelPersistent::StaticClassInfo();
}

// The registry exists once the framework has started, before any object is read. The framework's
// own classes are registered by the registry itself rather than by a registrar in each unit: in
// a static library a unit that nothing else uses, and its registrar, would be left out.
[[maybe_unused]] const bool GClassRegistryStarted = (ClassRegistry(), true);

}  // namespace

TKestrelClassRegistry::TKestrelClassRegistry() : TKestrelSingleton(this, "TKestrelClassRegistry") {
    AddClass<TKestrelHashMap>();
    AddClass<TKestrelHashSet>();
    AddClass<TKestrelArrayList>();
    AddClass<TKestrelLinkedList>();
    AddClass<KestrelTypes::TKestrelReference>();
    AddClass<KestrelTypes::TKestrelBinary>();
    AddClass<KestrelTypes::TKestrelBitmap>();
    AddClass<KestrelTypes::TKestrelIcon>();
    AddClass<KestrelTypes::TKestrelBoolean>();
    AddClass<KestrelTypes::TKestrelChar>();
    AddClass<KestrelTypes::TKestrelSmallInt>();
    AddClass<KestrelTypes::TKestrelShortInt>();
    AddClass<KestrelTypes::TKestrelLongInt>();
    AddClass<KestrelTypes::TKestrelInt64>();
    AddClass<KestrelTypes::TKestrelByte>();
    AddClass<KestrelTypes::TKestrelWord>();
    AddClass<KestrelTypes::TKestrelLongWord>();
    AddClass<KestrelTypes::TKestrelSingle>();
    AddClass<KestrelTypes::TKestrelDouble>();
    AddClass<KestrelTypes::TKestrelExtended>();
    AddClass<KestrelTypes::TKestrelCurrency>();
    AddClass<KestrelTypes::TKestrelDateTime>();
    AddClass<KestrelTypes::TKestrelString>();
    AddClass<KestrelTypes::TKestrelUtf8String>();
    AddClass<KestrelTypes::TKestrelGuid>();
}

void TKestrelClassRegistry::AddClass(TKestrelClass AClassRef) {
    if (!AClassRef || !AClassRef->InheritsFrom(PersistentClass())) {
        throw EInvalidCast(LoadResString(KestrelConsts::SInvalidCast));
    }
    const QString Name = AClassRef->ClassName();
    if (!FClassMap.ContainsKey(Name)) {
        FClassMap.Put(Name, KestrelCreate<TKestrelClassRegistryEntry>(AClassRef));
    }
}

void TKestrelClassRegistry::RemoveClass(TKestrelClass AClassRef) {
    if (AClassRef) {
        FClassMap.Remove(AClassRef->ClassName(), true);
    }
}

bool TKestrelClassRegistry::ContainsClass(TKestrelClass AClassRef) const {
    return AClassRef && FClassMap.ContainsKey(AClassRef->ClassName());
}

TKestrelClass TKestrelClassRegistry::GetClass(const QString& AClassName) const {
    const auto* Entry = static_cast<const TKestrelClassRegistryEntry*>(FClassMap.Get(AClassName));
    return Entry ? Entry->ClassRef() : nullptr;
}
