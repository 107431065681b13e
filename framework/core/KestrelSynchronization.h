#pragma once

#include <mutex>

// A lock for the threads of this process; the thread that holds it may enter it again.
class TKestrelCriticalSection {
public:
    void Enter() { FSection.lock(); }
    void Leave() { FSection.unlock(); }
    // True when entered without waiting.
    bool TryEnter() { return FSection.try_lock(); }

private:
    std::recursive_mutex FSection;
};

// Holds a critical section for the life of a scope.
class TKestrelCriticalSectionGuard {
public:
    explicit TKestrelCriticalSectionGuard(TKestrelCriticalSection& ASection) : FSection(ASection) {
        FSection.Enter();
    }
    ~TKestrelCriticalSectionGuard() { FSection.Leave(); }
    TKestrelCriticalSectionGuard(const TKestrelCriticalSectionGuard&) = delete;
    TKestrelCriticalSectionGuard& operator=(const TKestrelCriticalSectionGuard&) = delete;

private:
    TKestrelCriticalSection& FSection;
};
