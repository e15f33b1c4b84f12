#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace norva::db {

// An ordered list of text lines, as statement texts and parameter lists are kept.
// Every change runs onChange, so an owner can react (a query re-derives its parameters).
class StringList {
public:
    StringList() = default;
    StringList(std::initializer_list<std::string> lines) : lines_(lines) {}
    // Copies the lines only; the change handler stays with its owner.
    StringList(const StringList& other) : lines_(other.lines_) {}
    StringList& operator=(const StringList& other);

    int count() const { return static_cast<int>(lines_.size()); }
    bool empty() const { return lines_.empty(); }
    const std::string& operator[](int index) const;
    const std::string& at(int index) const { return (*this)[index]; }
    const std::vector<std::string>& lines() const { return lines_; }
    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

    void add(std::string line);
    void insert(int index, std::string line);
    void remove(int index);
    void clear();
    void set(int index, std::string line);
    // Replaces every line at once (one change notification).
    void assign(std::vector<std::string> lines);

    // The lines joined by line breaks, each ended by one (the statement sent to the server).
    std::string text() const;
    // Replaces the lines by those of a text split at line breaks (CR LF, LF or CR).
    void setText(std::string_view text);

    // For "NAME=value" lines: the value of the first line whose name matches without regard
    // to case, or "" when there is none.
    std::string value(std::string_view name) const;
    int indexOfName(std::string_view name) const;
    void setValue(std::string_view name, const std::string& value);

    std::function<void()> onChange;

private:
    void changed();
    std::vector<std::string> lines_;
};

// Statement texts are line lists.
using SqlLines = StringList;

} // namespace norva::db
