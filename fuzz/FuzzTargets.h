#pragma once

#include <cstddef>
#include <cstdint>

// One reader per function, each taking the bytes of one whole file. A refusal by the framework (its
// own exceptions) is the expected outcome of a bad input and returns normally; anything else escapes
// and is a finding. No state is kept from one call to the next.
namespace FuzzTargets {

void BinaryProject(const uint8_t* Data, size_t Size);
void XmlProject(const uint8_t* Data, size_t Size);
void XmlParser(const uint8_t* Data, size_t Size);
void JsonProject(const uint8_t* Data, size_t Size);
void EncryptedProject(const uint8_t* Data, size_t Size);
void OptionsFile(const uint8_t* Data, size_t Size);
void XmlPreferences(const uint8_t* Data, size_t Size);
void LogConfiguration(const uint8_t* Data, size_t Size);
void XlsxSpreadsheet(const uint8_t* Data, size_t Size);
void CsvSpreadsheet(const uint8_t* Data, size_t Size);

}  // namespace FuzzTargets

// Under libFuzzer each target program defines its entry point through this macro.
#ifdef MYALBATROS_LIBFUZZER
#define MYALBATROS_FUZZ_ENTRY(Function)                                       \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) { \
        Function(Data, Size);                                                 \
        return 0;                                                             \
    }
#else
#define MYALBATROS_FUZZ_ENTRY(Function)
#endif
