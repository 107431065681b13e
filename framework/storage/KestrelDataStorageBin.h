#pragma once

#include "KestrelDataSerializer.h"

// Binary form: the values in WriteData order, little-endian, without names, tags or header.

class TKestrelDataObjectBinWriter : public TKestrelDataObjectWriter {
public:
    // Writes from the stream's current position; each value goes to the stream at once.
    TKestrelDataObjectBinWriter(TKestrelDataStorage* AStorage, TKestrelStream& AStream);
    ~TKestrelDataObjectBinWriter() override;

    KESTREL_DATA_OBJECT_WRITER_OVERRIDES

private:
    std::unique_ptr<TKestrelStreamWriter> FStreamWriter;
};

class TKestrelDataObjectBinReader : public TKestrelDataObjectReader {
public:
    // Reads from the stream's current position, each value straight from the stream; bytes after
    // the tree are left alone.
    TKestrelDataObjectBinReader(TKestrelDataStorage* AStorage, TKestrelStream& AStream);
    ~TKestrelDataObjectBinReader() override;

    using TKestrelDataObjectReader::ReadDataObject;
    using TKestrelDataObjectReader::ReadDataObjectRef;

    KESTREL_DATA_OBJECT_READER_OVERRIDES

private:
    // Presence, class name (checked against the registry) and ID of an object or reference; false
    // for an absent field.
    bool ReadObjectHeader(QString& AClassName, TKestrelDataClass& AClass, TKestrelGuid& AnID);
    // Makes room in the list (and for an owning list in the object registry) for the stored count.
    void ReserveForItems(TKestrelDataList& AList, int32_t Count);

    std::unique_ptr<TKestrelStreamReader> FStreamReader;
    // The registered class names met so far and their classes: every object stores its class
    // name, and comparing it in place with these spares a string and a lookup.
    static constexpr qsizetype MaxKnownClasses = 32;
    QStringList FKnownClassNames;
    std::vector<TKestrelDataClass> FKnownClasses;
};
