# The public-space type words of the detailed address split are kept as plain
# data files (src/conversion/data): NAV's list of public-space types, one a
# line, and the other spellings and abbreviations ("krt = körút"). When the
# build is configured they become a table of string literals, included by
# src/conversion/public_space_words.cpp; the program reads no file for them.
set(RZ_WORDS_DIR ${PROJECT_SOURCE_DIR}/src/conversion/data)
set(RZ_WORDS_OUT ${CMAKE_BINARY_DIR}/generated/conversion/public_space_words.inc)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${RZ_WORDS_DIR}/nav-public-space-types.txt ${RZ_WORDS_DIR}/public-space-spellings.txt)

set(content "// Made from src/conversion/data/*.txt when the build is configured.\n")
string(APPEND content "constexpr std::string_view kNavTypesUtf8[] = {\n")
file(STRINGS ${RZ_WORDS_DIR}/nav-public-space-types.txt nav_words ENCODING UTF-8)
foreach(word IN LISTS nav_words)
  if(word MATCHES "[\"\\\\]")
    message(FATAL_ERROR "public-space type with a quote or backslash: ${word}")
  endif()
  if(NOT word STREQUAL "")
    string(APPEND content "    \"${word}\",\n")
  endif()
endforeach()
string(APPEND content "};\n")
string(APPEND content "constexpr SpellingUtf8 kSpellingsUtf8[] = {\n")
file(STRINGS ${RZ_WORDS_DIR}/public-space-spellings.txt spelling_lines ENCODING UTF-8)
foreach(line IN LISTS spelling_lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^([^=\"\\\\]+) = ([^=\"\\\\]+)$")
    message(FATAL_ERROR "public-space-spellings.txt: not \"spelling = type\": ${line}")
  endif()
  string(APPEND content "    {\"${CMAKE_MATCH_1}\", \"${CMAKE_MATCH_2}\"},\n")
endforeach()
string(APPEND content "};\n")
file(CONFIGURE OUTPUT ${RZ_WORDS_OUT} CONTENT "${content}" @ONLY)
target_include_directories(rz_conversion PRIVATE ${CMAKE_BINARY_DIR}/generated)
