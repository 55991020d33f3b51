// A Peppol transport envelope (StandardBusinessDocument with its header)
// written around invoices of the tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace envfix {

inline const std::string SBDH = "http://www.unece.org/cefact/namespaces/StandardBusinessDocumentHeader";

// A header as a Peppol access point writes it; 17 lines.
inline std::string header() {
    return "  <sh:StandardBusinessDocumentHeader>\n"
           "    <sh:HeaderVersion>1.0</sh:HeaderVersion>\n"
           "    <sh:Sender><sh:Identifier "
           "Authority=\"iso6523-actorid-upis\">0088:4035811991021</sh:Identifier>"
           "</sh:Sender>\n"
           "    <sh:Receiver><sh:Identifier Authority=\"iso6523-actorid-upis\">0204:991-12345-67"
           "</sh:Identifier></sh:Receiver>\n"
           "    <sh:DocumentIdentification>\n"
           "      <sh:Standard>urn:oasis:names:specification:ubl:schema:xsd:Invoice-2</sh:Standard>\n"
           "      <sh:TypeVersion>2.1</sh:TypeVersion>\n"
           "      <sh:InstanceIdentifier>4f1e2a7c-0b6d</sh:InstanceIdentifier>\n"
           "      <sh:Type>Invoice</sh:Type>\n"
           "      <sh:CreationDateAndTime>2024-03-15T10:20:30+01:00</sh:CreationDateAndTime>\n"
           "    </sh:DocumentIdentification>\n"
           "    <sh:BusinessScope>\n"
           "      "
           "<sh:Scope><sh:Type>DOCUMENTID</sh:Type><sh:InstanceIdentifier>urn:oasis:names:specification:ubl:"
           "schema:xsd:Invoice-2::Invoice##urn:cen.eu:en16931:2017::2.1</sh:InstanceIdentifier>"
           "<sh:Identifier>busdox-docid-qns</sh:Identifier></sh:Scope>\n"
           "      <sh:Scope><sh:Type>PROCESSID</sh:Type><sh:InstanceIdentifier>urn:fdc:peppol.eu:2017:poacc:"
           "billing:01:1.0</sh:InstanceIdentifier><sh:Identifier>cenbii-procid-ubl</sh:Identifier></"
           "sh:Scope>\n"
           "      <sh:Scope><sh:Type>COUNTRY_C1</sh:Type><sh:InstanceIdentifier>DE</sh:InstanceIdentifier>"
           "</sh:Scope>\n"
           "    </sh:BusinessScope>\n"
           "  </sh:StandardBusinessDocumentHeader>\n";
}

// An invoice file's text without its XML declaration.
inline std::string body(const std::string& xml) {
    if (xml.rfind("<?xml", 0) != 0) return xml;
    size_t end = xml.find("?>") + 2;
    while (end < xml.size() && (xml[end] == '\n' || xml[end] == '\r')) ++end;
    return xml.substr(end);
}

// The envelope: declaration and root on lines 1 and 2, then `head` (the
// header) and the payload, each invoice without its declaration.
inline std::string wrap(const std::vector<std::string>& payload, const std::string& head = header()) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sh:StandardBusinessDocument xmlns:sh=\"" +
                      SBDH + "\">\n" + head;
    for (const std::string& p : payload) out += body(p) + "\n";
    return out + "</sh:StandardBusinessDocument>\n";
}
inline std::string wrap(const std::string& invoice) {
    return wrap(std::vector<std::string>{invoice});
}

// How many lines further down a line of an invoice file (one with an XML
// declaration line) stands in the envelope.
inline constexpr int kLineShift = 18;

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace envfix
