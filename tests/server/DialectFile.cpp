/*
 * Splits the text of a dialect case file into blocks separated by blank lines and turns each block
 * into a DialectCase. parse cuts the lines and finds the blocks. parseBlock reads the leading
 * comments, the keyword line, the bind lines, the statement and, for a query, the '----' line, the
 * header and the rows, with parseBind and parseDate converting bind values. A block that cannot be
 * read still becomes a case, marked Malformed with a problem text, so the runner can report it;
 * only blocks made of comments alone are dropped. read and readFolder add file access, readFolder
 * in sorted path order.
 */
#include "DialectFile.h"

#include "server/SqlFunctions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace norva::servertest {

using server::Value;

namespace {

bool isBlank(std::string_view s) {
    return s.find_first_not_of(" \t") == std::string_view::npos;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The loop test is <= so that text ending in a line break yields a final empty line, and empty
    // text yields one empty line; parse skips both as blank.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        // A line ended by CR LF loses its CR here, so files with either line ending read the same.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// dd/mm/yyyy or dd/mm/yyyy hh:mi:ss
bool parseDate(const std::string& text, Value& out) {
    int d = 0, mo = 0, y = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // Exactly 3 fields give a midnight date and 6 give a full time. A count of 4 or 5 (a partial
    // time) or 7 (any character after the seconds) is rejected.
    int n = std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &d, &mo, &y, &h, &mi, &s, &tail);
    if (n != 3 && n != 6)
        return false;
    out = Value::fromDate(server::dayNumber(y, mo, d, h, mi, s));
    return true;
}

bool parseBind(const std::string& line, server::Bind& bind, std::string& problem) {
    // bind NAME kind [VALUE]: the value is everything after the blank that follows the kind.
    std::istringstream in(line);
    std::string word, name, kind;
    in >> word >> name >> kind;
    if (name.empty() || kind.empty()) {
        problem = "bind needs a name and a kind: " + line;
        return false;
    }
    // The value begins one character past the kind, with its inner blanks kept: 'bind X text a b'
    // finds the kind at 7, kindEnd is 11, and the value is 'a b'.
    size_t kindEnd = line.find(kind, line.find(name) + name.size()) + kind.size();
    std::string value = kindEnd < line.size() ? line.substr(kindEnd + 1) : std::string();
    bind.name = name;
    if (kind == "null") {
        bind.value = Value::null();
    } else if (kind == "text") {
        bind.value = Value::fromText(value);
    } else if (kind == "number") {
        std::string v = trim(value);
        char* end = nullptr;
        // Without '.', 'e' or 'E' the bind is an Integer: '42' gives Integer 42, while '2.5' or
        // '1e3' give a Real.
        if (v.find_first_of(".eE") == std::string::npos) {
            long long i = std::strtoll(v.c_str(), &end, 10);
            bind.value = Value::fromInt(i);
        } else {
            bind.value = Value::fromReal(std::strtod(v.c_str(), &end));
        }
        // end points at the first character not parsed, so leftovers such as '12abc' make the
        // block malformed. An empty value parses as 0 with nothing left over, hence the separate
        // empty check.
        if (v.empty() || *end != 0) {
            problem = "not a number: " + line;
            return false;
        }
    } else if (kind == "date") {
        if (!parseDate(trim(value), bind.value)) {
            problem = "a date is dd/mm/yyyy [hh:mi:ss]: " + line;
            return false;
        }
    } else {
        problem = "bind kind is text, number, date or null: " + line;
        return false;
    }
    return true;
}

std::string testName(const std::string& file, int line, const std::string& sql) {
    std::string name;
    for (char c : std::filesystem::path(file).stem().string())
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    name += "_L" + std::to_string(line);
    std::istringstream words(sql);
    std::string w;
    for (int count = 0; count < 4 && words >> w;) {
        std::string clean;
        for (char c : w)
            if (std::isalnum(static_cast<unsigned char>(c)))
                clean += c;
        // A word with no letters or digits, such as '*' or '(', adds nothing and does not count
        // toward the four.
        if (clean.empty())
            continue;
        name += "_" + clean;
        ++count;
    }
    if (name.size() > 60)
        name.resize(60);
    return name;
}

std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += '\n';
        out += lines[i];
    }
    return out;
}

