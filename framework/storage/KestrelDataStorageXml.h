#pragma once

#include "KestrelDataStorage.h"
#include "KestrelXmlDocument.h"
#include "KestrelXmlWriter.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// XML form: the root "Storage" holds "Version" and then one element per field, named after it;
// objects, lists, embedded groups, shortcuts and drawing values are nested elements.

class TKestrelDataObjectXMLWriter : public TKestrelDataObjectWriter {
public:
    // Starts the document with its root and the storage class's "Version".
    TKestrelDataObjectXMLWriter(TKestrelDataStorage* AStorage, TKestrelStream& AStream);

    // Writes the whole document to the stream at its current position. Raises
    // EKestrelXmlWriterError when a text holds a character XML forbids; the stream then receives
    // nothing.
    void Finish();

    KESTREL_DATA_OBJECT_WRITER_OVERRIDES

private:
    void WriteText(QAnyStringView TagName, const QString& Text);
    // The element of an object or reference with its "Class" and "ID", left open.
    void BeginObjectElement(QAnyStringView TagName, const TKestrelDataObject& AnObject);

    // The element being written is the innermost open one: the writer's cursor.
    TKestrelXmlWriter FXMLDocument;
    TKestrelStream& FXMLStream;
};

// The names of an element's children passed so far, as bits of their hashes.
using TKestrelXmlNameSet = std::array<uint64_t, 8>;

class TKestrelDataObjectXMLReader : public TKestrelDataObjectReader {
public:
    // Reads the stream from its current position to its end, parses it and reads "Version". A
    // memory stream read from its start hands its bytes over (they are parsed in place) and is
    // left empty.
    // Raises EKestrelDataObjectReaderError when the bytes hold no element, EKestrelXmlParseError
    // when they are not a well-formed document or have a DOCTYPE.
    TKestrelDataObjectXMLReader(TKestrelDataStorage* AStorage, TKestrelStream& AStream);
    ~TKestrelDataObjectXMLReader() override;

    using TKestrelDataObjectReader::ReadDataObject;
    using TKestrelDataObjectReader::ReadDataObjectRef;

    KESTREL_DATA_OBJECT_READER_OVERRIDES

private:
    // One level of the cursor: an element and where the next field is likely to be. Fields are
    // read in the order they were written, so the lookup first tries the child after the last
    // one found. Seen holds the bits of the name of every child before Next: a name without its
    // bits cannot stand there, so the first such child is at Next or behind it.
    struct TCursor {
        pugi::xml_node Element;
        pugi::xml_node Next;
        TKestrelXmlNameSet Seen{};
    };
    class TCursorScope;

    // The first child element of the cursor named TagName, or an empty node.
    pugi::xml_node FindField(QAnyStringView TagName);
    // The text of a field that must be there.
    QString RequiredText(QAnyStringView TagName);
    // An attribute that must be there, else the XML-Attribut error with the cursor's path.
    QString RequiredAttribute(pugi::xml_node Element, const char* Name) const;
    // The required "Class" attribute; a name met before is compared in place and its string shared.
    QString ClassAttribute(pugi::xml_node Element);

    template <class T, class TConvert>
    T ReadRequired(QAnyStringView TagName, TConvert Convert);
    template <class T, class TConvert>
    T ReadOptional(QAnyStringView TagName, T DefaultValue, TConvert Convert);

    // The "ID" of the element under the cursor.
    TKestrelGuid ReadObjectID();
    [[noreturn]] void RaiseTagExpected(QAnyStringView TagName) const;
    void RemoveFirstChildElement();

    // "/Storage/Students/Items": the names of the cursor's elements from the root down.
    QString CursorPath() const;

    std::unique_ptr<TKestrelXmlDocument> FXMLDocument;
    std::vector<TCursor> FXMLCursor;  // the root first, the current element last
    // Class names as stored and as strings: every object names its class.
    static constexpr size_t MaxKnownClasses = 32;
    std::vector<std::pair<std::string, QString>> FKnownClassNames;
};
