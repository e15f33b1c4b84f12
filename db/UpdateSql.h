#pragma once

#include "db/StringList.h"

#include <string_view>

namespace norva::db {

enum class UpdateKind { Modify, Insert, Delete };

// The statements that write a cached row back: parameters are bound by name from the
// row's current values, and OLD_<name> from the values as they were read.
class UpdateSql {
public:
    SqlLines modifySql;
    SqlLines insertSql;
    SqlLines deleteSql;

    const SqlLines& sql(UpdateKind kind) const;
    SqlLines& sql(UpdateKind kind);

    // A statement that holds nothing but comments and blanks writes nothing: its rows
    // are changed in the cache only.
    static bool isNoOp(std::string_view text);
};

} // namespace norva::db
