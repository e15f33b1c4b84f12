/*
 * Keeps an ordered list of text lines with bounds-checked editing, splitting and joining at line
 * breaks, and case-insensitive lookup of NAME=value lines. Each mutating method ends in changed(),
 * which calls onChange when one is set, so each call gives one notification, assign and setText
 * included.
 */
#include "db/StringList.h"

#include <cctype>
#include <stdexcept>

namespace norva::db {

namespace {

// Compares byte by byte after toupper, so only single-byte letters fold; the unsigned char cast
// keeps bytes above 127 valid input for toupper.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

StringList& StringList::operator=(const StringList& other) {
    // Self-assignment is skipped and fires no notification; onChange is not copied, so this list
    // keeps its own handler.
    if (this != &other) {
        lines_ = other.lines_;
        changed();
    }
    return *this;
}

const std::string& StringList::operator[](int index) const {
    if (index < 0 || index >= count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return lines_[static_cast<size_t>(index)];
}

void StringList::add(std::string line) {
    lines_.push_back(std::move(line));
    changed();
}

void StringList::insert(int index, std::string line) {
    // Unlike the other index checks, index == count() is accepted and appends.
    if (index < 0 || index > count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    lines_.insert(lines_.begin() + index, std::move(line));
    changed();
}

void StringList::remove(int index) {
    (void)at(index);
    lines_.erase(lines_.begin() + index);
    changed();
}

void StringList::clear() {
    lines_.clear();
    changed();
}

void StringList::set(int index, std::string line) {
    (void)at(index);
    lines_[static_cast<size_t>(index)] = std::move(line);
    changed();
}

void StringList::assign(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    changed();
}

std::string StringList::text() const {
    std::string out;
    for (const auto& line : lines_) {
        out += line;
        out += '\n';
    }
    return out;
}

void StringList::setText(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Worked example: "a\r\nb\rc\n" splits into a, b and c, and "a\n\nb" keeps its empty
        // middle line; a final break adds no empty line, so text() gives back "a\nb\nc\n".
        if (text[i] == '\r' || text[i] == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // CR followed by LF is one break: this extra step plus the loop's own skips both.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    // Text after the last break becomes a line; empty text gives no lines.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    assign(std::move(lines));
}

int StringList::indexOfName(std::string_view name) const {
    for (int i = 0; i < count(); ++i) {
        const auto& line = lines_[static_cast<size_t>(i)];
        // Lines without '=' never match; the name is everything before the first '=', untrimmed,
        // so "A =1" has the name "A ".
        size_t eq = line.find('=');
        if (eq != std::string::npos && sameName(std::string_view(line).substr(0, eq), name))
            return i;
    }
    return -1;
}

std::string StringList::value(std::string_view name) const {
    int i = indexOfName(name);
    if (i < 0)
        return {};
    const auto& line = lines_[static_cast<size_t>(i)];
    // The value is everything after the first '=': "K=a=b" yields "a=b".
    return line.substr(line.find('=') + 1);
}

void StringList::setValue(std::string_view name, const std::string& value) {
    int i = indexOfName(name);
    // The line is rebuilt with the name as passed, so setValue("KEY", "2") on "key=1" leaves
    // "KEY=2"; only the first match is replaced.
    std::string line = std::string(name) + "=" + value;
    if (i < 0)
        add(std::move(line));
    else
        set(i, std::move(line));
}

void StringList::changed() {
    if (onChange)
        onChange();
}

} // namespace norva::db
