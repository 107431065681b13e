#pragma once

#include "KestrelClasses.h"
#include "KestrelDataStorage.h"

#include <QVariant>

class TCourse;

// The rows of a course grid: a non-owning list of courses, which the source owns. The grid asks for
// cells by the row's course and the column's item number (the order in which the view creates its
// columns); edits go straight into the course.
class TMyAlbatrosSource : public TKestrelObject {
    KESTREL_CLASS(TMyAlbatrosSource, TKestrelObject)

public:
    // AList may be none: the grid then has no rows.
    explicit TMyAlbatrosSource(TKestrelOwned<TKestrelDataList> AList);
    ~TMyAlbatrosSource() override;

    TKestrelDataList* List() const { return FList.get(); }
    int RecordCount() const;
    // The course of a row; none without a list or outside it.
    TCourse* RecordHandle(int Row) const;
    // The cell's value; null for no course.
    virtual QVariant GetValue(const TCourse* Course, int Item) const = 0;
    // Stores the value when the item is a writable field, then marks the course's project modified
    // whatever the item. A value the field's type cannot hold raises EConvertError and changes nothing.
    void SetValue(TCourse* Course, int Item, const QVariant& AValue);

protected:
    // Stores the value into the course's field of that item; other items store nothing.
    virtual void StoreValue(TCourse& Course, int Item, const QVariant& AValue) = 0;

private:
    TKestrelOwned<TKestrelDataList> FList;
};
