// tarvo-schemacompact FROM TO: the compact copies of the schema folder FROM
// written to TO, at build time (see writeCompactSchemas).
#include "dom/schemacheck.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Aufruf: %s SCHEMAORDNER ZIELORDNER\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!dom::writeCompactSchemas(argv[1], argv[2], error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
