/*
 * Adds the data classes to the global registry under the given storage class, one by one in list
 * order.
 */
#include "uMyAlbatrosClasses.h"

#include "uCatalogs.h"
#include "uClasses.h"
#include "uColumns.h"
#include "uCourses.h"
#include "uStudents.h"

void RegisterMyAlbatrosClasses(const TKestrelClassInfo& StorageClass,
                               const TKestrelDataClassInfo* OptionsClass) {
    TKestrelDataClassRegistry& Registry = DataClassRegistry();
    // The list holds pointers so that a null OptionsClass can be skipped in its place; TColumn
    // then directly follows TCourse.
    for (const TKestrelDataClassInfo* DataClass :
         {&TCatalog::StaticDataClass(), &TCertificateComment::StaticDataClass(), &TGrade::StaticDataClass(),
          &TClass::StaticDataClass(), &TStudent::StaticDataClass(), &TCourse::StaticDataClass(), OptionsClass,
          &TColumn::StaticDataClass()}) {
        if (DataClass != nullptr) {
            Registry.AddClass(StorageClass, *DataClass);
        }
    }
}
