#pragma once

// The leading words of a statement, for the few statements the runtime handles itself
// (roles, stored-code definitions) before the translator sees the text.

#include <string>
#include <string_view>
#include <vector>

namespace norva::server::runtime {

class Words {
public:
    explicit Words(std::string_view text, size_t max = 12);

    // Word i equals `upperWord` (unquoted words compare without regard to case).
    bool is(size_t i, std::string_view upperWord) const;
    // Word i as an Oracle name: upper-cased unless it was quoted.
    std::string name(size_t i) const;
    // Word i as written (quotes removed) — passwords keep their case.
    std::string raw(size_t i) const;
    // Words i, i+2, ... joined by the dots between them, as names: NORVA.PKG_NORVA
    std::string dotted(size_t i) const;

private:
    struct Word {
        std::string text;
        bool quoted = false;
    };
    std::vector<Word> words_;
};

std::string randomSalt();
std::string passwordHash(const std::string& salt, const std::string& password);

} // namespace norva::server::runtime
