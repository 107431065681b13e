#include "KestrelClasses.h"

#include "KestrelConsts.h"

#include <cstdint>

bool TKestrelClassInfo::InheritsFrom(const TKestrelClassInfo& Ancestor) const {
    for (const TKestrelClassInfo* Info = this; Info; Info = Info->Parent) {
        if (Info == &Ancestor) {
            return true;
        }
    }
    return false;
}

void KestrelFree(TKestrelObject* Object) {
    if (!Object) {
        return;
    }
    Object->BeforeDestruction();
    delete Object;
}

void TKestrelObjectDeleter::operator()(TKestrelObject* Object) const noexcept {
    try {
        KestrelFree(Object);
    } catch (...) {
        // Destructors never throw: an owner going away still frees what it owns.
        delete Object;
    }
}

const TKestrelClassInfo& TKestrelObject::StaticClassInfo() {
    static const TKestrelClassInfo Info{"TKestrelObject", nullptr,
                                        KestrelDetail::FactoryOf<TKestrelObject>()};
    return Info;
}

void TKestrelObject::Assign(const TKestrelObject*) {
    throw EKestrelAssignError(LoadResString(KestrelConsts::SAssignError));
}

int TKestrelObject::Compare(const TKestrelObject*) const {
    return 0;
}

bool TKestrelObject::Equals(const TKestrelObject* AnObject) const {
    return AnObject == this;
}

int TKestrelObject::GetHashCode() const {
    const auto Address = reinterpret_cast<uintptr_t>(this);
    return static_cast<int>(static_cast<uint32_t>(Address ^ (Address >> 32)));
}

TKestrelObject* TKestrelObject::NewInstance() const {
    const auto Create = ClassInfo().Create;
    return Create ? Create() : nullptr;
}

TKestrelStaticClass::TKestrelStaticClass(const char* AClassName) {
    throw EKestrelStaticClassError(QString::fromLatin1(AClassName));
}

void RaiseWriterError() {
    throw EKestrelWriterError(LoadResString(KestrelConsts::SWriteError));
}

void RaiseReaderError() {
    throw EKestrelReaderError(LoadResString(KestrelConsts::SReadError));
}
