#pragma once

#include <stdexcept>
#include <string>

namespace norva::db {

// A failure of the data-access layer or of the server; server failures keep the
// server's own text ("ORA-nnnnn: ...") so that the error dialog shows it unchanged.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace norva::db
