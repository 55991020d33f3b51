// The fuzz targets as plain functions, so that the tests can replay kept
// findings through exactly the code the fuzzer ran.
#pragma once

#include <cstddef>
#include <cstdint>

int tarvoFuzzReader(const uint8_t* data, size_t size);
int tarvoFuzzEmbpdf(const uint8_t* data, size_t size);
int tarvoFuzzTemplate(const uint8_t* data, size_t size);
int tarvoFuzzPdf(const uint8_t* data, size_t size);
int tarvoFuzzValidate(const uint8_t* data, size_t size);
int tarvoFuzzLenient(const uint8_t* data, size_t size);
int tarvoFuzzTerms(const uint8_t* data, size_t size);
int tarvoFuzzPdfcheck(const uint8_t* data, size_t size);
