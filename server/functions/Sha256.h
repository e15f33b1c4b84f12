#pragma once

// SHA-256 (FIPS 180-4) of a byte string, as 64 lower-case hex digits. Used to keep the role
// password only as a salted hash.

#include <string>
#include <string_view>

namespace norva::server {

std::string sha256Hex(std::string_view data);

} // namespace norva::server
