// The JSON object of "tarvolinmesko-cli fields FILE".
#pragma once

#include <nlohmann/json.hpp>
#include <string>

// Reads the invoice and describes the outcome; `ok` is the read's result.
nlohmann::ordered_json fieldsJson(const std::string& file, bool& ok);
