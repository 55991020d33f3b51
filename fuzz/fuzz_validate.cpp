// Arbitrary bytes through loading, the terms and every rule: no crash, no
// hang, and a report that keeps its own promises (fatal findings first, a
// verdict that follows them).
#include "fuzz/fuzztargets.h"
#include "syntax/envelope.h"
#include "validate/schema.h"
#include "validate/validate.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

int tarvoFuzzValidate(const uint8_t* data, size_t size) {
    dom::LoadError err;
    auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
    // the schema stage beside the loading and the rules, as the program runs it
    validate::SchemaRun schema = validate::SchemaRun::ofBytes(bytes);
    const auto doc = dom::Document::loadMemory(*bytes, err);
    if (!doc || syntax::takeOffEnvelope(*doc).refused())
        return 0; // a Peppol envelope as the reader takes it off
    const validate::Report r = validate::validateDocument(
        *doc, terms::extractTerms(*doc, terms::ExtractOptions{.keepEmptyGroups = true}), nullptr, &schema);
    if (r.schemaChecked && r.schemaErrorCount != size_t(r.schemaErrors()) &&
        !(r.schemaErrorCount > 1000 && size_t(r.schemaErrors()) == 1001)) {
        std::fprintf(stderr, "schema errors not all listed\n");
        std::abort();
    }
    bool warned = false;
    for (const validate::Finding& f : r.findings) {
        const bool fatal = f.severity == validate::Finding::Severity::Fatal;
        if ((fatal && warned) || f.rule().empty() || f.text().empty()) {
            std::fprintf(stderr, "finding out of order or without rule\n");
            std::abort();
        }
        warned = warned || !fatal;
    }
    if (r.valid() != (r.recognised && r.errors() == 0) || (!r.recognised && !r.findings.empty())) {
        std::fprintf(stderr, "verdict does not follow the findings\n");
        std::abort();
    }
    return 0;
}

// The regression tests replay kept findings through the function above.
#ifndef TARVO_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tarvoFuzzValidate(data, size);
}
#endif
