#pragma once

// For tests that run a built program through the shell and read what it left behind.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A word for /bin/sh: single-quoted, inner single quotes closed, escaped and reopened.
inline std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}
