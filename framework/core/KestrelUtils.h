#pragma once

#include "KestrelClasses.h"

#include <memory>

// A process-wide single object: Instance() creates it on first use and it is freed when the
// program ends; creating a second one while it lives raises EKestrelSingletonError.
template <class T>
class TKestrelSingleton {
public:
    static T& Instance() {
        if (!FCurrent) {
            Owned() = std::make_unique<T>();
        }
        return *FCurrent;
    }
    static bool HasInstance() { return FCurrent != nullptr; }

    TKestrelSingleton(const TKestrelSingleton&) = delete;
    TKestrelSingleton& operator=(const TKestrelSingleton&) = delete;

protected:
    TKestrelSingleton(T* Self, const char* ClassName) {
        if (FCurrent) {
            throw EKestrelSingletonError(QString::fromLatin1(ClassName));
        }
        FCurrent = Self;
        FCurrentBase = this;
    }
    ~TKestrelSingleton() {
        if (FCurrentBase == this) {
            FCurrent = nullptr;
            FCurrentBase = nullptr;
        }
    }

private:
    static std::unique_ptr<T>& Owned() {
        static std::unique_ptr<T> Instance;
        return Instance;
    }

    static inline T* FCurrent = nullptr;
    // The same object seen as this base, for the destructor, where T is already gone.
    static inline const TKestrelSingleton* FCurrentBase = nullptr;
};

// Shows the hourglass while long operations run; nested Start/Stop pairs count.
class TKestrelWaitCursor : public TKestrelObject, public TKestrelSingleton<TKestrelWaitCursor> {
    KESTREL_CLASS(TKestrelWaitCursor, TKestrelObject)

public:
    TKestrelWaitCursor() : TKestrelSingleton(this, "TKestrelWaitCursor") {}

    int WaitCount() const { return FWaitCount; }
    // The first Start shows the hourglass.
    void Start();
    // The last Stop shows the cursor of before the first Start; at count 0 nothing happens.
    void Stop();

private:
    int FWaitCount = 0;
};

// Keeps the hourglass up for a scope, also when it is left by an exception.
class TKestrelWaitCursorScope {
public:
    TKestrelWaitCursorScope() { TKestrelWaitCursor::Instance().Start(); }
    ~TKestrelWaitCursorScope() { TKestrelWaitCursor::Instance().Stop(); }
    TKestrelWaitCursorScope(const TKestrelWaitCursorScope&) = delete;
    TKestrelWaitCursorScope& operator=(const TKestrelWaitCursorScope&) = delete;
};
