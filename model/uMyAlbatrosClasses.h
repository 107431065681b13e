#pragma once

#include "KestrelDataStorage.h"

// Registers the teacher data classes for a storage class in the order the files know them: TCatalog,
// TCertificateComment, TGrade, TClass, TStudent, TCourse, the options class, TColumn. The options
// class belongs to the project unit, which passes its own; none leaves it out (tests of the lists).
void RegisterMyAlbatrosClasses(const TKestrelClassInfo& StorageClass,
                               const TKestrelDataClassInfo* OptionsClass);
