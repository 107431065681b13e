/*
 * Turns grid rows into courses of an owned list and passes edits on to the derived source.
 */
#include "uDataSource.h"

#include "uCourses.h"
#include "uProject.h"

TMyAlbatrosSource::TMyAlbatrosSource(TKestrelOwned<TKestrelDataList> AList) : FList(std::move(AList)) {}

TMyAlbatrosSource::~TMyAlbatrosSource() = default;

int TMyAlbatrosSource::RecordCount() const {
    return FList ? FList->Count() : 0;
}

TCourse* TMyAlbatrosSource::RecordHandle(int Row) const {
    if (!FList || Row < 0 || Row >= FList->Count()) {
        return nullptr;
    }
    return dynamic_cast<TCourse*>(FList->GetItem(Row));
}

void TMyAlbatrosSource::SetValue(TCourse* Course, int Item, const QVariant& AValue) {
    if (Course == nullptr) {
        return;
    }
    // Storing comes first, so a value refused with an exception leaves the project without the
    // modified mark.
    StoreValue(*Course, Item, AValue);
    MarkProjectModified(*Course);
}
