#pragma once

#include "KestrelClasses.h"
#include "KestrelMaps.h"
#include "KestrelUtils.h"

#include <QString>

#include <concepts>

class TKestrelClassRegistryEntry : public TKestrelObject {
    KESTREL_CLASS(TKestrelClassRegistryEntry, TKestrelObject)

public:
    explicit TKestrelClassRegistryEntry(TKestrelClass AClassRef = nullptr) : FClassRef(AClassRef) {}

    TKestrelClass ClassRef() const { return FClassRef; }

private:
    TKestrelClass FClassRef;
};

// The persistent classes by class name (case-sensitive), through which stored objects are made
// again. One instance per process; it knows the framework's collections and typed values from
// the start.
class TKestrelClassRegistry : public TKestrelObject, public TKestrelSingleton<TKestrelClassRegistry> {
    KESTREL_CLASS(TKestrelClassRegistry, TKestrelObject)

public:
    TKestrelClassRegistry();

    // Registers the class unless its name is present. A class that does not derive from
    // TKestrelPersistent raises EInvalidCast.
    void AddClass(TKestrelClass AClassRef);
    template <std::derived_from<TKestrelPersistent> T>
    void AddClass() {
        AddClass(&T::StaticClassInfo());
    }
    void RemoveClass(TKestrelClass AClassRef);
    bool ContainsClass(TKestrelClass AClassRef) const;
    // The class registered under the name, or none.
    TKestrelClass GetClass(const QString& AClassName) const;

private:
    TKestrelHashMap FClassMap;
};

// The registry, created on first use.
inline TKestrelClassRegistry& ClassRegistry() {
    return TKestrelClassRegistry::Instance();
}
