// The JSON object of "tarvolinmesko-cli fields FILE".
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "reader/xmlva.h"

// Reads the invoice and describes the outcome; `ok` is the read's result. A
// lenient read adds "lenient": true and its "findings" (line items' included).
nlohmann::ordered_json fieldsJson(const std::string& file, bool& ok, const ReadOptions& opt = {});
