/*
 * Picks the write-back statement for an update kind and tells whether a statement text has
 * anything to run.
 */
#include "db/UpdateSql.h"

#include <cctype>

namespace norva::db {

const SqlLines& UpdateSql::sql(UpdateKind kind) const {
    switch (kind) {
    case UpdateKind::Modify:
        return modifySql;
    case UpdateKind::Insert:
        return insertSql;
    case UpdateKind::Delete:
        // Delete, and any value outside the three kinds, yields deleteSql.
        break;
    }
    return deleteSql;
}

SqlLines& UpdateSql::sql(UpdateKind kind) {
    // The non-const overload reuses the const mapping; the cast only removes the const that the
    // const call added.
    return const_cast<SqlLines&>(static_cast<const UpdateSql*>(this)->sql(kind));
}

bool UpdateSql::isNoOp(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
        } else if (text.substr(i, 2) == "--") {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (text.substr(i, 2) == "/*") {
            size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 2;
        } else if (text[i] == ';') {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace norva::db
