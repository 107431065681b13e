#include "KestrelFramework.h"

TKestrelFramework::TKestrelFramework()
    : FI18nManager(KestrelMakeOwned<TKestrelI18nManager>()),
      FLogManager(KestrelMakeOwned<TKestrelLogManager>()) {
    try {
        FLogManager->SelfConfiguration();
    } catch (const std::exception&) {
        // Logging is the framework's own diagnosis; a broken configuration must not stop the program.
        FLogManager->ClearLogs();
        FLogManager->ClearNamespaces();
    }
}

TKestrelFramework::~TKestrelFramework() {
    FLogManager.reset();
    FI18nManager.reset();
}
