# One library target per folder of src/, each seeing only the folders it may include.
#
# A shared include root would make every header reachable from everywhere. Instead each target gets
# its own directory under the build tree holding one symlink, to its own folder
# (build/layers/rb_fight/fight -> src/fight); a target linked with PUBLIC passes that directory on,
# so a folder sees itself and the folders it links, directly or through them, and nothing else.
# An include of any other folder fails to build with "No such file or directory".

# The game's layers, lowest first. A folder may link only folders of lower layers; the folders of
# one entry sit side by side and may not link each other. The engine's own folders may link each
# other (CMake refuses a cycle among them).
set(RAGBLADE_LAYERS engine profile presentation services fight match menu,progression,tutorial app)

# The position of a folder's layer in RAGBLADE_LAYERS; -1 when it is in none.
function(ragblade_layer_rank folder out)
  string(REGEX REPLACE "/.*" "" top "${folder}")
  set(rank 0)
  foreach(entry IN LISTS RAGBLADE_LAYERS)
    string(REPLACE "," ";" names "${entry}")
    if(top IN_LIST names)
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

# Why <folder> may not use <use>, or empty when it may.
function(ragblade_use_refusal folder use out)
  set(${out} "" PARENT_SCOPE)
  foreach(f IN ITEMS "${folder}" "${use}")
    ragblade_layer_rank("${f}" r)
    if(r EQUAL -1)
      set(${out} "src/${f} is in no layer: add it to RAGBLADE_LAYERS in cmake/Layers.cmake" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  if(folder MATCHES "^engine/" AND use MATCHES "^engine/")
    return()
  endif()
  ragblade_layer_rank("${folder}" rank)
  ragblade_layer_rank("${use}" use_rank)
  if(NOT use_rank LESS rank)
    set(${out} "src/${folder} may not use src/${use}: a folder includes only folders of lower layers (RAGBLADE_LAYERS in cmake/Layers.cmake)" PARENT_SCOPE)
  endif()
endfunction()

# rb_fight for fight, rb_engine_ui for engine/ui.
function(ragblade_target_name folder out)
  string(REPLACE "/" "_" t "${folder}")
  set(${out} rb_${t} PARENT_SCOPE)
endfunction()

# The directory that makes src/<folder> (and only it) reachable as "<folder>/...".
function(ragblade_layer_dir folder out)
  ragblade_target_name("${folder}" t)
  set(dir "${CMAKE_BINARY_DIR}/layers/${t}")
  if(NOT EXISTS "${dir}/${folder}")
    get_filename_component(parent "${dir}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${folder}" "${dir}/${folder}" SYMBOLIC)
  endif()
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

# ragblade_folder(<folder> [USES folder...] [LIBS external targets...])
# Declares the library of src/<folder>: every .cpp below it, an object library (components
# register themselves from static initialisers, so no object file may be dropped at link time).
# A folder holding no files gets no target; USES entries without a target are skipped, so a
# folder can be declared before its first file lands.
function(ragblade_folder folder)
  cmake_parse_arguments(ARG "" "" "USES;LIBS" ${ARGN})
  ragblade_target_name("${folder}" target)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp")
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${folder}/*.h")
  if(NOT srcs AND NOT hdrs)
    return()
  endif()
  ragblade_layer_rank("${folder}" rank)
  if(rank EQUAL -1)
    message(FATAL_ERROR "src/${folder} is in no layer: add it to RAGBLADE_LAYERS in cmake/Layers.cmake")
  endif()
  ragblade_layer_dir("${folder}" dir)
  if(srcs)
    add_library(${target} OBJECT ${srcs})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} "${dir}")
  foreach(use IN LISTS ARG_USES)
    ragblade_use_refusal("${folder}" "${use}" refusal)
    if(refusal)
      message(FATAL_ERROR "${refusal}")
    endif()
    ragblade_target_name("${use}" use_target)
    if(TARGET ${use_target})
      target_link_libraries(${target} ${scope} ${use_target})
    endif()
  endforeach()
  if(ARG_LIBS)
    target_link_libraries(${target} ${scope} ${ARG_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY RAGBLADE_FOLDER_TARGETS ${target})
endfunction()

# A known include cycle, tolerated until it is untangled: <folder> may include <other>'s headers
# without linking it (a link would close a cycle CMake refuses). Remove the line once the cycle is
# gone; the build then shows any include that still crosses.
function(ragblade_tolerate_include folder other)
  ragblade_target_name("${folder}" target)
  ragblade_layer_dir("${other}" dir)
  target_include_directories(${target} PRIVATE "${dir}")
endfunction()
