// dBASE III tables with a memo file.
//
// Data file (".dbf"), little-endian:
//   header, 32 bytes:
//     0      version: 0x83 (dBASE III with memo) when the table has memo fields, else 0x03
//     1..3   date of last update: year - 1900, month, day
//     4..7   number of records
//     8..9   header length: 32 + 32 * fields + 1
//     10..11 record length: 1 + sum of the field widths in bytes
//     12..31 zero
//   one 32-byte descriptor per field:
//     0..10  name, upper case, zero-padded
//     11     type 'C', 'N' or 'M'
//     12..15 zero
//     16     width in bytes (low byte)
//     17     decimals; for a character field wider than 255 bytes the high byte
//            of its width (the Clipper convention for wide character fields)
//     18..31 zero
//   0x0D ending the header, then the records in append order, each a deletion
//   flag (' ') followed by the fields, and 0x1A after the last record.
//
// Field contents:
//   'C' UTF-8 text padded with blanks. A field of `len` characters is 4 * len
//       bytes wide, so any `len` characters fit; opening a table takes a
//       character field's width in characters as its byte width / 4.
//   'N' right-aligned ASCII number, '.' as decimal point, `dec` decimals; a
//       value that does not fit gets fewer decimals, then the compact exponent
//       form ("1.2345e15"); blank when never set.
//   'M' 10 bytes: the memo's first block number in the memo file as ASCII
//       digits, right-aligned; blank when the record has no memo text.
//
// Memo file (".smt", same name), little-endian, in blocks of 64 bytes:
//   block 0..7 (512 bytes) the header:
//     0..3   next free block number
//     4..5   block size (64)
//     6..7   zero
//     8..15  "TVSMT1\0\0"
//     16..   zero
//   a memo starts at a block boundary:
//     0..3   "MEMO"
//     4..7   length of the text in bytes
//     8..    the text as it was given (any bytes, 0x1A and CR LF included),
//            zero-padded to the end of its last block
//
// Writing is buffered: posted records and memos collect in memory and reach
// the files when the buffer grows large, when a record is read, and at close;
// each write also updates the header's record count, so the files on disk
// always form a valid table with the records written so far.
#include "xbase/table.h"

#include "fileio/fileio.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace xbase {

