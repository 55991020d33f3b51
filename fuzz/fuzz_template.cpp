// Arbitrary bytes as a report template: the loader, and for every template it
// accepts the layout engine on a few small records, as printing would do.
#include "fuzz/fuzztargets.h"
#include "report/engine.h"
#include "report/layout.h"

#include <cstddef>
#include <cstdint>

namespace {

class Records : public report::DataSource {
  public:
    explicit Records(int n) : n_(n) {}
    int count() const override { return n_; }
    report::Value value(int rec, std::string_view field) const override {
        report::Value v;
        if (field.size() > 1 && field[0] == 'M') { // MENGE, MWPROZ: numbers
            v.numeric = true;
            v.number = rec * 1234.5 - 7;
        } else {
            v.text = std::string(field) + " " + std::to_string(rec) + "\nzweite Zeile mit Wörtern";
        }
        return v;
    }

  private:
    int n_;
};

} // namespace

int tarvoFuzzTemplate(const uint8_t* data, size_t size) {
    report::Layout layout;
    std::string error;
    if (!report::loadTemplateFromMemory(std::string_view(reinterpret_cast<const char*>(data), size), layout,
                                        error))
        return 0;
    const Records kopf(3), pos(5);
    const report::FixedWidthMeasurer measurer;
    report::layoutReport(layout, kopf, pos, measurer);
    return 0;
}

// The regression tests replay kept findings through the function above.
#ifndef TARVO_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tarvoFuzzTemplate(data, size);
}
#endif
