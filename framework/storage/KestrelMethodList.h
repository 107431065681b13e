#pragma once

#include "KestrelClasses.h"

#include <functional>
#include <utility>
#include <vector>

// The two halves of a method reference without its signature: the code to call and the receiver it
// is bound to. Equal when both halves are equal.
struct TKestrelMethodRef {
    using TCode = void (*)();

    TCode Code = nullptr;
    void* Data = nullptr;

    friend bool operator==(const TKestrelMethodRef&, const TKestrelMethodRef&) = default;
};

namespace KestrelDetail {
template <class TMember>
struct MemberClassOf;
template <class TClass, class TMember>
struct MemberClassOf<TMember TClass::*> {
    using Type = TClass;
};
}  // namespace KestrelDetail

// A method of a receiver: a member function bound to an object. The code half is a thunk made once
// per bound member function, so two references to the same method of the same receiver compare
// equal and a listener can be removed by naming it again.
//     auto Listener = KestrelMethod<void(int)>::Bind<&TView::Handle_Change>(this);
template <class TSignature>
class KestrelMethod;

template <class TResult, class... TArgs>
class KestrelMethod<TResult(TArgs...)> {
public:
    KestrelMethod() = default;

    template <auto Method>
    static KestrelMethod Bind(typename KestrelDetail::MemberClassOf<decltype(Method)>::Type* Receiver) {
        using TReceiver = typename KestrelDetail::MemberClassOf<decltype(Method)>::Type;
        return KestrelMethod(&Thunk<Method, TReceiver>, Receiver);
    }

    // Only for a reference made by Ref of a method of this very signature.
    static KestrelMethod FromRef(const TKestrelMethodRef& ARef) {
        return KestrelMethod(reinterpret_cast<TThunk>(ARef.Code), ARef.Data);
    }
    TKestrelMethodRef Ref() const { return {reinterpret_cast<TKestrelMethodRef::TCode>(FCode), FData}; }

    void* Receiver() const { return FData; }
    explicit operator bool() const { return FCode != nullptr; }
    TResult operator()(TArgs... Args) const { return FCode(FData, std::forward<TArgs>(Args)...); }

    friend bool operator==(const KestrelMethod&, const KestrelMethod&) = default;

private:
    using TThunk = TResult (*)(void*, TArgs...);

    KestrelMethod(TThunk ACode, void* AData) : FCode(ACode), FData(AData) {}

    template <auto Method, class TReceiver>
    static TResult Thunk(void* Data, TArgs... Args) {
        return std::invoke(Method, static_cast<TReceiver*>(Data), std::forward<TArgs>(Args)...);
    }

    TThunk FCode = nullptr;
    void* FData = nullptr;
};

// An ordered list of method references, kept as two parallel lists of code and receivers.
// Duplicates are allowed; Remove takes out the first equal entry.
class TKestrelMethodList : public TKestrelObject {
    KESTREL_CLASS(TKestrelMethodList, TKestrelObject)

public:
    TKestrelMethodList() = default;

    void Add(const TKestrelMethodRef& AnItem);
    void Clear();
    bool Contains(const TKestrelMethodRef& AnItem) const { return IndexOf(AnItem) >= 0; }
    // An index outside the list raises EKestrelCollectionError.
    void Delete(int Index);
    int IndexOf(const TKestrelMethodRef& AnItem) const;
    void Remove(const TKestrelMethodRef& AnItem);
    int Count() const { return static_cast<int>(FCodeList.size()); }
    TKestrelMethodRef GetItem(int Index) const;

    template <class TSignature>
    void Add(const KestrelMethod<TSignature>& AnItem) {
        Add(AnItem.Ref());
    }
    template <class TSignature>
    void Remove(const KestrelMethod<TSignature>& AnItem) {
        Remove(AnItem.Ref());
    }
    template <class TSignature>
    bool Contains(const KestrelMethod<TSignature>& AnItem) const {
        return Contains(AnItem.Ref());
    }

    // Calls the listeners in the order they were added, over the number present at the start. A
    // listener that removes others may shorten the list meanwhile: the walk then ends early
    // instead of reading past the end. Every entry must be a TMethod (a KestrelMethod type).
    template <class TMethod, class... TArgs>
    void Notify(TArgs&&... Args) const {
        const int Total = Count();
        for (int Index = 0; Index < Total && Index < Count(); ++Index) {
            TMethod::FromRef(GetItem(Index))(Args...);
        }
    }

private:
    void CheckIndex(int Index) const;

    std::vector<TKestrelMethodRef::TCode> FCodeList;
    std::vector<void*> FDataList;
};
