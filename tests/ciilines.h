// Test helper: a CII invoice text with its first line item repeated.
#pragma once

#include <string>

namespace testutil {

// `xml` with all its line items replaced by `lines` copies of the first one.
inline std::string repeatFirstCiiLine(const std::string& xml, int lines) {
    const std::string open = "<ram:IncludedSupplyChainTradeLineItem>",
                      close = "</ram:IncludedSupplyChainTradeLineItem>";
    const auto first = xml.find(open);
    const auto lastEnd = xml.rfind(close) + close.size();
    const std::string line = xml.substr(first, xml.find(close, first) + close.size() - first);
    std::string body;
    for (int i = 0; i < lines; ++i) body += line;
    return xml.substr(0, first) + body + xml.substr(lastEnd);
}

} // namespace testutil
