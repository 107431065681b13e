/*
 * Turns a libxml2 fault code into a message for the user and offers the message constants of the
 * header as one list. A constant table pairs codes with pointers to those constants, and several
 * codes may share one text. XmlFaultText searches the table, fills the caller's detail into a text
 * that has a place for it, and falls back to a text that shows the bare number. All hands out
 * pointers to the same constants, so both functions refer to the header's objects and copy none of
 * them.
 */
#include "KestrelDataStorageConsts.h"

#include <libxml/xmlerror.h>

#include <cstring>

namespace KestrelDataStorageConsts {

namespace {

// One text for each group of libxml2's fault codes that a user can tell apart.
struct TXmlFault {
    // A libxml2 parser error value, kept as a plain int so that it compares directly with the Code
    // passed to XmlFaultText.
    int Code;
    // Points to one of the header's inline constants, which live as long as the program, so there
    // is nothing to free. XmlFaultText dereferences it without a check, so a row must not hold
    // null.
    const TKestrelResString* Text;
};

// clang-format off
constexpr TXmlFault XmlFaults[] = {
    {XML_ERR_DOCUMENT_EMPTY, &SXmlFaultEmpty},
    {XML_ERR_DOCUMENT_END, &SXmlFaultExtraContent},
    {XML_ERR_EXTRA_CONTENT, &SXmlFaultExtraContent},
    {XML_ERR_INVALID_HEX_CHARREF, &SXmlFaultCharRef},
    {XML_ERR_INVALID_DEC_CHARREF, &SXmlFaultCharRef},
    {XML_ERR_INVALID_CHARREF, &SXmlFaultCharRef},
    {XML_ERR_CHARREF_AT_EOF, &SXmlFaultCharRef},
    {XML_ERR_CHARREF_IN_PROLOG, &SXmlFaultCharRef},
    {XML_ERR_CHARREF_IN_EPILOG, &SXmlFaultCharRef},
    {XML_ERR_INVALID_CHAR, &SXmlFaultInvalidChar},
    {XML_ERR_INVALID_ENCODING, &SXmlFaultInvalidChar},
    {XML_ERR_UNKNOWN_ENCODING, &SXmlFaultEncoding},
    {XML_ERR_UNSUPPORTED_ENCODING, &SXmlFaultEncoding},
    {XML_ERR_ENCODING_NAME, &SXmlFaultEncodingName},
    {XML_ERR_UNDECLARED_ENTITY, &SXmlFaultEntity},
    {XML_WAR_UNDECLARED_ENTITY, &SXmlFaultEntity},
    {XML_ERR_ENTITYREF_SEMICOL_MISSING, &SXmlFaultReference},
    {XML_ERR_ENTITYREF_NO_NAME, &SXmlFaultReference},
    {XML_ERR_ENTITYREF_AT_EOF, &SXmlFaultReference},
    {XML_ERR_PEREF_AT_EOF, &SXmlFaultReference},
    {XML_ERR_PEREF_IN_PROLOG, &SXmlFaultReference},
    {XML_ERR_PEREF_IN_EPILOG, &SXmlFaultReference},
    {XML_ERR_PEREF_NO_NAME, &SXmlFaultReference},
    {XML_ERR_PEREF_SEMICOL_MISSING, &SXmlFaultReference},
    {XML_ERR_ENTITY_LOOP, &SXmlFaultReference},
    {XML_ERR_LT_IN_ATTRIBUTE, &SXmlFaultLtInAttribute},
    {XML_ERR_ATTRIBUTE_NOT_STARTED, &SXmlFaultAttribute},
    {XML_ERR_ATTRIBUTE_NOT_FINISHED, &SXmlFaultAttribute},
    {XML_ERR_ATTRIBUTE_WITHOUT_VALUE, &SXmlFaultAttribute},
    {XML_ERR_STRING_NOT_STARTED, &SXmlFaultAttribute},
    {XML_ERR_STRING_NOT_CLOSED, &SXmlFaultAttribute},
    {XML_ERR_EQUAL_REQUIRED, &SXmlFaultAttribute},
    {XML_ERR_ATTRIBUTE_REDEFINED, &SXmlFaultAttributeTwice},
    {XML_ERR_COMMENT_NOT_FINISHED, &SXmlFaultComment},
    {XML_ERR_HYPHEN_IN_COMMENT, &SXmlFaultComment},
    {XML_ERR_PI_NOT_STARTED, &SXmlFaultInstruction},
    {XML_ERR_PI_NOT_FINISHED, &SXmlFaultInstruction},
    {XML_ERR_RESERVED_XML_NAME, &SXmlFaultInstruction},
    {XML_ERR_XMLDECL_NOT_STARTED, &SXmlFaultDeclaration},
    {XML_ERR_XMLDECL_NOT_FINISHED, &SXmlFaultDeclaration},
    {XML_ERR_VERSION_MISSING, &SXmlFaultDeclaration},
    {XML_ERR_UNKNOWN_VERSION, &SXmlFaultDeclaration},
    {XML_ERR_VERSION_MISMATCH, &SXmlFaultDeclaration},
    {XML_ERR_STANDALONE_VALUE, &SXmlFaultDeclaration},
    {XML_ERR_MISPLACED_CDATA_END, &SXmlFaultCData},
    {XML_ERR_CDATA_NOT_FINISHED, &SXmlFaultCData},
    {XML_ERR_NAME_REQUIRED, &SXmlFaultName},
    {XML_ERR_INVALID_URI, &SXmlFaultName},
    {XML_ERR_URI_REQUIRED, &SXmlFaultName},
    {XML_ERR_LT_REQUIRED, &SXmlFaultTag},
    {XML_ERR_GT_REQUIRED, &SXmlFaultTag},
    {XML_ERR_LTSLASH_REQUIRED, &SXmlFaultTag},
    {XML_ERR_TAG_NOT_FINISHED, &SXmlFaultUnfinished},
    {XML_ERR_TAG_NAME_MISMATCH, &SXmlFaultMismatch},
    {XML_ERR_NOT_WELL_BALANCED, &SXmlFaultUnfinished},
    {XML_ERR_DOCTYPE_NOT_FINISHED, &SXmlDoctype},
    {XML_ERR_SPACE_REQUIRED, &SXmlFaultSpace},
    {XML_ERR_NAME_TOO_LONG, &SXmlFaultTooLarge},
};
// clang-format on

}  // namespace

// Detail is used only when the chosen text has a %s and is dropped otherwise. With the detail
// "abc", XML_ERR_UNDECLARED_ENTITY gives a message that names abc, while XML_ERR_SPACE_REQUIRED
// gives its fixed sentence. An empty Detail is not caught here: the message then has nothing
// between its quotation marks.
QString XmlFaultText(int Code, const QString& Detail) {
    // The first matching row wins. No code stands in two rows, so the order of the table does not
    // matter as long as a new row does not repeat a code.
    for (const TXmlFault& Fault : XmlFaults) {
        if (Fault.Code == Code) {
            // The test looks at the text stored in the constant, not at what LoadResString
            // returns, so the stored text decides whether Detail is passed on. Exactly one
            // argument is supplied, so a text used in the table may have at most one %s; one with
            // only a %d would take the unformatted branch.
            return std::strstr(Fault.Text->Text, "%s") ? FormatResString(*Fault.Text, {Detail})
                                                       : LoadResString(*Fault.Text);
        }
    }
    // Reached for a code without a row, so a code the table does not know still gives a message.
    // Code 0, for example, ends in "(Fehler 0)". The number replaces a %d here, unlike the %s of
    // the table's texts.
    return FormatResString(SXmlFaultOther, {Code});
}

// The array is static because the span only points into it; a local array would be gone when the
// caller reads the span. Nothing ties the list to the header: a constant added there but not here
// still compiles and is merely absent from the result. The order differs from the header in places
// (SNestingTooDeep comes after SFileAccessDenied), so look entries up by what they point to and
// not by position.
std::span<const TKestrelResString* const> All() {
    // One entry per line keeps merges of new texts simple.
    // clang-format off
    static const TKestrelResString* const Entries[] = {
        &SObjectInstanceNil,
        &SNoClassName,
        &SClassNotRegistered,
        &SObjectClassMismatch,
        &SObjectOwnedTwice,
        &SNotXmlData,
        &SNotBinaryData,
        &SNotJsonData,
        &SJsonSyntaxError,
        &SJsonNestingTooDeep,
        &SJsonNoObject,
        &SJsonFileError,
        &SJsonMemberExpected,
        &SXmlTagExpected,
        &SXmlAttributeExpected,
        &SXmlNestingTooDeep,
        &SFileNotExists,
        &SPathInvalid,
        &SFileAccessDenied,
        &SNestingTooDeep,
        &SErrorCaption,
        &SLoadIncomplete,
        &SFileError,
        &SXmlMalformed,
        &SXmlFileMalformed,
        &SXmlTooDeep,
        &SXmlDoctype,
        &SXmlFaultOther,
        &SXmlFaultEmpty,
        &SXmlFaultExtraContent,
        &SXmlFaultCharRef,
        &SXmlFaultInvalidChar,
        &SXmlFaultEncoding,
        &SXmlFaultMarkMismatch,
        &SXmlFaultEncodingName,
        &SXmlFaultEntity,
        &SXmlFaultReference,
        &SXmlFaultLtInAttribute,
        &SXmlFaultAttribute,
        &SXmlFaultAttributeTwice,
        &SXmlFaultComment,
        &SXmlFaultInstruction,
        &SXmlFaultDeclaration,
        &SXmlFaultCData,
        &SXmlFaultName,
        &SXmlFaultTag,
        &SXmlFaultMismatch,
        &SXmlFaultUnfinished,
        &SXmlFaultMarkup,
        &SXmlFaultSpace,
        &SXmlFaultTooLarge,
    };
    // clang-format on
    return Entries;
}

}  // namespace KestrelDataStorageConsts
