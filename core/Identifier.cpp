/*
 * Checks that a possibly dotted name is made only of plain or quoted parts. partLength measures
 * one part at a given position and returns 0 when none starts there. isValid walks at most
 * maxParts parts with partLength, needs a dot between parts, and needs the text to end right after
 * a part. require turns a refusal into a DatabaseError, and lastPart reuses the same part-by-part
 * scan to find the final part.
 */
#include "core/Identifier.h"

#include "db/DatabaseError.h"

namespace norva::core {

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isPlainNameChar(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}

// Length of the part that starts at text[i], or 0 when no valid part starts there.
size_t partLength(std::string_view text, size_t i) {
    if (i >= text.size())
        return 0;
    if (text[i] == '"') {
        size_t end = text.find('"', i + 1);
        // An unclosed quote or an empty quoted part ("") gives 0, so neither can pass as a name.
        if (end == std::string_view::npos || end == i + 1)
            return 0;
        for (size_t k = i + 1; k < end; ++k) {
            auto u = static_cast<unsigned char>(text[k]);
            if (u < 0x20 || u == 0x7f)
                return 0;
        }
        // The length counts both quotes: for the text "\"a b\".X" at position 0 it is 5, leaving i
        // on the dot.
        return end - i + 1;
    }
    if (!isAsciiLetter(text[i]))
        return 0;
    size_t k = i + 1;
    while (k < text.size() && isPlainNameChar(text[k]))
        ++k;
    return k - i;
}

} // namespace

bool Identifier::isValid(std::string_view text, int maxParts) {
    size_t i = 0;
    // More parts than maxParts fails: "S.T.C" with maxParts 2 reads S and T, then finds a dot
    // where the text should end, leaves the loop and returns false. A trailing dot as in "A."
    // fails on the empty part after it.
    for (int part = 1; part <= maxParts; ++part) {
        size_t n = partLength(text, i);
        if (n == 0)
            return false;
        i += n;
        if (i == text.size())
            return true;
        if (text[i] != '.')
            return false;
        ++i;
    }
    return false;
}

void Identifier::require(std::string_view text, int maxParts) {
    if (!isValid(text, maxParts))
        throw db::DatabaseError("Identificador inválido: " + std::string(text));
}

std::string Identifier::lastPart(std::string_view text) {
    // Quoted parts hold no double quote, so the last part starts after the last dot outside
    // quotes; scanning part by part finds it.
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        start = i;
        size_t n = partLength(text, i);
        if (n == 0)
            break;
        i += n;
        if (i < text.size() && text[i] == '.')
            ++i;
        else
            break;
    }
    std::string_view part = text.substr(start, i - start);
    // A quoted last part loses its quotes and keeps its case; a plain one is upper-cased, so
    // "n.config" gives "CONFIG".
    if (part.size() >= 2 && part.front() == '"' && part.back() == '"')
        return std::string(part.substr(1, part.size() - 2));
    std::string out(part);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

} // namespace norva::core
