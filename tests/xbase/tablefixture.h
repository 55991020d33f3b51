// A fresh temporary folder per test and helpers to look at table files.
#pragma once

#include "xbase/table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class TableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "xbase-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    static std::string fileBytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static unsigned byteAt(const std::string& s, std::size_t i) {
        return static_cast<unsigned char>(s.at(i));
    }
    static unsigned u16At(const std::string& s, std::size_t i) {
        return byteAt(s, i) | byteAt(s, i + 1) << 8;
    }
    static unsigned u32At(const std::string& s, std::size_t i) { return u16At(s, i) | u16At(s, i + 2) << 16; }

    // The layout of the positions table.
    static std::vector<xbase::FieldDef> positionFields() {
        return {{"ARNR", 'C', 20, 0}, {"BEZ", 'C', 80, 0},   {"TEXT", 'M', 10, 0}, {"MENGE", 'N', 10, 3},
                {"VK", 'N', 10, 4},   {"PP", 'N', 10, 2},    {"RAB", 'N', 10, 2},  {"VKN", 'N', 10, 4},
                {"GSUM", 'N', 10, 2}, {"MWPROZ", 'N', 10, 2}};
    }

    std::filesystem::path dir;
};
