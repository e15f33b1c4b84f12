#pragma once

#include <stdexcept>
#include <string>

namespace norva::db {

// A value could not be turned into the requested type (Null, or text that is no number or date).
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace norva::db
