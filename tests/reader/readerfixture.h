// Helpers for reader tests: write an XML text to a temporary file and read it.
#pragma once

#include "reader/xmlva.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace testutil {

// A file in a fresh temporary folder of the test; removed with the object.
class TempDir {
  public:
    TempDir() {
        static int n = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("tarvo-test-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        std::filesystem::create_directories(dir_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string write(const std::string& name, const std::string& content) const {
        auto p = dir_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    std::string path() const { return dir_.string(); }

  private:
    std::filesystem::path dir_;
};

// Writes `xml` to a file and runs ReadERechXML on it.
inline bool readXml(const std::string& xml, std::string* fileName = nullptr) {
    static TempDir dir;
    std::string f = dir.write("invoice.xml", xml);
    if (fileName) *fileName = f;
    return ReadERechXML(f);
}

} // namespace testutil
