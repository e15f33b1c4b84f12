/*
 * Turns SQL text into a flat token vector in a single left-to-right pass. Tokenize builds a
 * private Scanner over the text. Its run loop skips blanks and comments, stamps each token with
 * its start offset, line and column, then lets scanToken choose the token's kind from its first
 * one to three characters. Every position move goes through advance, which keeps the line and
 * column counters in step. The vector always ends with a default-constructed token that starts and
 * ends at the text's length, and bad input stops the scan with an OraError.
 */
#include "server/translator/Lexer.h"

#include "server/OraError.h"
#include "server/translator/SqlText.h"

namespace norva::server::translator {

namespace {

// Any byte at or above 0x80 counts as a letter, so the bytes of multi-byte UTF-8 characters pass
// as identifier characters without being decoded. Underscore, dollar and hash can follow the first
// character but cannot start an identifier.
bool isIdentStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

bool isIdentPart(unsigned char c) {
    return isIdentStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : s_(text) {}

    // The column is 1-based and counted in bytes from lineStart_. For example, with lineStart_ at
    // 10 and pos_ at 13, the column is 4.
    std::vector<Token> run() {
        std::vector<Token> out;
        while (true) {
            skipBlanksAndComments();
            Token t;
            t.begin = pos_;
            t.line = line_;
            t.column = static_cast<int>(pos_ - lineStart_) + 1;
            if (pos_ >= s_.size()) {
                t.end = pos_;
                out.push_back(std::move(t));
                return out;
            }
            scanToken(t);
            t.end = pos_;
            out.push_back(std::move(t));
        }
    }

private:
    // Past the end this returns NUL, so lookahead such as at(pos_ + 2) never indexes out of range.
    char at(std::size_t i) const { return i < s_.size() ? s_[i] : '\0'; }

    // Precondition: pos_ is below the text size. All cursor movement goes through here, so a
    // newline anywhere, even inside a string or comment, bumps line_ and resets lineStart_.
    void advance() {
        if (s_[pos_] == '\n') {
            ++line_;
            lineStart_ = pos_ + 1;
        }
        ++pos_;
    }

    void skipBlanksAndComments() {
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                advance();
            } else if (c == '-' && at(pos_ + 1) == '-') {
                // The newline itself is left for the blank branch on the next pass. A trailing
                // comment with no newline simply runs to the end of the text.
                while (pos_ < s_.size() && s_[pos_] != '\n')
                    advance();
            } else if (c == '/' && at(pos_ + 1) == '*') {
                const std::size_t close = s_.find("*/", pos_ + 2);
                if (close == std::string_view::npos)
                    throw OraError(1742, "comment not terminated properly");
                while (pos_ < close + 2)
                    advance();
            } else {
                return;
            }
        }
    }

    void scanString(Token& t) {
        // pos_ is on the opening quote
        advance();
        std::string value;
        while (true) {
            if (pos_ >= s_.size())
                throw OraError(1756, "quoted string not properly terminated");
            if (s_[pos_] == '\'') {
                // A doubled quote stands for one quote, so the text 'it''s' yields the value it's.
                if (at(pos_ + 1) == '\'') {
                    value += '\'';
                    advance();
                    advance();
                    continue;
                }
                advance();
                break;
            }
            value += s_[pos_];
            advance();
        }
        t.kind = TokenKind::String;
        t.text = std::move(value);
    }

    // q'[...]' alternative quoting
    void scanQString(Token& t) {
        advance(); // q
        advance(); // '
        if (pos_ >= s_.size())
            throw OraError(1756, "quoted string not properly terminated");
        // Bracket openers close with their partner, and any other character closes itself. For
        // example, q'!a'b!' yields a'b. The closer only ends the literal when a quote follows it.
        char open = s_[pos_];
        char close = open == '['   ? ']'
                     : open == '{' ? '}'
                     : open == '<' ? '>'
                     : open == '(' ? ')'
                                   : open;
        advance();
        std::string value;
        while (true) {
            if (pos_ >= s_.size())
                throw OraError(1756, "quoted string not properly terminated");
            if (s_[pos_] == close && at(pos_ + 1) == '\'') {
                advance();
                advance();
                break;
            }
            value += s_[pos_];
            advance();
        }
        t.kind = TokenKind::String;
        t.text = std::move(value);
    }

