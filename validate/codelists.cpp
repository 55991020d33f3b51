#include "validate/codelists.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace validate {

namespace {

// One text per list, in the order of the enum: codes one a line.
const char* const kTexts[] = {
#include "codelists.inc"
};

struct Lists {
    std::vector<std::unordered_set<std::string_view>> sets;
    std::vector<std::string> texts; // " A B C ", in the order of the file
    Lists() {
        for (const char* text : kTexts) {
            std::unordered_set<std::string_view> s;
            std::string joined = " ";
            std::string_view t(text);
            while (!t.empty()) {
                const size_t nl = t.find('\n');
                std::string_view line = t.substr(0, nl);
                if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                if (!line.empty()) {
                    s.insert(line);
                    joined.append(line).append(" ");
                }
                if (nl == std::string_view::npos) break;
                t.remove_prefix(nl + 1);
            }
            sets.push_back(std::move(s));
            texts.push_back(std::move(joined));
        }
    }
};

const Lists& lists() {
    static const Lists l;
    return l;
}

} // namespace

bool listed(Codes list, std::string_view code) {
    const size_t i = static_cast<size_t>(list);
    return i < lists().sets.size() && lists().sets[i].count(code) > 0;
}

std::string_view listText(Codes list) {
    const size_t i = static_cast<size_t>(list);
    return i < lists().texts.size() ? std::string_view(lists().texts[i]) : std::string_view();
}

} // namespace validate
