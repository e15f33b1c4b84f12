#pragma once

// Code-point level helpers: Oracle's character functions count characters, not bytes.

#include <string>
#include <string_view>

namespace norva::server::utf8 {

// Decodes UTF-8; a malformed byte becomes one code point of its own value, so no input is lost.
std::u32string decode(std::string_view text);
std::string encode(std::u32string_view text);

// One-to-one case mapping over ASCII, Latin-1 Supplement and Latin Extended-A; every other
// character maps to itself (no ß -> SS: Oracle's UPPER uses the character set's binary mapping).
char32_t toUpper(char32_t c);
char32_t toLower(char32_t c);

// A character that continues a word for INITCAP.
bool isAlphanumeric(char32_t c);

} // namespace norva::server::utf8
