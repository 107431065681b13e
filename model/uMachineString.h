#pragma once

#include <QString>

// A machine-wide text value (read-only; "" when the key or the value is missing). Stands in for the
// preferences' reader of the installation's settings until that is available here.
QString KestrelReadMachineString(const QString& Key, const QString& Name);
