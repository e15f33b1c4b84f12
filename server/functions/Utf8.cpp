/*
 * Converts between UTF-8 bytes and code points, maps case one character at a time and tells which
 * characters continue a word. decode accepts only well-formed, shortest-form sequences outside the
 * surrogate range. It turns every other byte into the code point kRawByteBase + byte, and encode
 * turns that code point back into the same single byte, so encode(decode(s)) returns the bytes of
 * s. toUpper, toLower and isAlphanumeric take those raw-byte code points as input too: case
 * mapping leaves them unchanged and isAlphanumeric rejects them.
 */
#include "server/functions/Utf8.h"

namespace norva::server::utf8 {

namespace {

// A byte that is not part of valid UTF-8 travels as a lone surrogate and is written back as
// the same byte, so text that is not UTF-8 survives the character functions unchanged.
constexpr char32_t kRawByteBase = 0xDC00;

// Continuation bytes have the bit pattern 10xxxxxx.
bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

} // namespace

std::u32string decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t c = b;
        char32_t minimum = 0;
        // Lead bytes start at 0xC2 because 0xC0 and 0xC1 could only start an overlong form of an
        // ASCII character.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            c = b & 0x1F;
            minimum = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            c = b & 0x0F;
            minimum = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            c = b & 0x07;
            minimum = 0x10000;
        } else if (b >= 0x80) {
            out.push_back(kRawByteBase + b);
            ++i;
            continue;
        }
        // All `extra` continuation bytes must be present; for ASCII, extra is 0 and this only
        // repeats the loop bound.
        bool ok = i + extra < text.size();
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            const auto cb = static_cast<unsigned char>(text[i + k]);
            if (!isContinuation(cb))
                ok = false;
            else
                c = (c << 6) | (cb & 0x3F);
        }
        // minimum rejects overlong forms, e.g. E0 80 80 decodes to 0, which is below 0x800.
        // Surrogates are rejected so that a decoded character can never be mistaken for a raw-byte
        // code point.
        if (ok && extra && (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            ok = false;
        if (!ok) {
            // Only the lead byte is consumed, so the bytes after it are decoded afresh: E2 41
            // gives the raw code point for E2 and then 'A'.
            out.push_back(kRawByteBase + b);
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

std::string encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF) {
            out.push_back(static_cast<char>(c - kRawByteBase));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Latin-1 lowercase letters sit 0x20 above their capitals. Latin Extended-A alternates
// capital/small in pairs whose parity flips at 0x139, 0x14A and 0x179; e.g. 0x101 becomes 0x100
// and 0x13A becomes 0x139. ß (0xDF), µ (0xB5), 0x138 and 0x149 stay unchanged.
char32_t toUpper(char32_t c) {
    if (c >= U'a' && c <= U'z')
        return c - 0x20;
    if (c < 0xE0)
        return c;
    if (c <= 0xFE)
        return c == 0xF7 ? c : c - 0x20; // à..þ except ÷
    if (c == 0xFF)
        return 0x178; // ÿ -> Ÿ
    if (c == 0x131)
        return U'I'; // dotless ı
    if (c >= 0x100 && c <= 0x137 && c != 0x130)
        return (c & 1) ? c - 1 : c;
    if (c >= 0x139 && c <= 0x148)
        return (c & 1) ? c : c - 1;
    if (c >= 0x14A && c <= 0x177)
        return (c & 1) ? c - 1 : c;
    if (c >= 0x179 && c <= 0x17E)
        return (c & 1) ? c : c - 1;
    return c;
}

// The mirror of toUpper. The Latin-1 range stops at 0xDE, so ß is left alone. 0x178 is the only
// capital outside the pair ranges that maps down to Latin-1.
char32_t toLower(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c < 0xC0)
        return c;
    if (c <= 0xDE)
        return c == 0xD7 ? c : c + 0x20; // À..Þ except ×
    if (c == 0x178)
        return 0xFF;
    if (c == 0x130)
        return U'i'; // dotted İ
    if (c >= 0x100 && c <= 0x137 && c != 0x131)
        return (c & 1) ? c : c + 1;
    if (c >= 0x139 && c <= 0x148)
        return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177)
        return (c & 1) ? c : c + 1;
    if (c >= 0x179 && c <= 0x17E)
        return (c & 1) ? c + 1 : c;
    return c;
}

// Any code point from 0xC0 upward except × and ÷ counts, including punctuation and symbols beyond
// Latin-1 such as 0x2014.
bool isAlphanumeric(char32_t c) {
    if (c < 0x80)
        return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    if (c >= kRawByteBase && c <= kRawByteBase + 0xFF)
        return false;
    if (c == 0xAA || c == 0xB5 || c == 0xBA)
        return true;
    return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

} // namespace norva::server::utf8
