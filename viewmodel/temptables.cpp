#include "viewmodel/temptables.h"

#include "reader/xmlva.h"
#include "tempdir/tempdir.h"

#include <ctime>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::string g_fixedStamp;

// Numeric fields are 20 wide (the widest an xBase number can be), so that
// prices and sums of any realistic size keep their true value.
const std::vector<xbase::FieldDef> posDefs = {
    {"ARNR", 'C', 20, 0}, {"BEZ", 'C', 80, 0},   {"TEXT", 'M', 10, 0}, {"MENGE", 'N', 20, 3},
    {"VK", 'N', 20, 4},   {"PP", 'N', 20, 2},    {"RAB", 'N', 20, 2},  {"VKN", 'N', 20, 4},
    {"GSUM", 'N', 20, 2}, {"MWPROZ", 'N', 20, 2}};

const std::vector<xbase::FieldDef> kopfDefs = {{"UEB", 'C', 200, 0},
                                               {"BEZ", 'C', 200, 0},
                                               {"WERTL", 'C', 200, 0},
                                               {"WERTR", 'C', 200, 0},
                                               {"WERTM", 'M', 10, 0}};

bool exists(const std::string& p) {
    std::error_code ec;
    return fs::exists(p, ec) || ec;
}

} // namespace

const std::vector<xbase::FieldDef>& kopfFieldDefs() {
    return kopfDefs;
}
const std::vector<xbase::FieldDef>& posFieldDefs() {
    return posDefs;
}

std::string safeFileNamePart(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        bool bad = u < 32 || u == 127 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
        out += bad ? '_' : c;
    }
    // "." and ".." alone would name a folder, not a part of a file name.
    if (out == "." || out == "..") out.assign(out.size(), '_');
    // A file name holds at most 255 bytes; a longer number is cut, never
    // inside a UTF-8 character.
    if (out.size() > kMaxFileNamePart) {
        size_t cut = kMaxFileNamePart;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out;
}

std::string currentTimeStamp() {
    if (!g_fixedStamp.empty()) return g_fixedStamp;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%H%M%S", &tm);
    return buf;
}

void TempTables::setFixedTimeStamp(const std::string& stamp) {
    g_fixedStamp = stamp;
}

TempTables::~TempTables() {
    for (auto* t : {&kopf_, &pos_}) {
        try {
            if (*t) (*t)->close();
        } catch (const std::exception&) {
            // what could not be written is lost with the table
        }
    }
}

void TempTables::NewTempDbf(const std::string& cDb) {
    cTPfad = folder_.empty() ? tempdir::folder() : (fs::path(folder_) / "").string();
    cTStamp = currentTimeStamp();
    if (cDb != "P" && cDb != "K") return;

    std::unique_ptr<xbase::Table>& table = cDb == "P" ? pos_ : kopf_;
    if (table) {
        table->close();
        table.reset();
    }
    // Another window (or another copy of the program) may have made a table
    // for the same invoice number in the same second; its files are never
    // touched, the new table takes the next free name instead.
    std::string base = cTPfad + cDb + safeFileNamePart(er_rnr) + cTStamp;
    std::string dbf = base + ".dbf", smt = base + ".smt";
    for (int n = 2; exists(dbf) || exists(smt); ++n) {
        // a folder that cannot be examined must not keep the window waiting
        if (n > 1000)
            throw std::runtime_error(
                "Für die temporäre Tabelle ist kein freier Dateiname zu finden: " + base + ".dbf");
        dbf = base + "_" + std::to_string(n) + ".dbf";
        smt = base + "_" + std::to_string(n) + ".smt";
    }
    (cDb == "P" ? cPDbf : cKDbf) = dbf;
    (cDb == "P" ? cPSMT : cKSMT) = smt;
    if (folder_.empty()) {
        // marked as this program's before they exist, so that a crash leaves
        // nothing a later start would not remove
        tempdir::claim(dbf);
        tempdir::claim(smt);
    }
    table = xbase::Table::create(dbf, cDb == "P" ? posDefs : kopfDefs);
}

void TempTables::ArtikelGrid() {
    NewTempDbf("P");
    do {
        pos_->append();
        pos_->setText("arnr", er_arnr);
        pos_->setText("bez", er_bez);
        pos_->setText("text", er_text);
        // a text row: its numbers stay blank, shown and printed as nothing
        if (er_textzeile) {
            pos_->post();
            continue;
        }
        pos_->setNumber("menge", er_menge);
        pos_->setNumber("vk", er_vk);
        pos_->setNumber("pp", er_pp);
        pos_->setNumber("rab", er_rab);
        pos_->setNumber("mwproz", er_mwproz);
        pos_->setNumber("gsum", er_gsum);
        pos_->post();
    } while (NextItem(false));
}

void TempTables::addEmptyToSingle() {
    if (!pos_ || pos_->count() != 1) return;
    pos_->append();
    pos_->setText("arnr", "");
    pos_->post();
}

void TempTables::flush() {
    if (kopf_) kopf_->flush();
    if (pos_) pos_->flush();
}

void TempTables::closeAndRemove() noexcept {
    for (auto* t : {&pos_, &kopf_}) {
        try {
            if (*t) (*t)->close();
        } catch (const std::exception&) {
            // the files are deleted next; what they lack no longer matters
        }
        t->reset();
    }
    for (const std::string* p : {&cPDbf, &cPSMT, &cKDbf, &cKSMT}) tempdir::removeFile(*p);
}
