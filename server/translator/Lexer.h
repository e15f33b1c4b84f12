#pragma once

#include "server/translator/Token.h"

#include <string_view>
#include <vector>

namespace norva::server::translator {

// Splits an Oracle statement into tokens. Comments are dropped wherever they occur.
// Throws OraError for unterminated literals and characters Oracle rejects.
class Lexer {
public:
    static std::vector<Token> tokenize(std::string_view text);
};

} // namespace norva::server::translator
