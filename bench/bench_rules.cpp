// Where the time of a validation goes: loading the document, reading its
// terms, running the rules, each on the same files, with the rules' share.
//
//   bench_rules FILE...       (e.g. invoices written by bench/geninvoice.py)
#include "validate/validate.h"

#include <chrono>
#include <cstdio>

namespace {

template <class F> double seconds(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        dom::LoadError err;
        std::shared_ptr<dom::Document> doc;
        const double load = seconds([&] { doc = dom::Document::loadFile(argv[i], err); });
        if (!doc) {
            std::fprintf(stderr, "%s: %s\n", argv[i], err.message.c_str());
            status = 1;
            continue;
        }
        terms::TermList list;
        const double extract = seconds(
            [&] { list = terms::extractTerms(*doc, terms::ExtractOptions{.keepEmptyGroups = true}); });
        validate::Report report;
        const double rules = seconds([&] { report = validate::validateDocument(*doc, list); });
        std::printf("%s: load %.3f s | terms %.3f s (%.1f× load) | rules %.3f s (%.1f× load, %.0f %% of "
                    "terms + rules) | %d errors, %d warnings\n",
                    argv[i], load, extract, extract / load, rules, rules / load,
                    100 * rules / (extract + rules), report.errors(), report.warnings());
    }
    return status;
}
