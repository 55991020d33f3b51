#include "reader/mapping.h"
#include "reader/xmlva.h"

bool DecodeEmbeddedPDF(EmbeddedPdf& out) {
    out = EmbeddedPdf();
    return false;
}

std::string GetEmbeddedPDF() {
    return {};
}
