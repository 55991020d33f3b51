// XML Schema (XSD) validation with libxml2. A schema is compiled once from
// the files of its folder, which alone it may read (the documentation in
// them is left out before compiling: it has no say in validity). A document
// is checked in a pass of its own over its bytes, which builds nothing: the
// schema is chosen by the element it starts at, and each error names the
// element by its number in document order, which Document::elementsByOrdinal
// turns into nodes of the same document loaded by the document layer.
#pragma once

#include "dom/libxmlsetup.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dom {

class Schema {
  public:
    // Compiles the schema of `path` (a main schema file; what it imports or
    // includes must lie in the same folder or below its parent). On failure
    // returns null and fills `error`.
    static std::shared_ptr<const Schema> compile(const std::string& path, std::string& error);
    ~Schema();
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;

  private:
    friend struct SchemaPass;
    Schema() = default;
    void* schema_ = nullptr; // xmlSchemaPtr, read-only once compiled
};

// Compact copies of a folder of schema files, which compile faster: each
// .xsd file as the compile reads it (no xsd:annotation, no comments inside
// the schema, no blank text; the notices before its root kept) at the same
// place below `to`, and the list of the originals they were made from, with
// the size, time and a hash of each and the size of its copy (kCompactList).
bool writeCompactSchemas(const std::string& from, const std::string& to, std::string& error);

// Whether the compact copies in `compact` were made from the files in
// `originals`: each original and copy of the size the list names, and each
// original of the time it names, else of the contents (read and hashed).
bool compactCopiesMatch(const std::string& compact, const std::string& originals);
inline constexpr const char* kCompactList = "ORIGINALS";

struct SchemaError {
    int code = 0; // libxml2's error number (XML_SCHEMAV_…)
    bool warning = false;
    std::string message;      // libxml2's text, without its "Element '…': " lead
    std::string element;      // the element's name as written ("cbc:IssueDate")
    std::string attribute;    // the attribute concerned, when libxml2 names one
    uint32_t ordinal = 0;     // the element's number in document order (1: the root)
    int line = 0, column = 0; // where the parser was when the error came
};

struct SchemaOutcome {
    bool checked = false;            // a schema was chosen and the document read to its end
    std::vector<SchemaError> errors; // the first kMaxErrors, in document order
    size_t errorCount = 0;           // all of them
    std::string failure;             // why no check was made ("" when one was, or none applied)
    // The prefixes the document declares, by namespace URI (the first one
    // met), for naming the elements a schema expects.
    std::map<std::string, std::string, std::less<>> prefixes;
    static constexpr size_t kMaxErrors = 1000;
};

// Asked for the root element and, while it gives none, its children:
// the schema to check the element and its content with, or null.
using SchemaChooser = std::function<std::shared_ptr<const Schema>(std::string_view namespaceUri,
                                                                  std::string_view localName, int depth)>;

struct SchemaPass;

// A schema check made on the way of the document layer's own reading of a
// document (Document::loadMemory with it): the parse feeds the validator the
// events a pass of its own would, so there is one parse for both.
class SchemaAlong {
  public:
    explicit SchemaAlong(SchemaChooser choose);
    ~SchemaAlong();
    SchemaAlong(const SchemaAlong&) = delete;
    SchemaAlong& operator=(const SchemaAlong&) = delete;
    // After the loading: what checkSchemaMemory of the same bytes gives.
    SchemaOutcome take();
    const detail::ParseTap& tap() const { return tap_; }
    // Whether a pass of this process has had a schema chosen yet: until then
    // one may still be compiled, which a parse with a check on the way would
    // wait for before any of its work, a pass after the rules only after them.
    static bool schemaSeen();

  private:
    SchemaChooser choose_;
    std::unique_ptr<SchemaPass> pass_;
    detail::ParseTap tap_;
    SchemaOutcome outcome_;
};

// `stopped`, asked at each element, ends the pass early when it says so.
using StopQuery = std::function<bool()>;
SchemaOutcome checkSchemaFile(const std::string& path, const SchemaChooser& choose,
                              const StopQuery& stopped = {});
SchemaOutcome checkSchemaMemory(std::string_view bytes, const SchemaChooser& choose,
                                const StopQuery& stopped = {});

} // namespace dom
