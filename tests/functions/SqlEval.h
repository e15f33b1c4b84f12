#pragma once

// Evaluates one SQL expression on an in-memory database with the Oracle functions registered
// and renders the result so a table of cases can state type and value at once:
//   NULL, 42 (integer), 2.5 or 2.0 (real), 'text', x'0A1B' (blob), or the error's ORA code.

#include <string>

struct sqlite3;

class SqlEval {
public:
    SqlEval();
    ~SqlEval();
    SqlEval(const SqlEval&) = delete;
    SqlEval& operator=(const SqlEval&) = delete;

    std::string operator()(const std::string& expression);
    sqlite3* db() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};
