// Appends positions-table records (10 fields, a memo text each) and reads
// them back, for several table sizes, printing the times.
// Usage: bench_xbase [folder]   (default: the system's temporary folder)
#include "xbase/table.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const std::vector<xbase::FieldDef> kFields = {
    {"ARNR", 'C', 20, 0}, {"BEZ", 'C', 80, 0},   {"TEXT", 'M', 10, 0}, {"MENGE", 'N', 10, 3},
    {"VK", 'N', 10, 4},   {"PP", 'N', 10, 2},    {"RAB", 'N', 10, 2},  {"VKN", 'N', 10, 4},
    {"GSUM", 'N', 10, 2}, {"MWPROZ", 'N', 10, 2}};

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
    std::string file = (dir / "bench_xbase.dbf").string();
    std::printf("%9s %10s %10s %12s %12s %10s %10s\n", "records", "append ms", "ns/rec", "read all ms",
                "random ms", "dbf MB", "smt MB");
    for (int n : {25000, 50000, 100000}) {
        auto start = Clock::now();
        auto t = xbase::Table::create(file, kFields);
        for (int i = 0; i < n; ++i) {
            t->append();
            t->setText("arnr", "ART-" + std::to_string(i));
            t->setText("bez", "Sechskantschraube DIN 933 M8×40 verzinkt, Größe " + std::to_string(i % 97));
            t->setText("text", "Position " + std::to_string(i) + "\r\nLieferung in Kartons zu 100 Stück\r\n" +
                                   std::string(static_cast<std::size_t>(i % 200), '.'));
            t->setNumber("menge", i % 1000 + 0.5);
            t->setNumber("vk", 12.3456 + i);
            t->setNumber("pp", 1);
            t->setNumber("rab", 3);
            t->setNumber("gsum", (12.3456 + i) * (i % 1000 + 0.5));
            t->setNumber("mwproz", 19);
            t->post();
        }
        t->close();
        double appendMs = msSince(start);

        start = Clock::now();
        t = xbase::Table::open(file);
        std::size_t bytes = 0;
        double sum = 0;
        for (int i = 0; i < t->count(); ++i) {
            for (int f = 0; f < 10; ++f) {
                if (kFields[static_cast<std::size_t>(f)].type == 'N')
                    sum += t->number(i, f);
                else
                    bytes += t->text(i, f).size();
            }
        }
        double readMs = msSince(start);

        std::mt19937 rng(42);
        std::uniform_int_distribution<int> pick(0, n - 1);
        start = Clock::now();
        for (int k = 0; k < n; ++k) bytes += t->text(pick(rng), 2).size();
        double randomMs = msSince(start);
        t->close();

        std::printf("%9d %10.1f %10.0f %12.1f %12.1f %10.1f %10.1f\n", n, appendMs, appendMs * 1e6 / n,
                    readMs, randomMs, std::filesystem::file_size(file) / 1e6,
                    std::filesystem::file_size(t->memoPath()) / 1e6);
        if (bytes == 0 || sum == 0) return 1;
    }
    std::filesystem::remove(file);
    std::filesystem::remove((dir / "bench_xbase.smt").string());
    return 0;
}
