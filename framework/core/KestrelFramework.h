#pragma once

#include "KestrelClasses.h"
#include "KestrelI18n.h"
#include "KestrelLogs.h"

// The framework's process-wide services for the life of a program; a program makes one first
// thing in main. From then on every resource string is loaded through the translation manager,
// and the log manager holds the sinks and namespaces of the program's "log.config", if there is
// one: a configuration that cannot be read leaves logging off and the program starts all the same.
class TKestrelFramework {
public:
    TKestrelFramework();
    // The log files are written out first, then resource strings appear as built again.
    ~TKestrelFramework();
    TKestrelFramework(const TKestrelFramework&) = delete;
    TKestrelFramework& operator=(const TKestrelFramework&) = delete;

private:
    TKestrelOwned<TKestrelI18nManager> FI18nManager;
    TKestrelOwned<TKestrelLogManager> FLogManager;
};
