#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norva::server::translator {

enum class TokenKind {
    Identifier,       // unquoted, upper-cased
    QuotedIdentifier, // "..." content as written
    String,           // '...' content with '' undone
    Number,           // as written
    Bind,             // :NAME or :1, name upper-cased without the colon
    Symbol,           // operators and punctuation
    OuterJoinMark,    // (+), blanks allowed inside
    End,
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    std::size_t begin = 0; // byte span in the statement text
    std::size_t end = 0;
    int line = 1;
    int column = 1;

    bool is(std::string_view word) const { return kind == TokenKind::Identifier && text == word; }
    bool isSymbol(std::string_view s) const { return kind == TokenKind::Symbol && text == s; }
    bool isName() const {
        return kind == TokenKind::Identifier || kind == TokenKind::QuotedIdentifier;
    }
};

} // namespace norva::server::translator
