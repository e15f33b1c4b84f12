// Splits an Oracle-dialect script into statements the way SQL*Plus reads one.

#include "server/Session.h"

#include <cctype>
#include <cstddef>

namespace norva::server {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool isWordChar(char c) {
    auto u = static_cast<unsigned char>(c);
    // Bytes 0x80 and above count as word characters, so UTF-8 letters stay inside a word.
    return std::isalnum(u) || c == '_' || c == '$' || c == '#' || u >= 0x80;
}

// Compares without case, byte by byte; used for keywords.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Walks the script once with pos_: each pass of run skips filler, decides whether a PL/SQL unit
// starts and scans to its terminator.
class Splitter {
public:
    explicit Splitter(std::string_view s) : s_(s) {}

    std::vector<std::string> run() {
        std::vector<std::string> out;
        for (;;) {
            skipFiller();
            if (pos_ >= s_.size())
                break;
            std::size_t start = pos_;
            std::size_t end = isBlockStart() ? scanBlock() : scanPlain();
            // Leading blanks were already skipped, so a lone ';' gives an empty range and no
            // statement.
            while (end > start && isBlank(s_[end - 1]))
                --end;
            if (end > start)
                out.emplace_back(s_.substr(start, end - start));
        }
        return out;
    }

private:
    std::string_view s_;
    std::size_t pos_ = 0;

    bool atLineStart(std::size_t i) const { return i == 0 || s_[i - 1] == '\n'; }

    // When a line holding only '/' starts at i, the offset just past that line.
    std::size_t slashLineEnd(std::size_t i) const {
        // 0 means no '/' line; a match always ends past i, so 0 is never a real end.
        if (!atLineStart(i))
            return 0;
        std::size_t j = i;
        while (j < s_.size() && s_[j] != '\n' && isBlank(s_[j]))
            ++j;
        if (j >= s_.size() || s_[j] != '/')
            return 0;
        ++j;
        while (j < s_.size() && s_[j] != '\n' && isBlank(s_[j]))
            ++j;
        if (j < s_.size() && s_[j] != '\n')
            return 0;
        // The newline is taken too; at the end of the script the offset is its length.
        return j < s_.size() ? j + 1 : j;
    }

    // Past a comment, string or quoted name starting at i; i itself when none starts there.
    std::size_t skipLexeme(std::size_t i) const {
        const std::size_t n = s_.size();
        char c = s_[i];
        char next = i + 1 < n ? s_[i + 1] : '\0';
        if (c == '-' && next == '-') {
            std::size_t e = s_.find('\n', i);
            // A -- comment stops before its newline, which is then skipped as a blank.
            return e == std::string_view::npos ? n : e;
        }
        if (c == '/' && next == '*') {
            std::size_t e = s_.find("*/", i + 2);
            // An unclosed comment, like an unclosed string below, runs to the script's end.
            return e == std::string_view::npos ? n : e + 2;
        }
        // q'[...]' literals: the closing quote only counts after the matching delimiter.
        if ((c == 'q' || c == 'Q') && next == '\'' && i + 2 < n &&
            (i == 0 || !isWordChar(s_[i - 1]))) {
            char open = s_[i + 2];
            // Brackets close with their partner, any other character with itself. E.g. q'[it's]'
            // ends only at "]'", so its inner quote does not end it.
            char close = open == '['   ? ']'
                         : open == '(' ? ')'
                         : open == '{' ? '}'
                         : open == '<' ? '>'
                                       : open;
            for (std::size_t j = i + 3; j + 1 < n; ++j)
                if (s_[j] == close && s_[j + 1] == '\'')
                    return j + 2;
            return n;
        }
        // A doubled quote ends one string and opens the next, which gives the same bounds as one
        // string.
        if (c == '\'' || c == '"') {
            std::size_t e = s_.find(c, i + 1);
            return e == std::string_view::npos ? n : e + 1;
        }
        return i;
    }

    // Blanks, comments and stray '/' lines between statements.
    void skipFiller() {
        while (pos_ < s_.size()) {
            if (isBlank(s_[pos_])) {
                ++pos_;
            } else if (std::size_t e = slashLineEnd(pos_)) {
                pos_ = e;
            } else if ((s_[pos_] == '-' || s_[pos_] == '/') && skipLexeme(pos_) != pos_) {
                pos_ = skipLexeme(pos_);
            } else {
                break;
            }
        }
    }

    // The words from pos_, upper-cased, skipping blanks and comments.
    std::vector<std::string> leadingWords(std::size_t count) const {
        std::vector<std::string> words;
        std::size_t i = pos_;
        while (i < s_.size() && words.size() < count) {
            if (isBlank(s_[i])) {
                ++i;
                continue;
            }
            if ((s_[i] == '-' || s_[i] == '/') && skipLexeme(i) != i) {
                i = skipLexeme(i);
                continue;
            }
            // Any other character, such as '(' or ';', ends the words early.
            if (!isWordChar(s_[i]))
                break;
            std::size_t j = i;
            while (j < s_.size() && isWordChar(s_[j]))
                ++j;
            words.emplace_back(s_.substr(i, j - i));
            i = j;
        }
        return words;
    }

    // PL/SQL units hold ';' of their own and end at a '/' line instead.
    bool isBlockStart() const {
        // Six words hold the longest prefix checked, CREATE OR REPLACE EDITIONABLE and the unit
        // kind.
        auto w = leadingWords(6);
        if (w.empty())
            return false;
        if (equalsNoCase(w[0], "BEGIN") || equalsNoCase(w[0], "DECLARE"))
            return true;
        if (!equalsNoCase(w[0], "CREATE"))
            return false;
        std::size_t k = 1;
        if (k + 1 < w.size() && equalsNoCase(w[k], "OR") && equalsNoCase(w[k + 1], "REPLACE"))
            k += 2;
        if (k < w.size() &&
            (equalsNoCase(w[k], "EDITIONABLE") || equalsNoCase(w[k], "NONEDITIONABLE")))
            ++k;
        if (k >= w.size())
            return false;
        // E.g. 'create or replace package body' reaches PACKAGE at k=3 and is a block; CREATE
        // TABLE is plain and ends at ';'.
        return equalsNoCase(w[k], "PACKAGE") || equalsNoCase(w[k], "PROCEDURE") ||
               equalsNoCase(w[k], "FUNCTION") || equalsNoCase(w[k], "TRIGGER");
    }

    // Returns the end of the statement text and moves pos_ past its terminator.
    std::size_t scanPlain() {
        std::size_t i = pos_;
        while (i < s_.size()) {
            // Checked at every position, but only a '/' at a line start matches.
            if (std::size_t e = slashLineEnd(i)) {
                pos_ = e;
                return i;
            }
            if (s_[i] == ';') {
                pos_ = i + 1;
                return i;
            }
            // A ';' inside a comment, string or quoted name is jumped over here.
            std::size_t j = skipLexeme(i);
            i = j != i ? j : i + 1;
        }
        // A statement with no terminator runs to the script's end.
        pos_ = s_.size();
        return s_.size();
    }

    // Only a '/' line ends a PL/SQL unit, so its own ';' stay inside it; the returned end excludes
    // the '/' line.
    std::size_t scanBlock() {
        std::size_t i = pos_;
        while (i < s_.size()) {
            if (std::size_t e = slashLineEnd(i)) {
                pos_ = e;
                return i;
            }
            std::size_t j = skipLexeme(i);
            i = j != i ? j : i + 1;
        }
        pos_ = s_.size();
        return s_.size();
    }
};

} // namespace

std::vector<std::string> splitScript(std::string_view script) {
    return Splitter(script).run();
}

} // namespace norva::server
