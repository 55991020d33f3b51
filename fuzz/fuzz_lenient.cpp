// Arbitrary bytes through the lenient read: the header fields, every line
// item with its findings, the header rows and the notice. An invoice the
// strict read takes whole (header and every line) must read leniently to the
// same fields with no finding.
#include "fuzz/fuzztargets.h"
#include "reader/xmlva.h"
#include "viewmodel/headerrows.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Every field of the header and of each line item, as text and bit patterns.
struct Snapshot {
    bool ok = false;
    bool linesWhole = true; // no line item was refused
    std::vector<std::string> texts;
    std::vector<uint64_t> numbers;
    size_t findings = 0;
};

void addNumber(Snapshot& s, double v) {
    uint64_t bits = 0;
    if (v == 0) v = 0; // -0 and 0 alike
    if (std::isnan(v)) v = NAN;
    std::memcpy(&bits, &v, sizeof bits);
    s.numbers.push_back(bits);
}

void addLine(Snapshot& s) {
    for (const std::string* t : {&er_arnr, &er_bez, &er_text}) s.texts.push_back(*t);
    for (double v : {er_menge, er_vk, er_pp, er_rab, er_mwproz, er_gsum}) addNumber(s, v);
    addNumber(s, er_textzeile ? 1 : 0);
}

Snapshot read(std::string_view bytes, bool lenient) {
    Snapshot s;
    s.ok = xmlvaReadMemory(bytes, "fuzz.xml", ReadOptions{.lenient = lenient});
    if (s.ok) {
        for (const ERField& f : erHeaderFields()) {
            if (f.text) s.texts.push_back(*f.text);
            if (f.number) addNumber(s, *f.number);
            if (f.table)
                for (int r = 0; r <= nGRabMax1; ++r)
                    for (int c = 0; c <= nGRabMax2; ++c) addNumber(s, f.table[r][c]);
        }
        addNumber(s, er_valuta_angegeben ? 1 : 0);
        try {
            addLine(s);
            for (int i = 0; i < 100000 && NextItem(false); ++i) addLine(s);
        } catch (const std::exception&) {
            s.linesWhole = false;
            if (lenient) fail("a line item was refused by the lenient read");
        }
        if (lenient) {
            // the header rows and the notice of what was found
            for (const HeaderRow& r : buildHeaderRows()) headerRowLabelHeight(r, 12);
            for (const std::string& f : er_findings)
                if (f.empty()) fail("empty finding");
            incompleteNotice(er_findings.size());
            notInViewNotice(er_findings.size());
        }
        s.findings = er_findings.size();
    }
    CloseERechXML();
    return s;
}

} // namespace

int tarvoFuzzLenient(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Snapshot lenient = read(bytes, true);
    const Snapshot strict = read(bytes, false);
    if (strict.ok && !lenient.ok) fail("the strict read took what the lenient one refused");
    if (strict.ok && strict.linesWhole) {
        if (lenient.findings != 0) fail("findings on an invoice the strict read takes");
        if (strict.texts != lenient.texts || strict.numbers != lenient.numbers)
            fail("the lenient read differs from the strict one");
    }
    return 0;
}

// The regression tests replay kept findings through the function above.
#ifndef TARVO_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tarvoFuzzLenient(data, size);
}
#endif
