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
