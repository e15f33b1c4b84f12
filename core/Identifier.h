#pragma once

#include <string>
#include <string_view>

namespace norva::core {

// A schema object name that a routine pastes into a statement text: one to maxParts parts
// joined by dots, each either a plain name (a letter, then letters, digits, '_', '$', '#') or
// a "quoted" name (any printable text without a double quote). Anything else could change the
// statement around it, so it is refused before any query runs.
class Identifier {
public:
    static bool isValid(std::string_view text, int maxParts);
    // Throws db::DatabaseError "Identificador inválido: <text>" unless isValid.
    static void require(std::string_view text, int maxParts);
    // The last part as the server names a result column after it: a plain name upper-cased
    // (only a-z), a quoted one as written without its quotes. Expects a valid identifier.
    static std::string lastPart(std::string_view text);
};

} // namespace norva::core
