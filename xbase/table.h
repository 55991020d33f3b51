// dBASE tables with a separate memo file (".dbf" data, ".smt" memo): create
// from field definitions, append records, read them back in append order.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {

// Any failure of the table layer (file not creatable, table in use, unknown
// field); what() is a German description.
class TableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct FieldDef {
    std::string name; // upper case as stored, at most 10 characters
    char type;        // 'C' character, 'N' numeric, 'M' memo
    int len;          // character fields: width in characters; numeric: total width
    int dec;          // numeric: decimals
};

class Table {
  public:
    // Creates (replacing) the data file and, next to it, the memo file with
    // the same name and the extension ".smt"; opens the table for exclusive
    // use by this object until close() or destruction.
    static std::unique_ptr<Table> create(const std::string& dbfPath, const std::vector<FieldDef>& fields);
    // Opens an existing table for exclusive use.
    static std::unique_ptr<Table> open(const std::string& dbfPath);

    virtual ~Table() = default;

    virtual const std::vector<FieldDef>& fields() const = 0;
    // Field index by name, any letter case; -1 when there is none.
    virtual int fieldIndex(std::string_view name) const = 0;

    // Writing: append() starts a new empty record, the setters fill it (names
    // in any letter case), post() stores it. A text longer than a character
    // field is cut to the field's width in characters, never inside a UTF-8
    // character; memo texts are stored whole.
    virtual void append() = 0;
    virtual void setText(std::string_view field, std::string_view value) = 0;
    virtual void setNumber(std::string_view field, double value) = 0;
    virtual void post() = 0;

    // Reading any record by its 0-based number, in append order.
    virtual int count() const = 0;
    virtual std::string text(int rec, std::string_view field) const; // trailing blanks removed
    virtual double number(int rec, std::string_view field) const;    // 0 for an empty field
    virtual bool isBlank(int rec, std::string_view field) const;     // nothing stored
    virtual std::string text(int rec, int field) const = 0;
    virtual double number(int rec, int field) const = 0;
    virtual bool isBlank(int rec, int field) const = 0;

    // Writes the posted records to the files. When that fails (TableError),
    // the records not yet written are dropped: count() then counts the
    // records the files hold, and reading never writes again.
    virtual void flush() = 0;
    // Writes what is left and closes the files; a failure is thrown after
    // the files are closed.
    virtual void close() = 0;
    virtual const std::string& dbfPath() const = 0;
    virtual const std::string& memoPath() const = 0;
};

} // namespace xbase
