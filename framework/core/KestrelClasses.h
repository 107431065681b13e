#pragma once

#include "KestrelExceptions.h"

#include <QString>

#include <memory>
#include <type_traits>

class TKestrelObject;
class TKestrelObjectReader;
class TKestrelObjectWriter;
class TKestrelStream;

// A class reference: the stored class name, the ancestor and, for concrete classes with a
// parameterless constructor, the virtual constructor.
struct TKestrelClassInfo {
    const char* Name;
    const TKestrelClassInfo* Parent;
    TKestrelObject* (*Create)();

    QString ClassName() const { return QString::fromLatin1(Name); }
    bool InheritsFrom(const TKestrelClassInfo& Ancestor) const;
};
using TKestrelClass = const TKestrelClassInfo*;

// Two-phase construction: the constructor, then AfterConstruction of the most derived class.
template <class T, class... Args>
T* KestrelCreate(Args&&... args) {
    T* Object = new T(std::forward<Args>(args)...);
    try {
        Object->AfterConstruction();
    } catch (...) {
        delete Object;
        throw;
    }
    return Object;
}

// Two-phase destruction: BeforeDestruction of the most derived class, then the destructor.
// When BeforeDestruction raises, the object stays alive and the error passes on.
void KestrelFree(TKestrelObject* Object);

struct TKestrelObjectDeleter {
    void operator()(TKestrelObject* Object) const noexcept;
};
template <class T>
using TKestrelOwned = std::unique_ptr<T, TKestrelObjectDeleter>;

template <class T, class... Args>
TKestrelOwned<T> KestrelMakeOwned(Args&&... args) {
    return TKestrelOwned<T>(KestrelCreate<T>(std::forward<Args>(args)...));
}

namespace KestrelDetail {
template <class T>
constexpr TKestrelObject* (*FactoryOf())() {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        return []() -> TKestrelObject* { return KestrelCreate<T>(); };
    } else {
        return nullptr;
    }
}
}  // namespace KestrelDetail

// Gives a class its class reference. Put it first in the class body.
#define KESTREL_CLASS(Class, Base)                                              \
public:                                                                         \
    using inherited = Base;                                                     \
    static const TKestrelClassInfo& StaticClassInfo() {                         \
        static const TKestrelClassInfo Info{#Class, &Base::StaticClassInfo(),   \
                                            KestrelDetail::FactoryOf<Class>()}; \
        return Info;                                                            \
    }                                                                           \
    const TKestrelClassInfo& ClassInfo() const override {                       \
        return StaticClassInfo();                                               \
    }                                                                           \
                                                                                \
private:

// Root of the framework's classes.
class TKestrelObject {
public:
    TKestrelObject() = default;
    virtual ~TKestrelObject() = default;
    TKestrelObject(const TKestrelObject&) = delete;
    TKestrelObject& operator=(const TKestrelObject&) = delete;

    static const TKestrelClassInfo& StaticClassInfo();
    virtual const TKestrelClassInfo& ClassInfo() const { return StaticClassInfo(); }
    QString ClassName() const { return ClassInfo().ClassName(); }
    bool InheritsFrom(const TKestrelClassInfo& Ancestor) const { return ClassInfo().InheritsFrom(Ancestor); }

    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}

    // By default raises EKestrelAssignError.
    virtual void Assign(const TKestrelObject* AnObject);
    // By default 0: all objects are equal in order.
    virtual int Compare(const TKestrelObject* AnObject) const;
    // By default the identity of the instance.
    virtual bool Equals(const TKestrelObject* AnObject) const;
    // By default derived from the instance's address.
    virtual int GetHashCode() const;

    // A new default instance of this object's own class, or none when the class has no
    // parameterless constructor.
    TKestrelObject* NewInstance() const;
};

// A holder of class-level operations; making one raises EKestrelStaticClassError.
class TKestrelStaticClass {
protected:
    explicit TKestrelStaticClass(const char* AClassName);
};

// An object that can store itself through the object writer and reader (KestrelPersistence).
class TKestrelPersistent : public TKestrelObject {
    KESTREL_CLASS(TKestrelPersistent, TKestrelObject)

public:
    // The stored state: by default every published property, by kind.
    virtual void ReadProperties(TKestrelObjectReader& Reader);
    virtual void WriteProperties(TKestrelObjectWriter& Writer);
    // A separate copy through the object form: nested objects are copied, shared ones stay shared
    // within the copy. Every class inside must be registered.
    virtual TKestrelOwned<TKestrelPersistent> Clone();

    // The stored state alone, no class name or token for the object itself; the streams are used
    // from their current position and not owned.
    void SaveToStream(TKestrelStream& AStream);
    void LoadFromStream(TKestrelStream& AStream);
    // The same through zlib (default level).
    void SaveToZipStream(TKestrelStream& AStream);
    void LoadFromZipStream(TKestrelStream& AStream);
};

KESTREL_DECLARE_EXCEPTION(EKestrelAssignError, EKestrelException);
KESTREL_DECLARE_EXCEPTION(EKestrelPersistentError, EKestrelException);
KESTREL_DECLARE_EXCEPTION(EKestrelCollectionError, EKestrelException);
KESTREL_DECLARE_EXCEPTION(EKestrelMapError, EKestrelException);
KESTREL_DECLARE_EXCEPTION(EKestrelWriterError, EKestrelException);
KESTREL_DECLARE_EXCEPTION(EKestrelReaderError, EKestrelException);

// The framework's standard messages for a short write and a short read.
[[noreturn]] void RaiseWriterError();
[[noreturn]] void RaiseReaderError();
[[noreturn]] void RaiseInvalidCast();

// The object as a T: none stays none, an object of another class raises EInvalidCast.
template <class T>
T* KestrelCheckedCast(TKestrelObject* AnObject) {
    if (!AnObject) {
        return nullptr;
    }
    auto* Typed = dynamic_cast<T*>(AnObject);
    if (!Typed) {
        RaiseInvalidCast();
    }
    return Typed;
}
