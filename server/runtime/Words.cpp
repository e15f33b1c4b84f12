/*
 * Splits the start of a statement into at most max words, skipping blanks and both comment forms.
 * A double-quoted run becomes one quoted word, and a run of letters, digits, _, $, # or bytes from
 * 0x80 up becomes one word; any other character is a word by itself. The accessors read words by
 * index and give false or an empty string past the end. Salts and salted password hashes are made
 * here too.
 */
#include "server/runtime/Words.h"

#include "server/functions/Sha256.h"

#include <cctype>
#include <random>

namespace norva::server::runtime {

Words::Words(std::string_view s, size_t max) {
    size_t i = 0;
    while (i < s.size() && words_.size() < max) {
        char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            while (i < s.size() && s[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            auto end = s.find("*/", i + 2);
            // An unclosed comment, like an unclosed quote below, runs to the end of the text.
            i = end == std::string_view::npos ? s.size() : end + 2;
        } else if (c == '"') {
            auto end = s.find('"', i + 1);
            if (end == std::string_view::npos)
                end = s.size();
            words_.push_back({std::string(s.substr(i + 1, end - i - 1)), true});
            i = end + 1;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
                   c == '#' || static_cast<unsigned char>(c) >= 0x80) {
            size_t start = i;
            while (i < s.size() &&
                   (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' || s[i] == '$' ||
                    s[i] == '#' || static_cast<unsigned char>(s[i]) >= 0x80))
                ++i;
            words_.push_back({std::string(s.substr(start, i - start)), false});
        } else {
            words_.push_back({std::string(1, c), false});
            ++i;
        }
    }
}

bool Words::is(size_t i, std::string_view upperWord) const {
    if (i >= words_.size() || words_[i].quoted)
        return false;
    const auto& t = words_[i].text;
    if (t.size() != upperWord.size())
        return false;
    for (size_t k = 0; k < t.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(t[k])) != upperWord[k])
            return false;
    return true;
}

std::string Words::name(size_t i) const {
    if (i >= words_.size())
        return {};
    std::string t = words_[i].text;
    if (!words_[i].quoted)
        for (auto& c : t)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
}

std::string Words::raw(size_t i) const {
    return i < words_.size() ? words_[i].text : std::string();
}

std::string Words::dotted(size_t i) const {
    std::string out = name(i);
    // For 'norva.pkg_norva', the words NORVA, '.' and PKG_NORVA join into NORVA.PKG_NORVA; the
    // loop stops at the first following word that is not a dot.
    while (i + 2 < words_.size() + 1 && is(i + 1, ".")) {
        out += "." + name(i + 2);
        i += 2;
    }
    return out;
}

std::string randomSalt() {
    std::random_device rd;
    static const char hex[] = "0123456789abcdef";
    std::string salt;
    // Sixteen hex digits, each taken from one random_device draw.
    for (int i = 0; i < 16; ++i)
        salt += hex[rd() % 16];
    return salt;
}

std::string passwordHash(const std::string& salt, const std::string& password) {
    // The salt is put in front of the password before hashing, so equal passwords with different
    // salts hash differently.
    return sha256Hex(salt + password);
}

} // namespace norva::server::runtime
