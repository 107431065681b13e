/*
 * Gives the model tests a storage that needs no project, along with the means to compare its
 * stored bytes. TModelStorage creates the seven lists, clears them together and writes and reads
 * them in one fixed order. Save and Load push a whole storage through a memory stream, ObjectBytes
 * does so for a single object, and TBytes builds the expected bytes by hand with chained calls.
 * RegisterModelTestClasses has to run before a test loads data, and the fixtures do that in SetUp.
 */
#pragma once

// A storage holding one list of each teacher data kind, for testing the data classes without the
// project, and small helpers for the binary form.

#include "KestrelDataStorage.h"
#include "KestrelStreams.h"
#include "uCatalogs.h"
#include "uClasses.h"
#include "uColumns.h"
#include "uCourses.h"
#include "uMyAlbatrosClasses.h"
#include "uStudents.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstring>
#include <ostream>

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the global
// namespace where QString lives. Failed comparisons then print readable text.
inline void PrintTo(const QString& AText, std::ostream* AStream) {
    *AStream << '"' << AText.toStdString() << '"';
}

namespace ModelTest {

class TModelStorage : public TKestrelDataStorage {
    KESTREL_CLASS(TModelStorage, TKestrelDataStorage)

public:
    TCatalogs* FCatalogs = nullptr;
    TCertificateComments* FComments = nullptr;
    TGrades* FGrades = nullptr;
    TClasses* FClasses = nullptr;
    TCourses* FCourses = nullptr;
    TStudents* FStudents = nullptr;
    TColumns* FColumns = nullptr;

    void CreateData() override {
        inherited::CreateData();
        FCatalogs = KestrelCreate<TCatalogs>(this, true);
        FComments = KestrelCreate<TCertificateComments>(this, true);
        FGrades = KestrelCreate<TGrades>(this, true);
        FClasses = KestrelCreate<TClasses>(this, true);
        FCourses = KestrelCreate<TCourses>(this, true);
        FStudents = KestrelCreate<TStudents>(this, true);
        FColumns = KestrelCreate<TColumns>(this, true);
        // ClearData calls Clear on all seven pointers, so it can run only once the last list
        // exists.
        ClearData();
    }
    void DestroyData() override {
        // The loop works on copies of the pointers, so the members still hold the old addresses
        // afterwards and must not be used again.
        for (TKestrelDataList* List : Lists()) {
            KestrelFree(List);
        }
        inherited::DestroyData();
    }
    void ClearData() override {
        inherited::ClearData();
        for (TKestrelDataList* List : Lists()) {
            List->Clear();
        }
    }
    void WriteData(TKestrelDataObjectWriter& AWriter) const override {
        inherited::WriteData(AWriter);
        // This order is the file order, and ReadData has to repeat it exactly. Courses come before
        // Students, so a course's student reference is read before the student itself.
        AWriter.WriteDataList("Catalogs", FCatalogs);
        AWriter.WriteDataList("Comments", FComments);
        AWriter.WriteDataList("Grades", FGrades);
        AWriter.WriteDataList("Classes", FClasses);
        AWriter.WriteDataList("Courses", FCourses);
        AWriter.WriteDataList("Students", FStudents);
        AWriter.WriteDataList("Columns", FColumns);
    }
    void ReadData(TKestrelDataObjectReader& AReader) override {
        inherited::ReadData(AReader);
        AReader.ReadDataList("Catalogs", FCatalogs);
        AReader.ReadDataList("Comments", FComments);
        AReader.ReadDataList("Grades", FGrades);
        AReader.ReadDataList("Classes", FClasses);
        AReader.ReadDataList("Courses", FCourses);
        AReader.ReadDataList("Students", FStudents);
        AReader.ReadDataList("Columns", FColumns);
    }

