#pragma once

#include "KestrelClasses.h"

#include <QString>

// Shared utility functions of the program.
class TCommonUtils : public TKestrelStaticClass {
public:
    // Starts the system's "open" action for a document, program or web address without waiting.
    // Empty StartParams or StartDir mean none. A failure is silent: no message, no exception.
    static void FileExecute(const QString& Filename, const QString& StartParams, const QString& StartDir);
};
