# Checks the layer fences with the compiler and each layer's own include
# flags (written by src/CMakeLists.txt into <build>/layers/<layer>.cmake).
#
#   cmake -DCXX=<compiler> -DIMPLICIT=<its include folders, |-separated> -DROOTS=<build>/layers
#         -DSOURCE=<src> -DWORK=<dir>
#         -DMODE=fences -P layer_check.cmake
#     Every layer reaches the headers of the layers it uses and no others,
#     and no source climbs out of its folder with "../".
#   ... -DMODE=include -DFROM=bridge -DHEADER=progress/progress.h -DEXPECT=fail
#     A file of layer FROM that includes HEADER compiles (EXPECT=pass) or
#     does not, because HEADER cannot be found (EXPECT=fail).

cmake_minimum_required(VERSION 3.25)

foreach(var CXX ROOTS SOURCE WORK MODE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "layer_check: -D${var}= is missing")
  endif()
endforeach()
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" ";" IMPLICIT "${IMPLICIT}")

# Sets `flags` to layer's include flags and `visible` to the folders it may use.
function(read_layer layer)
  set(info ${ROOTS}/${layer}.cmake)
  if(NOT EXISTS ${info})
    message(FATAL_ERROR "layer_check: no ${info}; is ${layer} a layer?")
  endif()
  include(${info})
  set(out "")
  foreach(dir IN LISTS includes)
    # The compiler's own folders stay where the compiler puts them.
    if(NOT dir IN_LIST IMPLICIT)
      list(APPEND out "-I${dir}")
    endif()
  endforeach()
  set(flags ${out} PARENT_SCOPE)
  set(visible ${visible} PARENT_SCOPE)
endfunction()

# Preprocesses `file` with `flags`: result in `rc`, messages in `output`.
function(preprocess file)
  execute_process(COMMAND ${CXX} -std=c++20 -x c++ -E -o /dev/null ${flags} ${file}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc ${result} PARENT_SCOPE)
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "include")
  read_layer(${FROM})
  # One file per check: the checks of one layer run in parallel.
  string(MAKE_C_IDENTIFIER "${FROM}_includes_${HEADER}" probe_name)
  set(probe ${WORK}/${probe_name}.cpp)
  file(WRITE ${probe} "#include \"${HEADER}\"\n")
  preprocess(${probe})
  if(EXPECT STREQUAL "pass")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${FROM} cannot include ${HEADER}:\n${output}")
    endif()
  elseif(rc EQUAL 0)
    message(FATAL_ERROR "${FROM} includes ${HEADER}, which is above it")
  elseif(NOT output MATCHES "${HEADER}: No such file")
    message(FATAL_ERROR "${FROM} including ${HEADER} failed for another reason:\n${output}")
  endif()
  message(STATUS "${FROM} including ${HEADER}: ${EXPECT}s as it should")
  return()
endif()

if(NOT MODE STREQUAL "fences")
  message(FATAL_ERROR "layer_check: MODE is fences or include")
endif()

file(GLOB infos ${ROOTS}/*.cmake)
set(layers "")
foreach(info IN LISTS infos)
  get_filename_component(layer ${info} NAME_WE)
  list(APPEND layers ${layer})
endforeach()
if(NOT layers)
  message(FATAL_ERROR "layer_check: no layers under ${ROOTS}")
endif()

# One header per layer that has any: the one the probes look for.
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE headers RELATIVE ${SOURCE} ${SOURCE}/${layer}/*.h)
  list(SORT headers)
  list(LENGTH headers count)
  if(count GREATER 0)
    list(GET headers 0 header_${layer})
  endif()
endforeach()

set(faults "")
set(checked 0)
foreach(layer IN LISTS layers)
  read_layer(${layer})
  set(probe "")
  foreach(other IN LISTS layers)
    if(NOT DEFINED header_${other})
      continue()
    endif()
    set(h ${header_${other}})
    if(other IN_LIST visible)
      string(APPEND probe "#if !__has_include(\"${h}\")\n#error \"${layer} cannot see ${h}\"\n#endif\n")
    else()
      string(APPEND probe "#if __has_include(\"${h}\")\n#error \"${layer} sees ${h}, which it does not use\"\n#endif\n")
    endif()
    math(EXPR checked "${checked} + 1")
  endforeach()
  file(WRITE ${WORK}/${layer}_fences.cpp "${probe}")
  preprocess(${WORK}/${layer}_fences.cpp)
  if(NOT rc EQUAL 0)
    string(APPEND faults "${output}\n")
  endif()

  # A relative path would walk around the fence.
  file(GLOB_RECURSE files ${SOURCE}/${layer}/*.h ${SOURCE}/${layer}/*.cpp)
  foreach(f IN LISTS files)
    file(STRINGS ${f} climbs REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
    if(climbs)
      string(APPEND faults "${f}: ${climbs}\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "layer fences broken:\n${faults}")
endif()
message(STATUS "layer fences hold: ${checked} layer pairs checked")
