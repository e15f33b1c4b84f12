# Writes a C++ file that holds schema.sql and demo-data.sql as string constants.
# Bytes go into unsigned char arrays: the UTF-8 texts hold bytes above 0x7f.
function(embed var file)
  file(READ ${file} content HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," content "${content}")
  set(${var} "${content}" PARENT_SCOPE)
endfunction()
embed(schema_bytes ${SCHEMA})
embed(demo_bytes ${DEMO})
file(WRITE ${OUT} "// Generated from server/schema.sql and server/demo-data.sql; do not edit.\n#include <string_view>\nnamespace norva::server {\nnamespace {\nconst unsigned char kSchema[] = {${schema_bytes} 0};\nconst unsigned char kDemo[] = {${demo_bytes} 0};\n}\nstd::string_view schemaScript() { return {reinterpret_cast<const char*>(kSchema), sizeof kSchema - 1}; }\nstd::string_view demoScript() { return {reinterpret_cast<const char*>(kDemo), sizeof kDemo - 1}; }\n}\n")
