#pragma once

#include <string_view>

namespace norva::server {

// The Oracle-dialect scripts that create the module's objects and its demo data.
std::string_view schemaScript();
std::string_view demoScript();

} // namespace norva::server
