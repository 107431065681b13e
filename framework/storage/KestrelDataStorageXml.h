#pragma once

#include "KestrelDataStorage.h"
#include "KestrelXmlParser.h"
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

// Raised by a reader that takes the fields to be in the order written, when a field that it took
// for missing comes after all.
struct TKestrelXmlFieldsOutOfOrder {};

class TKestrelDataObjectXMLReader : public TKestrelDataObjectReader {
public:
    // Reads the stream from its current position on as it is parsed, a slice at a time, straight
    // into the tree: the document is never held whole. Reads the root and "Version".
    // Raises EKestrelDataObjectReaderError when the bytes hold no element, EKestrelXmlParseError
    // when they are not a well-formed document or have a DOCTYPE; that fault may also come from any
    // later read that parses on to it.
    // AFieldsInOrder: a field read with a default that is not the next element counts as missing at
    // once, without a look at the rest (the order the writer keeps); should it come later after all,
    // TKestrelXmlFieldsOutOfOrder is raised.
    TKestrelDataObjectXMLReader(TKestrelDataStorage* AStorage, TKestrelStream& AStream,
                                bool AFieldsInOrder = false);
    ~TKestrelDataObjectXMLReader() override;

    // Parses the rest of the document up to the root's end tag, so that a fault behind the last
    // field read fails the load too, and leaves the stream at its end.
    void Finish();

    using TKestrelDataObjectReader::ReadDataObject;
    using TKestrelDataObjectReader::ReadDataObjectRef;

    KESTREL_DATA_OBJECT_READER_OVERRIDES

private:
    struct TRecording;
    struct TLevel;
    struct TField;
    class TCursorScope;

    // The first child element of the cursor named TagName that has not been entered, or none.
    // Entering a field streams through it without keeping it: it cannot be found again.
    const TField* FindField(QAnyStringView TagName, bool Enter, bool Required = false);
    // The next child element of the cursor in document order; none at the cursor's end.
    const TField* NextField(bool Enter, QAnyStringView EnterName);
    // The next child of a streaming cursor, its start only; none at the cursor's end.
    TField* PullField();
    // The content of a field whose start alone has been parsed, recorded.
    void RecordRest(TLevel& Level, TField& Field);
    void SkipToEnd(const TLevel& Level, int Depth);
    void SkipLeftLevels(size_t From);
    // The text of a field that must be there.
    QString RequiredText(QAnyStringView TagName);
    // All text inside a field, every line break as CR LF.
    QString Text(const TField& Field);
    // An attribute that must be there, else the XML-Attribut error with the cursor's path.
    QString RequiredAttribute(const TField& Field, const char* Name) const;
    // The required "Class" attribute; a name met before is compared in place and its string shared.
    QString ClassAttribute(const TField& Field);
    TKestrelDataObject* ReadItem(const TField& Field, bool Owned, const TKestrelClassInfo& AFieldClass);

    template <class T, class TConvert>
    T ReadRequired(QAnyStringView TagName, TConvert Convert);
    template <class T, class TConvert>
    T ReadOptional(QAnyStringView TagName, T DefaultValue, TConvert Convert);
    template <class TConvert>
    auto ConvertText(const TField& Field, TConvert Convert);

    // The "ID" of the element under the cursor.
    TKestrelGuid ReadObjectID(const TField& Field);
    [[noreturn]] void RaiseTagExpected(QAnyStringView TagName) const;

    // "/Storage/Students/Items": the names of the cursor's elements from the root down.
    QString CursorPath() const;

    TKestrelStream& FStream;
    const bool FFieldsInOrder;
    std::unique_ptr<TKestrelXmlParser> FParser;
    // The cursor: the root first, the current element last; levels are kept for reuse.
    std::vector<std::unique_ptr<TLevel>> FLevels;
    size_t FDepth = 0;
    std::string FScratch;         // the pieces of a text that comes in several
    std::vector<uint32_t> FOpen;  // the open elements of a field being recorded
    // Class names as stored and as strings: every object names its class.
    static constexpr size_t MaxKnownClasses = 32;
    std::vector<std::pair<std::string, QString>> FKnownClassNames;
};
