# Writes the web page's table of format-error explanations from the
# README's section "## When a tape does not list":
#
#   cmake -DREADME=README.md -DOUTPUT=explanations.js -P web_explanations.cmake
#
# Each table row there is
#
#   | `Input file format error, expected: XX, actual: YY` | What it means |
#
# where YY in the message stands for any byte; the page shows the
# explanation of the first row that matches. The output is an ES module
# exporting the rows in order as [message, explanation] pairs of strings,
# the explanation's inline code still in backticks.
cmake_minimum_required(VERSION 3.16)

if(NOT README OR NOT OUTPUT)
  message(FATAL_ERROR "Use: cmake -DREADME=<README.md> -DOUTPUT=<explanations.js> -P web_explanations.cmake")
endif()

file(READ ${README} text)
# Split into a list of lines. Semicolons and square brackets mean something
# to CMake lists, so they travel as control characters until written out.
string(ASCII 1 semicolon)
string(ASCII 2 open_bracket)
string(ASCII 3 close_bracket)
string(REPLACE ";" "${semicolon}" text "${text}")
string(REPLACE "[" "${open_bracket}" text "${text}")
string(REPLACE "]" "${close_bracket}" text "${text}")
string(REPLACE "\r" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(in_section FALSE)
set(rows "")
set(row_count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^## ")
    if(line STREQUAL "## When a tape does not list")
      set(in_section TRUE)
    else()
      set(in_section FALSE)
    endif()
  elseif(in_section AND line MATCHES "^\\| `([^`]+)` \\| (.+) \\|$")
    set(pair "")
    foreach(cell IN ITEMS "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
      string(REPLACE "\\|" "|" cell "${cell}")
      string(REPLACE "\\" "\\\\" cell "${cell}")
      string(REPLACE "\"" "\\\"" cell "${cell}")
      string(APPEND pair "\"${cell}\", ")
    endforeach()
    string(REGEX REPLACE ", $" "" pair "${pair}")
    string(APPEND rows "  [${pair}],\n")
    math(EXPR row_count "${row_count} + 1")
  elseif(in_section AND line MATCHES "^\\| `")
    string(REPLACE "${semicolon}" ";" line "${line}")
    message(FATAL_ERROR "${README}: a row of \"When a tape does not list\" not in the form "
                        "| `message` | explanation |: ${line}")
  endif()
endforeach()

if(row_count EQUAL 0)
  message(FATAL_ERROR "${README}: no explanation rows under \"## When a tape does not list\"")
endif()

string(REPLACE "${semicolon}" ";" rows "${rows}")
string(REPLACE "${open_bracket}" "[" rows "${rows}")
string(REPLACE "${close_bracket}" "]" rows "${rows}")
file(WRITE ${OUTPUT}
  "// The format errors' explanations, taken from README.md (\"When a tape does\n"
  "// not list\") by cmake/web_explanations.cmake: [message, explanation] in\n"
  "// the table's order, YY in a message standing for any byte.\n"
  "export const explanations = [\n"
  "${rows}"
  "];\n")
