// Reads the translations of a GNU gettext message catalogue (.mo file).
#pragma once

#include <string>
#include <unordered_map>

namespace terms {

// msgid → msgstr of every translated message; empty when the file cannot be
// read or is no catalogue. Plural forms keep their first form only.
std::unordered_map<std::string, std::string> readMoFile(const std::string& path);
// The same on the bytes of a catalogue.
std::unordered_map<std::string, std::string> parseMo(const std::string& bytes);

} // namespace terms
