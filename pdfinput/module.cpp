#include "pdfinput/module.h"

#include <dlfcn.h>
#include <unistd.h>

namespace pdfinput {

namespace {

using FindFn = void (*)(const std::string&, const IsInvoice&, Result&);

constexpr const char* kModule = "tarvolinmesko-pdf.so";

std::string programDir() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    const std::string path(buf, size_t(n));
    return path.substr(0, path.rfind('/'));
}

struct Module {
    FindFn find = nullptr;
    std::string error;
};

// Loaded once and kept for the program's life.
const Module& module() {
    static const Module loaded = [] {
        Module m;
        m.find = reinterpret_cast<FindFn>(moduleSymbol(kModule, "tarvo_pdf_find_invoice", m.error));
        return m;
    }();
    return loaded;
}

} // namespace

void* moduleSymbol(const std::string& module, const char* symbol, std::string& error) {
    const std::string dir = programDir();
    for (const std::string& file : {dir + "/" + module, dir + "/" TARVO_PDF_MODULE_DIR "/" + module}) {
        void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            error = why ? why : file;
            continue;
        }
        if (void* found = ::dlsym(handle, symbol)) return found;
        error = file + ": " + symbol + " fehlt";
    }
    return nullptr;
}

Result findInvoiceLoaded(const std::string& path, const IsInvoice& isInvoice) {
    const Module& m = module();
    Result r;
    if (!m.find) {
        r.outcome = Outcome::Unavailable;
        r.reason = m.error;
        return r;
    }
    m.find(path, isInvoice, r);
    return r;
}

} // namespace pdfinput