namespace {

constexpr std::size_t kFlushSize = 256 * 1024;
constexpr std::size_t kReadAhead = 64 * 1024;
constexpr std::uint32_t kBlockSize = 64;
constexpr std::uint32_t kMemoHeaderSize = 512;
constexpr std::uint32_t kMemoEntryHeader = 8;
constexpr char kMemoSignature[8] = {'T', 'V', 'S', 'M', 'T', '1', 0, 0};
constexpr int kMemoWidth = 10;
constexpr int kMaxFields = 255;

void putU16(char* p, unsigned v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>((v >> 8) & 0xFF);
}

void putU32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

unsigned getU16(const char* p) {
    return static_cast<unsigned char>(p[0]) | (static_cast<unsigned>(static_cast<unsigned char>(p[1])) << 8);
}

std::uint32_t getU32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

std::string numberText(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

using fileio::Fd;

// The German sentence for a failed file operation: what failed, why.
TableError fileError(const std::string& what, int err) {
    return TableError(fileio::failure(what, err));
}

bool readAll(int fd, char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        ssize_t n = ::pread(fd, data, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// Takes the exclusive lock of a table's data file or throws.
void lockExclusive(int fd, const std::string& path) {
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) return;
    if (errno == EWOULDBLOCK) throw TableError("Die Tabelle " + path + " wird bereits verwendet.");
    throw fileError("Die Tabelle " + path + " kann nicht gesperrt werden", errno);
}

// Number of bytes of the longest prefix of `s` with at most `maxChars` UTF-8
// characters and at most `maxBytes` bytes that ends on a character boundary.
std::size_t utf8Prefix(std::string_view s, std::size_t maxChars, std::size_t maxBytes) {
    std::size_t chars = 0, cut = s.size();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (chars == maxChars) {
            cut = i;
            break;
        }
        ++chars;
    }
    if (cut <= maxBytes) return cut;
    cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

// Adds one unit in the last place to a string of decimal digits; true when
// the carry runs out of the front ("99" becomes "00").
bool incrementDigits(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

// `v` (finite) with `dec` decimals, rounded half away from zero on the
// shortest decimal form that reads back as `v`.
std::string fixedText(double v, int dec) {
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    auto point = s.find('.');
    std::string intPart(s.substr(0, point));
    std::string frac(point == std::string_view::npos ? std::string_view() : s.substr(point + 1));
    bool roundUp = false;
    if (frac.size() > static_cast<std::size_t>(dec)) {
        roundUp = frac[static_cast<std::size_t>(dec)] >= '5';
        frac.resize(static_cast<std::size_t>(dec));
    } else {
        frac.append(static_cast<std::size_t>(dec) - frac.size(), '0');
    }
    std::string digits = intPart + frac;
    if (roundUp && incrementDigits(digits)) digits.insert(digits.begin(), '1');
    std::string out = digits.substr(0, digits.size() - frac.size());
    if (dec > 0) out += '.' + digits.substr(digits.size() - frac.size());
    bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (v < 0 && !zero) out.insert(out.begin(), '-');
    return out;
}

// `v` (finite, not zero) in the compact exponent form with `sig` significant
// digits at most, rounded half away from zero: "1.2345e15", "-5e-7".
std::string exponentText(double v, int sig) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    auto e = s.find('e');
    std::string digits;
    for (char c : s.substr(0, e))
        if (c != '.') digits += c;
    int exp = 0;
    std::string_view es = s.substr(e + 1);
    if (!es.empty() && es.front() == '+') es.remove_prefix(1);
    std::from_chars(es.data(), es.data() + es.size(), exp);
    if (digits.size() > static_cast<std::size_t>(sig)) {
        bool roundUp = digits[static_cast<std::size_t>(sig)] >= '5';
        digits.resize(static_cast<std::size_t>(sig));
        if (roundUp && incrementDigits(digits)) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exp;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = v < 0 ? "-" : "";
    out += digits[0];
    if (digits.size() > 1) out += '.' + digits.substr(1);
    out += 'e' + std::to_string(exp);
    return out;
}

// The text stored for `v` in a numeric field of width `len` with `dec`
// decimals; nullopt when not even the exponent form fits.
std::optional<std::string> numericText(double v, int len, int dec) {
    for (int d = dec; d >= 0; --d) {
        std::string s = fixedText(v, d);
        if (s.size() <= static_cast<std::size_t>(len)) return s;
    }
    for (int sig = 17; sig >= 1; --sig) {
        std::string s = exponentText(v, sig);
        if (s.size() <= static_cast<std::size_t>(len)) return s;
    }
    return std::nullopt;
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

std::string_view trim(std::string_view s) {
    s = trimRight(s);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

struct Column {
    FieldDef def;
    int offset; // in the record, after the deletion flag
    int width;  // bytes
};

class DbfTable final : public Table {
  public:
    DbfTable(std::string dbfPath, std::string memoPath)
        : dbfPath_(std::move(dbfPath)), memoPath_(std::move(memoPath)) {}

    ~DbfTable() override {
        try {
            close();
        } catch (...) {
            // Nothing sensible is left to do with a failed write at destruction.
        }
    }

    static std::unique_ptr<DbfTable> create(const std::string& dbfPath, const std::vector<FieldDef>& fields);
    static std::unique_ptr<DbfTable> open(const std::string& dbfPath);

    const std::vector<FieldDef>& fields() const override { return defs_; }

    int fieldIndex(std::string_view name) const override {
        for (std::size_t i = 0; i < cols_.size(); ++i)
            if (sameName(cols_[i].def.name, name)) return static_cast<int>(i);
        return -1;
    }

    void append() override {
        checkOpen();
        if (pending_) post();
        record_.assign(static_cast<std::size_t>(recLen_), ' ');
        memos_.assign(cols_.size(), std::string());
        pending_ = true;
    }

    void setText(std::string_view field, std::string_view value) override {
        const Column& c = column(field, true);
        std::size_t i = static_cast<std::size_t>(&c - cols_.data());
        if (c.def.type == 'M') {
            memos_[i] = std::string(value);
            return;
        }
        if (c.def.type != 'C') throw TableError("Das Feld " + c.def.name + " ist kein Textfeld.");
        std::size_t n =
            utf8Prefix(value, static_cast<std::size_t>(c.def.len), static_cast<std::size_t>(c.width));
        char* p = record_.data() + c.offset;
        std::memcpy(p, value.data(), n);
        std::memset(p + n, ' ', static_cast<std::size_t>(c.width) - n);
    }

    void setNumber(std::string_view field, double value) override {
        const Column& c = column(field, true);
        if (c.def.type != 'N') throw TableError("Das Feld " + c.def.name + " ist kein Zahlenfeld.");
        std::optional<std::string> s;
        if (std::isfinite(value)) s = numericText(value, c.width, c.def.dec);
        if (!s)
            throw TableError("Die Zahl " + numberText(value) + " passt nicht in das Feld " + c.def.name +
                             ".");
        char* p = record_.data() + c.offset;
        std::size_t pad = static_cast<std::size_t>(c.width) - s->size();
        std::memset(p, ' ', pad);
        std::memcpy(p + pad, s->data(), s->size());
    }

    void post() override {
        checkOpen();
        if (!pending_) throw TableError("In der Tabelle " + dbfPath_ + " wird kein Datensatz angelegt.");
        if (count_ == INT32_MAX) throw TableError("Die Tabelle " + dbfPath_ + " ist voll.");
        for (std::size_t i = 0; i < cols_.size(); ++i) {
            if (cols_[i].def.type != 'M') continue;
            char* p = record_.data() + cols_[i].offset;
            std::memset(p, ' ', kMemoWidth);
            if (memos_[i].empty()) continue;
            std::uint32_t block = storeMemo(memos_[i]);
            std::string digits = std::to_string(block);
            std::memcpy(p + kMemoWidth - digits.size(), digits.data(), digits.size());
        }
        dataBuf_ += record_;
        ++count_;
        pending_ = false;
        memos_.clear();
        if (dataBuf_.size() + memoBuf_.size() >= kFlushSize) writeBuffers();
    }

    int count() const override { return count_; }

    std::string text(int rec, int field) const override {
        const Column& c = column(field);
        std::string_view raw = rawField(rec, c);
        if (c.def.type == 'M') return memoText(raw);
        if (c.def.type == 'N') return std::string(trim(raw));
        return std::string(trimRight(raw));
    }

    double number(int rec, int field) const override {
        const Column& c = column(field);
        if (c.def.type != 'N') throw TableError("Das Feld " + c.def.name + " ist kein Zahlenfeld.");
        std::string_view s = trim(rawField(rec, c));
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        double v = 0;
        auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        return r.ec == std::errc() ? v : 0.0;
    }

    bool isBlank(int rec, int field) const override {
        const Column& c = column(field);
        return trim(rawField(rec, c)).empty();
    }

    void close() override {
        if (data_.get() < 0) return;
        try {
            if (pending_) post();
            writeBuffers();
        } catch (...) {
            release();
            throw;
        }
        const int err = release();
        if (err != 0) throw fileError("Die Tabelle " + dbfPath_ + " kann nicht geschlossen werden", err);
    }

    const std::string& dbfPath() const override { return dbfPath_; }
    const std::string& memoPath() const override { return memoPath_; }

  private:
    // Closes both files (also releasing the lock); the errno value of the
    // first failed close, else 0.
    int release() {
        int err = 0;
        if (data_.close(dbfPath_) != 0) err = errno;
        if (memo_.close(memoPath_) != 0 && err == 0) err = errno;
        pending_ = false;
        dataBuf_.clear();
        memoBuf_.clear();
        return err;
    }

    void checkOpen() const {
        if (data_.get() < 0) throw TableError("Die Tabelle " + dbfPath_ + " ist geschlossen.");
    }

    const Column& column(std::string_view name, bool forWriting) const {
        checkOpen();
        if (forWriting && !pending_)
            throw TableError("In der Tabelle " + dbfPath_ + " wird kein Datensatz angelegt.");
        int i = fieldIndex(name);
        if (i < 0)
            throw TableError("Das Feld " + std::string(name) + " gibt es in der Tabelle " + dbfPath_ +
                             " nicht.");
        return cols_[static_cast<std::size_t>(i)];
    }

    const Column& column(int field) const {
        checkOpen();
        if (field < 0 || static_cast<std::size_t>(field) >= cols_.size())
            throw TableError("Das Feld Nr. " + std::to_string(field) + " gibt es in der Tabelle " + dbfPath_ +
                             " nicht.");
        return cols_[static_cast<std::size_t>(field)];
    }

    std::uint32_t storeMemo(const std::string& text) {
        std::uint64_t blocks = (kMemoEntryHeader + text.size() + kBlockSize - 1) / kBlockSize;
        if (text.size() > UINT32_MAX - kMemoEntryHeader || nextBlock_ + blocks > UINT32_MAX)
            throw TableError("Die Memodatei " + memoPath_ + " ist voll.");
        std::uint32_t block = nextBlock_;
        char head[kMemoEntryHeader] = {'M', 'E', 'M', 'O'};
        putU32(head + 4, static_cast<std::uint32_t>(text.size()));
        memoBuf_.append(head, sizeof head);
        memoBuf_ += text;
        memoBuf_.append(blocks * kBlockSize - kMemoEntryHeader - text.size(), '\0');
        nextBlock_ += static_cast<std::uint32_t>(blocks);
        return block;
    }

    void flush() override { writeBuffers(); }

    // Forgets the records and memos not yet in the files, after a failed
    // write; the files keep the records written before. Returns the error.
    TableError dropUnwritten(const std::string& what, int err) const {
        TableError e = fileError(what, err);
        dataBuf_.clear();
        memoBuf_.clear();
        count_ = diskCount_;
        nextBlock_ = static_cast<std::uint32_t>(memoEnd_ / kBlockSize);
        pending_ = false;
        return e;
    }

    // Writes the buffered memos and records, the end marker and the header's
    // date and record count.
    void writeBuffers() const {
        if (!memoBuf_.empty()) {
            char head[4];
            putU32(head, nextBlock_);
            if (!fileio::writeAll(memo_.get(), memoBuf_.data(), memoBuf_.size(), memoEnd_, memoPath_) ||
                !fileio::writeAll(memo_.get(), head, sizeof head, 0, memoPath_))
                throw dropUnwritten("Die Datei " + memoPath_ + " kann nicht geschrieben werden", errno);
            memoEnd_ += static_cast<off_t>(memoBuf_.size());
            memoBuf_.clear();
        }
        if (dataBuf_.empty()) return;
        dataBuf_ += '\x1A';
        off_t at = headerLen_ + static_cast<off_t>(diskCount_) * recLen_;
        char head[7];
        headerDate(head);
        putU32(head + 3, static_cast<std::uint32_t>(count_));
        if (!fileio::writeAll(data_.get(), dataBuf_.data(), dataBuf_.size(), at, dbfPath_) ||
            !fileio::writeAll(data_.get(), head, sizeof head, 1, dbfPath_))
            throw dropUnwritten("Die Datei " + dbfPath_ + " kann nicht geschrieben werden", errno);
        dataBuf_.clear();
        diskCount_ = count_;
    }

    static void headerDate(char* p) {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        p[0] = static_cast<char>(std::clamp(tm.tm_year, 0, 255));
        p[1] = static_cast<char>(tm.tm_mon + 1);
        p[2] = static_cast<char>(tm.tm_mday);
    }

    // A field of a posted record. Reading goes through a window of records
    // that grows to kReadAhead bytes while the records are read in order.
    std::string_view rawField(int rec, const Column& c) const {
        if (rec < 0 || rec >= count_)
            throw TableError("Den Datensatz " + std::to_string(rec) + " gibt es in der Tabelle " + dbfPath_ +
                             " nicht.");
        if (rec < cacheFirst_ || rec >= cacheFirst_ + cacheCount_) {
            if (rec >= diskCount_) writeBuffers();
            int n = 1;
            if (cacheCount_ > 0 && rec == cacheFirst_ + cacheCount_)
                n = std::clamp(static_cast<int>(kReadAhead / static_cast<std::size_t>(recLen_)), 1,
                               diskCount_ - rec);
            cache_.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(recLen_));
            cacheCount_ = 0;
            if (!readAll(data_.get(), cache_.data(), cache_.size(),
                         headerLen_ + static_cast<off_t>(rec) * recLen_))
                throw TableError("Die Datei " + dbfPath_ + " kann nicht gelesen werden.");
            cacheFirst_ = rec;
            cacheCount_ = n;
        }
        std::size_t at = static_cast<std::size_t>(rec - cacheFirst_) * static_cast<std::size_t>(recLen_);
        return std::string_view(cache_).substr(at + static_cast<std::size_t>(c.offset),
                                               static_cast<std::size_t>(c.width));
    }

    // The memo a memo field points to. Memo bytes are read through a window
    // as well: a short one for a single memo, a long one while the memos are
    // read in the order they were written.
    std::string memoText(std::string_view raw) const {
        std::string_view digits = trim(raw);
        if (digits.empty()) return {};
        std::uint64_t block = 0;
        auto r = std::from_chars(digits.data(), digits.data() + digits.size(), block);
        if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) throw damagedMemo();
        if (block == 0) return {};
        if (!memoBuf_.empty()) writeBuffers();
        const off_t at = static_cast<off_t>(block * kBlockSize);
        const off_t entry = static_cast<off_t>(kMemoEntryHeader);
        if (block < kMemoHeaderSize / kBlockSize || at + entry > memoEnd_) throw damagedMemo();
        const off_t windowEnd = memoCacheAt_ + static_cast<off_t>(memoCache_.size());
        if (at < memoCacheAt_ || at + entry > windowEnd) {
            bool forward =
                !memoCache_.empty() && at >= memoCacheAt_ && at < windowEnd + static_cast<off_t>(kReadAhead);
            off_t size = std::min<off_t>(forward ? kReadAhead : kMemoHeaderSize, memoEnd_ - at);
            readMemo(at, size);
        }
        const char* head = memoCache_.data() + (at - memoCacheAt_);
        if (std::memcmp(head, "MEMO", 4) != 0) throw damagedMemo();
        const off_t len = getU32(head + 4);
        if (at + entry + len > memoEnd_) throw damagedMemo();
        if (at + entry + len > memoCacheAt_ + static_cast<off_t>(memoCache_.size()))
            readMemo(at, entry + len);
        return memoCache_.substr(static_cast<std::size_t>(at - memoCacheAt_ + entry),
                                 static_cast<std::size_t>(len));
    }

    void readMemo(off_t at, off_t size) const {
        memoCache_.resize(static_cast<std::size_t>(size));
        memoCacheAt_ = at;
        if (!readAll(memo_.get(), memoCache_.data(), memoCache_.size(), at)) {
            memoCache_.clear();
            throw TableError("Die Datei " + memoPath_ + " kann nicht gelesen werden.");
        }
    }

    TableError damagedMemo() const { return TableError("Die Memodatei " + memoPath_ + " ist beschädigt."); }

    void setLayout(std::vector<Column> cols) {
        cols_ = std::move(cols);
        defs_.clear();
        for (const Column& c : cols_) defs_.push_back(c.def);
        headerLen_ = static_cast<int>(32 + 32 * cols_.size() + 1);
        recLen_ = 1;
        for (const Column& c : cols_) recLen_ += c.width;
    }

    std::string dbfPath_, memoPath_;
    Fd data_, memo_;
    std::vector<Column> cols_;
    std::vector<FieldDef> defs_;
    int headerLen_ = 0, recLen_ = 0;
    mutable int count_ = 0;               // posted records
    mutable int diskCount_ = 0;           // records written to the file
    mutable std::string dataBuf_;         // posted records not yet written
    mutable std::string memoBuf_;         // memo blocks not yet written
    mutable off_t memoEnd_ = 0;           // end of the written memo blocks
    mutable std::uint32_t nextBlock_ = 0; // next free memo block, buffered ones included
    mutable bool pending_ = false;        // a record is being filled
    std::string record_;                  // the record being filled
    std::vector<std::string> memos_;      // its memo texts, by field
    mutable int cacheFirst_ = 0;          // records held in cache_
    mutable int cacheCount_ = 0;
    mutable std::string cache_;
    mutable off_t memoCacheAt_ = 0; // memo file bytes held in memoCache_
    mutable std::string memoCache_;
};

std::string memoPathOf(const std::string& dbfPath) {
    auto slash = dbfPath.find_last_of('/');
    auto dot = dbfPath.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return dbfPath + ".smt";
    return dbfPath.substr(0, dot) + ".smt";
}

bool validName(const std::string& name) {
    if (name.empty() || name.size() > 10) return false;
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::vector<Column> layoutOf(const std::vector<FieldDef>& fields) {
    if (fields.empty() || fields.size() > kMaxFields)
        throw TableError("Eine Tabelle braucht 1 bis 255 Felder.");
    std::vector<Column> cols;
    long offset = 1;
    for (const FieldDef& f : fields) {
        Column c{f, static_cast<int>(offset), 0};
        std::transform(c.def.name.begin(), c.def.name.end(), c.def.name.begin(), upper);
        c.def.type = upper(f.type);
        bool ok = validName(c.def.name);
        switch (c.def.type) {
        case 'C':
            ok = ok && f.len >= 1 && f.len <= 16383 && f.dec == 0;
            c.width = f.len * 4;
            break;
        case 'N':
            ok = ok && f.len >= 1 && f.len <= 20 && f.dec >= 0 && f.dec <= 15 &&
                 (f.dec == 0 || f.dec <= f.len - 2);
            c.width = f.len;
            break;
        case 'M':
            ok = ok && f.len == kMemoWidth && f.dec == 0;
            c.width = kMemoWidth;
            break;
        default:
            ok = false;
        }
        for (const Column& o : cols) ok = ok && !sameName(o.def.name, c.def.name);
        if (!ok) throw TableError("Die Feldbeschreibung " + f.name + " ist ungültig.");
        offset += c.width;
        if (offset > 65535) throw TableError("Die Datensätze der Tabelle sind zu lang.");
        cols.push_back(std::move(c));
    }
    return cols;
}

// Fails when another user holds the table, so that its files are not pulled
// away from under it.
void checkNotInUse(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return;
    int rc;
    do rc = ::flock(fd.get(), LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0 && errno == EWOULDBLOCK) throw TableError("Die Tabelle " + path + " wird bereits verwendet.");
}

std::unique_ptr<DbfTable> DbfTable::create(const std::string& dbfPath, const std::vector<FieldDef>& fields) {
    std::vector<Column> cols = layoutOf(fields);
    auto t = std::make_unique<DbfTable>(dbfPath, memoPathOf(dbfPath));
    checkNotInUse(dbfPath);
    fileio::remove(dbfPath); // a failure shows when the file is created
    fileio::remove(t->memoPath_);

    // Readable by this user alone: the tables hold invoice data.
    t->data_.reset(fileio::open(dbfPath, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (t->data_.get() < 0) throw fileError("Die Datei " + dbfPath + " kann nicht angelegt werden", errno);
    lockExclusive(t->data_.get(), dbfPath);
    t->memo_.reset(fileio::open(t->memoPath_, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (t->memo_.get() < 0)
        throw fileError("Die Datei " + t->memoPath_ + " kann nicht angelegt werden", errno);

    t->setLayout(std::move(cols));
    bool hasMemo =
        std::any_of(t->cols_.begin(), t->cols_.end(), [](const Column& c) { return c.def.type == 'M'; });
    std::string head(static_cast<std::size_t>(t->headerLen_), '\0');
    head[0] = hasMemo ? '\x83' : '\x03';
    headerDate(&head[1]);
    putU16(&head[8], static_cast<unsigned>(t->headerLen_));
    putU16(&head[10], static_cast<unsigned>(t->recLen_));
    for (std::size_t i = 0; i < t->cols_.size(); ++i) {
        const Column& c = t->cols_[i];
        char* d = &head[32 + 32 * i];
        std::memcpy(d, c.def.name.data(), c.def.name.size());
        d[11] = c.def.type;
        d[16] = static_cast<char>(c.width & 0xFF);
        d[17] = static_cast<char>(c.def.type == 'C' ? (c.width >> 8) & 0xFF : c.def.dec);
    }
    head.back() = '\x0D';
    head += '\x1A';
    if (!fileio::writeAll(t->data_.get(), head.data(), head.size(), 0, dbfPath))
        throw fileError("Die Datei " + dbfPath + " kann nicht angelegt werden", errno);

    std::string memoHead(kMemoHeaderSize, '\0');
    t->nextBlock_ = kMemoHeaderSize / kBlockSize;
    putU32(&memoHead[0], t->nextBlock_);
    putU16(&memoHead[4], kBlockSize);
    std::memcpy(&memoHead[8], kMemoSignature, sizeof kMemoSignature);
    if (!fileio::writeAll(t->memo_.get(), memoHead.data(), memoHead.size(), 0, t->memoPath_))
        throw fileError("Die Datei " + t->memoPath_ + " kann nicht angelegt werden", errno);
    t->memoEnd_ = kMemoHeaderSize;
    return t;
}

std::unique_ptr<DbfTable> DbfTable::open(const std::string& dbfPath) {
    auto t = std::make_unique<DbfTable>(dbfPath, memoPathOf(dbfPath));
    t->data_.reset(::open(dbfPath.c_str(), O_RDWR | O_CLOEXEC));
    if (t->data_.get() < 0) throw fileError("Die Datei " + dbfPath + " kann nicht geöffnet werden", errno);
    lockExclusive(t->data_.get(), dbfPath);
    TableError invalid("Die Datei " + dbfPath + " ist keine gültige Tabelle.");

    char head[32];
    if (!readAll(t->data_.get(), head, sizeof head, 0)) throw invalid;
    unsigned char version = static_cast<unsigned char>(head[0]);
    if ((version & 0x07) != 0x03) throw invalid;
    std::uint32_t count = getU32(head + 4);
    int headerLen = static_cast<int>(getU16(head + 8));
    int recLen = static_cast<int>(getU16(head + 10));
    if (headerLen < 32 + 32 + 1 || count > INT32_MAX) throw invalid;

    std::string desc(static_cast<std::size_t>(headerLen) - 32, '\0');
    if (!readAll(t->data_.get(), desc.data(), desc.size(), 32)) throw invalid;
    std::vector<Column> cols;
    int offset = 1;
    for (std::size_t at = 0; at + 32 <= desc.size() && desc[at] != '\x0D'; at += 32) {
        const char* d = desc.data() + at;
        Column c{{std::string(d, strnlen(d, 11)), d[11], 0, 0}, offset, 0};
        unsigned char lo = static_cast<unsigned char>(d[16]), hi = static_cast<unsigned char>(d[17]);
        switch (c.def.type) {
        case 'C':
            c.width = lo + 256 * hi;
            c.def.len = std::max(1, c.width / 4);
            break;
        case 'N':
            c.width = c.def.len = lo;
            c.def.dec = hi;
            break;
        case 'M':
            c.width = c.def.len = lo;
            if (lo != kMemoWidth) throw invalid;
            break;
        default:
            throw TableError("Die Tabelle " + dbfPath + " hat ein Feld " + c.def.name +
                             " von einem nicht unterstützten Typ.");
        }
        if (c.width <= 0) throw invalid;
        offset += c.width;
        cols.push_back(std::move(c));
    }
    if (cols.empty() || offset != recLen) throw invalid;
    struct stat st {};
    if (::fstat(t->data_.get(), &st) != 0 || st.st_size < headerLen + static_cast<off_t>(count) * recLen)
        throw invalid;

    t->setLayout(std::move(cols));
    t->headerLen_ = headerLen; // may hold a byte after the terminator
    t->count_ = t->diskCount_ = static_cast<int>(count);

    t->memo_.reset(::open(t->memoPath_.c_str(), O_RDWR | O_CLOEXEC));
    bool hasMemo =
        std::any_of(t->cols_.begin(), t->cols_.end(), [](const Column& c) { return c.def.type == 'M'; });
    if (t->memo_.get() < 0) {
        if (hasMemo) throw fileError("Die Datei " + t->memoPath_ + " kann nicht geöffnet werden", errno);
        // No memo file: only created once a memo is stored, which cannot happen.
        return t;
    }
    char memoHead[16];
    if (!readAll(t->memo_.get(), memoHead, sizeof memoHead, 0) ||
        std::memcmp(memoHead + 8, kMemoSignature, sizeof kMemoSignature) != 0 ||
        getU16(memoHead + 4) != kBlockSize)
        throw t->damagedMemo();
    t->nextBlock_ = getU32(memoHead);
    t->memoEnd_ = static_cast<off_t>(t->nextBlock_) * kBlockSize;
    if (t->nextBlock_ < kMemoHeaderSize / kBlockSize || ::fstat(t->memo_.get(), &st) != 0 ||
        st.st_size < t->memoEnd_)
        throw t->damagedMemo();
    return t;
}

} // namespace

std::unique_ptr<Table> Table::create(const std::string& dbfPath, const std::vector<FieldDef>& fields) {
    return DbfTable::create(dbfPath, fields);
}

std::unique_ptr<Table> Table::open(const std::string& dbfPath) {
    return DbfTable::open(dbfPath);
}

namespace {

int indexOf(const Table& t, std::string_view field) {
    int i = t.fieldIndex(field);
    if (i < 0)
        throw TableError("Das Feld " + std::string(field) + " gibt es in der Tabelle " + t.dbfPath() +
                         " nicht.");
    return i;
}

} // namespace

std::string Table::text(int rec, std::string_view field) const {
    return text(rec, indexOf(*this, field));
}
double Table::number(int rec, std::string_view field) const {
    return number(rec, indexOf(*this, field));
}
bool Table::isBlank(int rec, std::string_view field) const {
    return isBlank(rec, indexOf(*this, field));
}

} // namespace xbase
