#include "reader/internal.h"
#include "reader/mapping.h"
#include "reader/xmlva.h"
#include "tempdir/tempdir.h"

#include <filesystem>

namespace {

using Loader = std::shared_ptr<dom::Document> (*)(const void* src, dom::LoadError& err);

bool readWith(const std::string& cFName, Loader load, const void* src) {
    bool result = true;
    dom::Node nl1;
    try {
        InitERVar();
        er_iline = dom::Node();
        er_ixml.reset();
        dom::LoadError err;
        er_ixml = load(src, err);
        if (!er_ixml) throw ReadFailure(err.message);

        nl1 = er_ixml->childByName("ubl:Invoice");
        if (nl1) {
            er_xmlart = "UBL";
        } else {
            nl1 = er_ixml->childByName("rsm:CrossIndustryInvoice");
            if (nl1) er_xmlart = "CII";
        }
        if (er_xmlart.empty()) {
            er_error = ER_MSG_UNGUELTIG;
            std::string root;
            for (const dom::Node& c : er_ixml->children())
                if (c.isElement()) root = c.nodeName();
            er_detail =
                "Das Wurzelelement „" + root + "“ ist weder „ubl:Invoice“ noch „rsm:CrossIndustryInvoice“.";
            return false;
        }
        if (er_xmlart == "UBL")
            ublReadHeader(nl1);
        else
            ciiReadHeader(nl1);
        NextItem(true);
    } catch (const std::exception& e) {
        result = false;
        er_detail = e.what();
        if (!nl1)
            er_error = std::string(ER_MSG_KEIN_FORMAT) + cFName;
        else
            er_error = std::string(ER_MSG_LESEFEHLER) + cFName;
    }
    return result;
}

} // namespace

bool ReadERechXML(const std::string& cFName) {
    return readWith(
        cFName,
        [](const void* src, dom::LoadError& err) {
            return dom::Document::loadFile(*static_cast<const std::string*>(src), err);
        },
        &cFName);
}

bool xmlvaReadMemory(std::string_view bytes, const std::string& cFName) {
    return readWith(
        cFName,
        [](const void* src, dom::LoadError& err) {
            return dom::Document::loadMemory(*static_cast<const std::string_view*>(src), err);
        },
        &bytes);
}

void CloseERechXML() {
    er_ixml.reset();
}

void xmlvaSetProgramDir(const std::string& dir) {
    tempdir::setProgramDir(dir);
}

std::string xmlvaTempDir() {
    return tempdir::folder();
}