    void scanToken(Token& t) {
        const char c = s_[pos_];
        const auto uc = static_cast<unsigned char>(c);
        // These checks come before the identifier branch, so Q'..' and N'..' are not split into an
        // identifier followed by a string. The N prefix is dropped and the literal becomes a plain
        // string.
        if ((c == 'q' || c == 'Q') && at(pos_ + 1) == '\'') {
            scanQString(t);
            return;
        }
        if ((c == 'n' || c == 'N') && at(pos_ + 1) == '\'') {
            advance();
            scanString(t);
            return;
        }
        if (isIdentStart(uc)) {
            const std::size_t start = pos_;
            while (pos_ < s_.size() && isIdentPart(static_cast<unsigned char>(s_[pos_])))
                advance();
            t.kind = TokenKind::Identifier;
            // Unquoted identifiers are upper-cased, so later keyword checks match whatever case
            // the user typed.
            t.text = SqlText::upper(s_.substr(start, pos_ - start));
            return;
        }
        if (isDigit(c) || (c == '.' && isDigit(at(pos_ + 1)))) {
            const std::size_t start = pos_;
            while (isDigit(at(pos_)))
                advance();
            // A point followed by a second point is not taken as a decimal point. The text "1..2"
            // therefore gives the number 1 and leaves the points for symbol handling.
            if (at(pos_) == '.' && at(pos_ + 1) != '.') {
                advance();
                while (isDigit(at(pos_)))
                    advance();
            }
            // An exponent is consumed only when digits follow it, with an optional sign. "1e"
            // lexes as the number 1 followed by the identifier E. The number text is kept exactly
            // as written.
            if ((at(pos_) == 'e' || at(pos_) == 'E') &&
                (isDigit(at(pos_ + 1)) ||
                 ((at(pos_ + 1) == '+' || at(pos_ + 1) == '-') && isDigit(at(pos_ + 2))))) {
                advance();
                if (at(pos_) == '+' || at(pos_) == '-')
                    advance();
                while (isDigit(at(pos_)))
                    advance();
            }
            t.kind = TokenKind::Number;
            t.text = std::string(s_.substr(start, pos_ - start));
            return;
        }
        switch (c) {
        case '\'':
            scanString(t);
            return;
        case '"': {
            advance();
            // The first following double quote closes the identifier, and no doubled-quote escape
            // exists. The text between the quotes keeps its case.
            const std::size_t close = s_.find('"', pos_);
            if (close == std::string_view::npos)
                throw OraError(1740, "missing double quote in identifier");
            if (close == pos_)
                throw OraError(1741, "illegal zero-length identifier");
            t.kind = TokenKind::QuotedIdentifier;
            t.text = std::string(s_.substr(pos_, close - pos_));
            while (pos_ <= close)
                advance();
            return;
        }
        case ':': {
            // ":=" is a two-character symbol. ":name" and ":1" become Bind tokens without the
            // colon, upper-cased. ':"x"' keeps its case.
            if (at(pos_ + 1) == '=') {
                symbol(t, 2);
                return;
            }
            const auto next = static_cast<unsigned char>(at(pos_ + 1));
            if (isIdentStart(next) || isDigit(static_cast<char>(next)) || next == '_') {
                advance();
                const std::size_t start = pos_;
                while (pos_ < s_.size() && isIdentPart(static_cast<unsigned char>(s_[pos_])))
                    advance();
                t.kind = TokenKind::Bind;
                t.text = SqlText::upper(s_.substr(start, pos_ - start));
                return;
            }
            if (next == '"') {
                advance();
                advance();
                const std::size_t close = s_.find('"', pos_);
                if (close == std::string_view::npos || close == pos_)
                    throw OraError(1740, "missing double quote in identifier");
                t.kind = TokenKind::Bind;
                t.text = std::string(s_.substr(pos_, close - pos_));
                while (pos_ <= close)
                    advance();
                return;
            }
            throw OraError(911, "invalid character");
        }
        case '(': {
            // (+) with optional blanks inside
            std::size_t i = pos_ + 1;
            while (at(i) == ' ' || at(i) == '\t' || at(i) == '\r' || at(i) == '\n')
                ++i;
            if (at(i) == '+') {
                std::size_t j = i + 1;
                while (at(j) == ' ' || at(j) == '\t' || at(j) == '\r' || at(j) == '\n')
                    ++j;
                if (at(j) == ')') {
                    while (pos_ <= j)
                        advance();
                    t.kind = TokenKind::OuterJoinMark;
                    t.text = "(+)";
                    return;
                }
            }
            symbol(t, 1);
            return;
        }
        case '|':
            if (at(pos_ + 1) == '|') {
                symbol(t, 2);
                return;
            }
            throw OraError(911, "invalid character");
        case '<':
            symbol(t, at(pos_ + 1) == '>' || at(pos_ + 1) == '=' ? 2 : 1);
            return;
        case '>':
            symbol(t, at(pos_ + 1) == '=' ? 2 : 1);
            return;
        // "!=", "^=" and "~=" are all rewritten to "<>", so the parser checks only one spelling of
        // inequality.
        case '!':
        case '^':
        case '~':
            if (at(pos_ + 1) == '=') {
                symbol(t, 2);
                t.text = "<>";
                return;
            }
            throw OraError(911, "invalid character");
        case '=':
            // "=>" stays one symbol so the parser can spot named arguments.
            symbol(t, at(pos_ + 1) == '>' ? 2 : 1);
            return;
        case ')':
        case ',':
        case ';':
        case '.':
        case '+':
        case '-':
        case '*':
        case '/':
        case '%':
        case '@':
            symbol(t, 1);
            return;
        default:
            throw OraError(911, "invalid character");
        }
    }

    void symbol(Token& t, std::size_t n) {
        t.kind = TokenKind::Symbol;
        t.text = std::string(s_.substr(pos_, n));
        for (std::size_t i = 0; i < n; ++i)
            advance();
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::size_t lineStart_ = 0;
};

} // namespace

// Each call uses a fresh Scanner, so no position or line state carries over between statements.
std::vector<Token> Lexer::tokenize(std::string_view text) {
    return Scanner(text).run();
}

} // namespace norva::server::translator
