# The layering, checked: a file may include only its own layer or a lower one, and a target may link
# only its own layer or a lower one. Layers, lowest first:
#   engine < kit/base < kit/event < template < game < samples < apps
# tests/ and bench/ sit above everything and may use anything; nothing else may use them.
#
#   cmake -P scripts/check-layers.cmake                       (includes only)
#   cmake -DLINKS=build/release/layer-links.txt -P scripts/check-layers.cmake
#
# SOURCE_DIR defaults to the folder above this script. LINKS is the list of link edges the
# configure step writes (cmake/LayerLinks.cmake): one "target|target folder|linked target|its folder"
# per line. The script prints every violation and fails when there is one.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

set(layer_folders engine kit/base kit/event template game samples apps)
set(exempt_folders tests bench fuzz)

# Sets `out` to the layer index (0 = engine) of a path relative to the source root, 100 for the
# exempt folders, -1 for anything outside the layers.
function(layer_of path out)
  set(index 0)
  foreach(folder IN LISTS layer_folders)
    if(path MATCHES "^${folder}/")
      set(${out} ${index} PARENT_SCOPE)
      return()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  foreach(folder IN LISTS exempt_folders)
    if(path MATCHES "^${folder}/")
      set(${out} 100 PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

function(layer_name index out)
  if(index EQUAL 100)
    set(${out} "tests/bench" PARENT_SCOPE)
  else()
    list(GET layer_folders ${index} name)
    set(${out} ${name} PARENT_SCOPE)
  endif()
endfunction()

set(violations 0)

# Includes. Only includes spelled from the source root ("game/flow/X.h") name a layer; includes
# relative to the including file stay within its folder.
set(globs "")
foreach(folder IN LISTS layer_folders)
  foreach(ext h hpp cpp cc inl)
    list(APPEND globs "${SOURCE_DIR}/${folder}/*.${ext}")
  endforeach()
endforeach()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}" ${globs})
list(SORT files)
set(checked 0)
foreach(file IN LISTS files)
  layer_of("${file}" own)
  if(own LESS 0)
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    layer_of("${included}" theirs)
    if(theirs GREATER own)
      layer_name(${own} own_name)
      layer_name(${theirs} their_name)
      message(STATUS "upward include: ${file} (layer ${own_name}) includes \"${included}\" (layer ${their_name})")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "check-layers: no source file found under ${SOURCE_DIR}")
endif()

# Links.
set(edges 0)
if(LINKS)
  if(NOT EXISTS "${LINKS}")
    message(FATAL_ERROR "check-layers: ${LINKS} does not exist (configure the build first)")
  endif()
  file(STRINGS "${LINKS}" link_lines)
  foreach(line IN LISTS link_lines)
    string(REPLACE "|" ";" fields "${line}")
    list(LENGTH fields count)
    if(NOT count EQUAL 4)
      message(FATAL_ERROR "check-layers: malformed line in ${LINKS}: ${line}")
    endif()
    list(GET fields 0 target)
    list(GET fields 1 target_dir)
    list(GET fields 2 linked)
    list(GET fields 3 linked_dir)
    math(EXPR edges "${edges} + 1")
    layer_of("${target_dir}/" own)
    layer_of("${linked_dir}/" theirs)
    if(own GREATER_EQUAL 0 AND theirs GREATER own)
      layer_name(${own} own_name)
      layer_name(${theirs} their_name)
      message(STATUS "upward link: ${target} (${target_dir}, layer ${own_name}) links ${linked} (${linked_dir}, layer ${their_name})")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
  if(edges EQUAL 0)
    message(FATAL_ERROR "check-layers: ${LINKS} lists no link between the project's targets")
  endif()
endif()

if(violations GREATER 0)
  message(FATAL_ERROR "check-layers: ${violations} upward dependencies (lower layers must not use higher ones)")
endif()
message(STATUS "check-layers: ${checked} files and ${edges} target links follow the layers")