    TStudent* AddStudent(int32_t AlbatrosId) {
        // The cast is valid because the list is asked for exactly this class.
        auto* Student = static_cast<TStudent*>(FStudents->Add(TStudent::StaticDataClass()));
        Student->AlbatrosId().SetAsInt(AlbatrosId);
        return Student;
    }
    TCourse* AddCourse(int32_t AlbatrosId, TStudent* Student) {
        auto* Course = static_cast<TCourse*>(FCourses->Add(TCourse::StaticDataClass()));
        Course->AlbatrosId().SetAsInt(AlbatrosId);
        Course->SetStudent(Student);
        return Course;
    }

private:
    // A further list has to be added here with the array size raised, and also in CreateData,
    // WriteData and ReadData. If it is absent here, it is neither cleared nor freed.
    std::array<TKestrelDataList*, 7> Lists() const {
        return {FCatalogs, FComments, FGrades, FClasses, FCourses, FStudents, FColumns};
    }
};

inline void RegisterModelTestClasses() {
    RegisterMyAlbatrosClasses(TModelStorage::StaticClassInfo(), nullptr);
}

// Little-endian value encodings of the binary form, for expected bytes written by hand.
class TBytes {
public:
    // The width comes from T, so the named wrappers fix it by their parameter type: Small(3)
    // appends 03 00, while Long(3) appends 03 00 00 00.
    template <class T>
    TBytes& Raw(T Value) {
        char Buffer[sizeof(T)];
        std::memcpy(Buffer, &Value, sizeof(T));  // the test hosts are little-endian
        FBytes.append(Buffer, sizeof(T));
        return *this;
    }
    TBytes& Bool(bool Value) { return Raw<uint8_t>(Value ? 1 : 0); }
    TBytes& Byte(uint8_t Value) { return Raw(Value); }
    TBytes& Small(int16_t Value) { return Raw(Value); }
    TBytes& Long(int32_t Value) { return Raw(Value); }
    TBytes& Single(float Value) { return Raw(Value); }
    TBytes& Date(double Value) { return Raw(Value); }
    TBytes& Char(char16_t Value) { return Raw(Value); }
    TBytes& Str(const QString& Text) {
        // The length counts UTF-16 units, not bytes, and no terminator follows. "2+" gives 02 00
        // 00 00 32 00 2B 00.
        Long(static_cast<int32_t>(Text.size()));
        FBytes.append(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
        return *this;
    }
    TBytes& Id(const TKestrelGuid& AnID) {
        FBytes.append(reinterpret_cast<const char*>(AnID.FValue.data()), 16);
        return *this;
    }
    // Presence, stored class name and ID of an object or a reference.
    TBytes& ObjectHead(const TKestrelDataObject& AnObject) {
        // For a class stored as "TCatalog" this is 1 + 4 + 16 + 16 = 37 bytes.
        return Bool(true).Str(AnObject.StorageClassName()).Id(AnObject.ID());
    }
    const QByteArray& Bytes() const { return FBytes; }

private:
    QByteArray FBytes;
};

// One object as the binary form writes an object field.
inline QByteArray ObjectBytes(TKestrelDataStorage& AStorage, const TKestrelDataObject& AnObject) {
    TKestrelMemoryStream Stream;
    TKestrelDataObjectBinWriter Writer(&AStorage, Stream);
    // The field name "Item" does not show up in the binary form, so callers expect the object head
    // first.
    Writer.WriteDataObject("Item", &AnObject);
    return Stream.Bytes();
}

inline QByteArray Save(TKestrelDataStorage& AStorage, TKestrelDataStorageFormat AFormat) {
    TKestrelMemoryStream Stream;
    AStorage.SaveToStream(Stream, AFormat);
    return Stream.Bytes();
}

inline void Load(TKestrelDataStorage& AStorage, const QByteArray& Bytes, TKestrelDataStorageFormat AFormat) {
    TKestrelMemoryStream Stream(Bytes);
    AStorage.LoadFromStream(Stream, AFormat);
}

}  // namespace ModelTest