// One block: lines [begin, end) of the file, none blank.
bool parseBlock(const std::vector<std::string>& lines, size_t begin, size_t end, DialectCase& c) {
    size_t i = begin;
    // Leading '#' lines are comments. A '# KNOWN FAULT:' line stores its text so the runner skips
    // the case, and when several appear the last one wins.
    for (; i < end && startsWith(lines[i], "#"); ++i) {
        const std::string marker = "# KNOWN FAULT:";
        if (startsWith(lines[i], marker))
            c.knownFault = trim(std::string_view(lines[i]).substr(marker.size()));
    }
    if (i == end)
        return false; // comments only
    // The case's line becomes the keyword line (1-based), replacing the block's first line that
    // parse set.
    c.line = static_cast<int>(i) + 1;
    std::string keyword = trim(lines[i]);
    ++i;
    if (keyword == "statement ok") {
        c.kind = DialectCase::Kind::StatementOk;
    } else if (keyword == "statement error") {
        c.kind = DialectCase::Kind::StatementError; // any OraError
    } else if (startsWith(keyword, "statement error ")) {
        c.kind = DialectCase::Kind::StatementError;
        // 16 is the length of 'statement error '. The code is the five characters after 'ORA-', so
        // 'ORA-01400 cannot insert' gives errorCode 1400 and errorText 'cannot insert'.
        std::string rest = trim(std::string_view(keyword).substr(16));
        if (!startsWith(rest, "ORA-") || rest.size() < 9) {
            c.kind = DialectCase::Kind::Malformed;
            c.problem = "expected 'statement error ORA-nnnnn [text]': " + keyword;
            return true;
        }
        c.errorCode = std::atoi(rest.substr(4, 5).c_str());
        c.errorText = trim(std::string_view(rest).substr(9));
    } else if (keyword == "query" || keyword == "query rowsort") {
        c.kind = DialectCase::Kind::Query;
        c.rowSort = keyword == "query rowsort";
    } else {
        c.kind = DialectCase::Kind::Malformed;
        c.problem = "unknown keyword line: " + keyword;
        return true;
    }

    // Bind lines must come straight after the keyword. The first bad one makes the whole block
    // malformed and carries parseBind's problem text.
    for (; i < end && startsWith(lines[i], "bind "); ++i) {
        server::Bind b;
        if (!parseBind(lines[i], b, c.problem)) {
            c.kind = DialectCase::Kind::Malformed;
            return true;
        }
        c.binds.push_back(std::move(b));
    }

    std::vector<std::string> sql;
    // The statement runs up to '----' or the end of the block, and '#' lines inside it are left
    // out of the SQL.
    for (; i < end && lines[i] != "----"; ++i)
        if (!startsWith(lines[i], "#"))
            sql.push_back(lines[i]);
    c.sql = join(sql);
    // The name is set before the empty check, so a block without a statement still gets a name
    // from its file and keyword line.
    c.name = testName(c.file, c.line, c.sql);
    if (sql.empty()) {
        c.kind = DialectCase::Kind::Malformed;
        c.problem = "the block has no statement";
        return true;
    }
    // For a statement block, i < end here can only mean a '----' line stopped the SQL loop.
    if (c.kind != DialectCase::Kind::Query) {
        if (i < end) {
            c.kind = DialectCase::Kind::Malformed;
            c.problem = "'----' belongs to a query block";
        }
        return true;
    }
    // lines[i] is the '----' line, the next one is the header, and every later line is a row. A
    // query that expects no rows therefore ends with its header.
    if (i + 1 >= end) {
        c.kind = DialectCase::Kind::Malformed;
        c.problem = "a query needs '----' and a header line";
        return true;
    }
    c.header = lines[i + 1];
    c.rows.assign(lines.begin() + static_cast<std::ptrdiff_t>(i) + 2,
                  lines.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}

} // namespace

std::vector<DialectCase> DialectFile::parse(const std::string& fileName, std::string_view text) {
    std::vector<DialectCase> cases;
    auto lines = splitLines(text);
    size_t i = 0;
    while (i < lines.size()) {
        while (i < lines.size() && isBlank(lines[i]))
            ++i;
        size_t begin = i;
        while (i < lines.size() && !isBlank(lines[i]))
            ++i;
        // Only blank lines were left, so the file is done.
        if (begin == i)
            break;
        DialectCase c;
        c.file = fileName;
        c.line = static_cast<int>(begin) + 1;
        // parseBlock returns false only for a block of comments alone, which yields no case.
        if (parseBlock(lines, begin, i, c)) {
            // Blocks that became malformed before their statement was read have no name yet; they
            // get one from the file and line alone.
            if (c.name.empty())
                c.name = testName(fileName, c.line, "");
            // index counts only kept cases, so comment-only blocks leave no gaps. The runner uses
            // it to replay the cases that come before this one.
            c.index = cases.size();
            cases.push_back(std::move(c));
        }
    }
    return cases;
}

std::vector<DialectCase> DialectFile::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string name = std::filesystem::path(path).filename().string();
    // An unreadable file yields a single malformed case, so the failure still shows up as a test.
    if (!in) {
        DialectCase c;
        c.file = name;
        c.name = testName(name, 0, "unreadable");
        c.kind = DialectCase::Kind::Malformed;
        c.problem = "cannot read " + path;
        return {c};
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(name, text.str());
}

std::vector<DialectCase> DialectFile::readFolder(const std::string& folder) {
    std::vector<std::string> paths;
    std::error_code ec;
    // With the error_code form, a missing folder sets ec and yields no entries instead of
    // throwing, so the result is an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".test")
            paths.push_back(entry.path().string());
    // Sorting the full paths of one folder sorts by file name, which keeps case order the same
    // from run to run.
    std::sort(paths.begin(), paths.end());
    std::vector<DialectCase> all;
    for (const auto& p : paths) {
        auto cases = read(p);
        all.insert(all.end(), cases.begin(), cases.end());
    }
    return all;
}

} // namespace norva::servertest
