// Replays every kept fuzz finding and every seed through the fuzz targets'
// own code: none may crash, hang or break a checked rule again.
#include "fuzz/fuzztargets.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Target {
    const char* name;
    int (*run)(const uint8_t*, size_t);
};

const Target kTargets[] = {
    {"fuzz_reader", tarvoFuzzReader},     {"fuzz_embpdf", tarvoFuzzEmbpdf},
    {"fuzz_template", tarvoFuzzTemplate}, {"fuzz_pdf", tarvoFuzzPdf},
    {"fuzz_lenient", tarvoFuzzLenient},   {"fuzz_terms", tarvoFuzzTerms},
    {"fuzz_validate", tarvoFuzzValidate}, {"fuzz_pdfcheck", tarvoFuzzPdfcheck},
};

std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file()) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FuzzRegression, KeptFindingsAndSeedsRunCleanly) {
    size_t replayed = 0;
    for (const Target& t : kTargets) {
        for (const fs::path& dir : {fs::path(TARVO_FIXTURES) / "fuzz" / t.name,
                                    fs::path(TARVO_SOURCE_DIR) / "fuzz" / "seeds" / t.name}) {
            for (const fs::path& f : filesIn(dir)) {
                SCOPED_TRACE(f.string());
                std::ifstream in(f, std::ios::binary);
                std::ostringstream s;
                s << in.rdbuf();
                const std::string bytes = s.str();
                EXPECT_EQ(t.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
                ++replayed;
            }
        }
    }
    EXPECT_GT(replayed, 0u);
}

} // namespace
