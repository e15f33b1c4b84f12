# Writes a C++ file that holds schema.sql and demo-data.sql as string constants.
function(embed var file)
  file(READ ${file} content HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," content "${content}")
  set(${var} "${content}" PARENT_SCOPE)
endfunction()
embed(schema_bytes ${SCHEMA})
embed(demo_bytes ${DEMO})
file(WRITE ${OUT} "// Generated from server/schema.sql and server/demo-data.sql; do not edit.\n#include <string_view>\nnamespace norva::server {\nnamespace {\nconst char kSchema[] = {${schema_bytes} 0};\nconst char kDemo[] = {${demo_bytes} 0};\n}\nstd::string_view schemaScript() { return {kSchema, sizeof kSchema - 1}; }\nstd::string_view demoScript() { return {kDemo, sizeof kDemo - 1}; }\n}\n")
