cmake_minimum_required(VERSION 3.25)
# Run with cmake -P: the layer rule answers each pair of the table as expected.
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/Layers.cmake")

# folder, the folder it would use, and whether that is allowed.
set(cases
  "fight|profile|allowed"
  "fight|engine/physics|allowed"
  "match|fight|allowed"
  "services|presentation|allowed"
  "app|menu|allowed"
  "engine/ui|engine/input|allowed"
  "fight|match|refused"
  "profile|fight|refused"
  "presentation|services|refused"
  "menu|progression|refused"
  "tutorial|menu|refused"
  "menu|app|refused"
  "engine/core|fight|refused"
  "engine/render|profile|refused"
  "widgets|engine/core|refused"
  "fight|widgets|refused")

set(wrong "")
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 folder)
  list(GET row 1 use)
  list(GET row 2 expected)
  ragblade_use_refusal("${folder}" "${use}" refusal)
  if(refusal)
    set(got refused)
  else()
    set(got allowed)
  endif()
  if(NOT got STREQUAL expected)
    string(APPEND wrong "  ${folder} using ${use}: expected ${expected}, got ${got} ${refusal}\n")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "the layer rule answered wrongly:\n${wrong}")
endif()
