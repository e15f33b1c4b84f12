#pragma once

#include "DialectCase.h"

#include <string>
#include <string_view>
#include <vector>

namespace norva::servertest {

// Reads the blocks of a dialect case file (format in tests/dialect/README.md).
class DialectFile {
public:
    static std::vector<DialectCase> read(const std::string& path);
    static std::vector<DialectCase> parse(const std::string& fileName, std::string_view text);
    // Every *.test file of a folder, in name order, as one list.
    static std::vector<DialectCase> readFolder(const std::string& folder);
};

} // namespace norva::servertest
