/*
 * Looks up parameters by position or by case-insensitive name, and extracts parameter names from
 * statement text. parseNames scans the text once and skips quoted text and comments. rebuild turns
 * its result into a fresh list that carries over the values and types of names already present.
 * Failed lookups through operator[] or byName throw DatabaseError, while find returns null.
 */
#include "db/Params.h"

#include "db/DatabaseError.h"

#include <cctype>

namespace norva::db {

namespace {

// Compares byte by byte after toupper, so only single-byte letters fold, and texts of different
// lengths never match.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool isNameChar(char c) {
    auto u = static_cast<unsigned char>(c);
    // Bytes at or above 0x80 count as name characters, so a name written in a multi-byte encoding
    // is taken whole.
    return std::isalnum(u) || c == '_' || c == '$' || c == '#' || u >= 0x80;
}

} // namespace

Param& Params::operator[](int index) {
    if (index < 0 || index >= count())
        throw DatabaseError("Parameter index out of range (" + std::to_string(index) + ")");
    return items_[static_cast<size_t>(index)];
}

const Param& Params::operator[](int index) const {
    // Delegates to the non-const overload, so the range check and its error live in one place.
    return const_cast<Params&>(*this)[index];
}

Param* Params::find(std::string_view name) {
    for (auto& p : items_)
        if (sameName(p.name(), name))
            return &p;
    return nullptr;
}

Param& Params::byName(std::string_view name) {
    if (Param* p = find(name))
        return *p;
    throw DatabaseError("Parameter '" + std::string(name) + "' not found");
}

// Entries follow the order of names. A surviving entry takes the new spelling, because find
// matches case-insensitively.
void Params::rebuild(const std::vector<std::string>& names) {
    std::deque<Param> next;
    for (const auto& name : names) {
        if (Param* old = find(name)) {
            Param kept(name);
            kept.setValue(old->value());
            // setType must come after setValue, which overwrites the type from the value's kind.
            // For example, a Float parameter holding an integer value would otherwise turn into
            // Integer.
            kept.setType(old->type());
            next.push_back(std::move(kept));
        } else {
            next.emplace_back(name);
        }
    }
    // Replacing the deque invalidates every reference to the old parameters.
    items_ = std::move(next);
}

std::vector<std::string> Params::parseNames(std::string_view sql) {
    std::vector<std::string> names;
    auto addName = [&](std::string name) {
        for (const auto& n : names)
            if (sameName(n, name))
                return;
        names.push_back(std::move(name));
    };
    size_t i = 0;
    const size_t n = sql.size();
    while (i < n) {
        char c = sql[i];
        // The final ++i steps past the closing quote, or past the end when the quote is never
        // closed.
        if (c == '\'' || c == '"') {
            // Quoted text or identifier; a doubled quote stays inside.
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n' && sql[i] != '\r')
                ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 2;
        } else if (c == ':') {
            // The pair is skipped whole, so 'x::int' yields no name.
            if (i + 1 < n && (sql[i + 1] == '=' || sql[i + 1] == ':')) {
                i += 2;
                continue;
            }
            size_t start = i + 1;
            size_t end = start;
            while (end < n && isNameChar(sql[end]))
                ++end;
            if (end > start)
                addName(std::string(sql.substr(start, end - start)));
            // A lone colon is stepped over; with ':id,' the name 'id' is taken and scanning
            // resumes at the comma.
            i = end > start ? end : i + 1;
        } else {
            ++i;
        }
    }
    return names;
}

} // namespace norva::db
