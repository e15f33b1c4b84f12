#pragma once

#include "db/Param.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace norva::db {

// The parameters of a statement, in the order their names first appear in its text.
class Params {
public:
    int count() const { return static_cast<int>(items_.size()); }
    Param& operator[](int index);
    const Param& operator[](int index) const;
    Param* find(std::string_view name);
    // Throws DatabaseError "Parameter 'X' not found".
    Param& byName(std::string_view name);

    // Rebuilds the list for a new text: names that survive keep their value and type.
    void rebuild(const std::vector<std::string>& names);

    // The parameter names of a statement text: a name follows a colon outside quoted text,
    // comments and double-quoted identifiers; ':=' and '::' are no parameters. A name used
    // more than once is listed once (first appearance, its spelling there).
    static std::vector<std::string> parseNames(std::string_view sql);

private:
    std::deque<Param> items_; // deque: references stay valid while the list only grows
};

} // namespace norva::db
