/*
 * Formats a server Result as text. cellText turns each value into a string, and printTable or
 * printCsv lays those strings out. printTable first renders every cell to find each column's width
 * and alignment, then writes the header, a dashed rule, the rows and a row count. printCsv writes
 * fields in order, quoting only where needed. In both formats, rows shorter than the column list
 * leave their missing cells empty.
 */
#include "tools/norva-sql/ResultPrinter.h"

#include "server/SqlFunctions.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace norva::sqlconsole {

using server::ColumnType;
using server::Value;

namespace {

std::string dateText(double dayNumber) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // The integer part of the day number is the date and the fraction the time. The time is left
    // out when it is exactly midnight, giving the plain dd/mm/yyyy form.
    server::civilFromDayNumber(dayNumber, y, mo, d, h, mi, s);
    char buf[32];
    if (h == 0 && mi == 0 && s == 0)
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d, mo, y);
    else
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", d, mo, y, h, mi, s);
    return buf;
}

// Characters on screen: UTF-8 continuation bytes take no column.
std::size_t displayWidth(const std::string& s) {
    // Counts every byte that is not a 10xxxxxx continuation byte, so the two-byte "é" counts as
    // one column.
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// A table row is one line: line breaks inside a value show as a return sign.
std::string oneLine(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A CR LF pair becomes a single sign: the '\r' is skipped and the following '\n' produces
        // the sign.
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            continue;
        if (s[i] == '\n' || s[i] == '\r')
            out += "\u21B5";
        else
            out += s[i];
    }
    return out;
}

bool isNumber(const Value& v) {
    return v.kind == Value::Kind::Integer || v.kind == Value::Kind::Real;
}

std::string csvField(const std::string& s) {
    // Fields without a comma, quote, CR or LF go out bare. Otherwise inner quotes are doubled, so
    // a"b becomes "a""b".
    if (s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace

std::string ResultPrinter::cellText(const Value& value, ColumnType type) {
    switch (value.kind) {
    case Value::Kind::Null:
        return {};
    case Value::Kind::Integer:
        return std::to_string(value.integer);
    case Value::Kind::Real:
        // A Real in a Date column is read as a day number.
        return type == ColumnType::Date ? dateText(value.real) : server::numberText(value.real);
    case Value::Kind::Date:
        return dateText(value.real);
    case Value::Kind::Text:
        return value.bytes;
    case Value::Kind::Blob:
        return "<BLOB " + std::to_string(value.bytes.size()) + " bytes>";
    }
    // Reached only when kind holds a value outside the enumerators.
    return {};
}

void ResultPrinter::printTable(std::ostream& out, const server::Result& result) {
    const std::size_t n = result.columns.size();
    std::vector<std::vector<std::string>> cells;
    std::vector<std::size_t> width(n);
    std::vector<bool> right(n);
    for (std::size_t c = 0; c < n; ++c) {
        width[c] = displayWidth(result.columns[c].name);
        // Numbers line up on the right; a column of unknown type counts as numeric when
        // every value in it is a number.
        bool numeric = result.columns[c].type == ColumnType::Number;
        if (result.columns[c].type == ColumnType::Unknown) {
            // Nulls and missing cells are skipped, so a column of nulls only has any false and
            // stays left-aligned.
            bool any = false, all = true;
            for (const auto& row : result.rows) {
                if (c >= row.size() || row[c].isNull())
                    continue;
                any = true;
                all = all && isNumber(row[c]);
            }
            numeric = any && all;
        }
        right[c] = numeric;
    }
    for (const auto& row : result.rows) {
        // Starts each row with n empty strings so short rows still print every column.
        auto& line = cells.emplace_back(n);
        for (std::size_t c = 0; c < n && c < row.size(); ++c) {
            line[c] = oneLine(cellText(row[c], result.columns[c].type));
            width[c] = std::max(width[c], displayWidth(line[c]));
        }
    }

    auto printLine = [&](const std::vector<std::string>& line) {
        std::string text;
        for (std::size_t c = 0; c < n; ++c) {
            // Width was computed from these same header and cell strings, so it is never smaller
            // and gap cannot wrap. Example: columns ID (Number) and NAME with row 7, "Ana" give
            // widths 2 and 4 and the line " 7  Ana".
            std::size_t gap = width[c] - displayWidth(line[c]);
            if (c > 0)
                text += "  ";
            if (right[c])
                text.append(gap, ' ');
            text += line[c];
            if (!right[c])
                text.append(gap, ' ');
        }
        // Drops the padding after a left-aligned last column.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out << text << '\n';
    };

    std::vector<std::string> header(n), rule(n);
    for (std::size_t c = 0; c < n; ++c) {
        header[c] = result.columns[c].name;
        rule[c] = std::string(width[c], '-');
    }
    printLine(header);
    printLine(rule);
    for (const auto& line : cells)
        printLine(line);
    std::size_t rows = result.rows.size();
    out << '(' << rows << (rows == 1 ? " row)" : " rows)") << '\n';
}

void ResultPrinter::printCsv(std::ostream& out, const server::Result& result) {
    const std::size_t n = result.columns.size();
    for (std::size_t c = 0; c < n; ++c)
        out << (c ? "," : "") << csvField(result.columns[c].name);
    // Every line ends in CRLF, the header included, and no row count follows the data.
    out << "\r\n";
    for (const auto& row : result.rows) {
        for (std::size_t c = 0; c < n; ++c) {
            if (c)
                out << ',';
            // A missing cell still gets its comma, so every line has n fields.
            if (c < row.size())
                out << csvField(cellText(row[c], result.columns[c].type));
        }
        out << "\r\n";
    }
}

} // namespace norva::sqlconsole
