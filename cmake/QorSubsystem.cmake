# qor_add_subsystem(<target> DIRS <dir>... [EXCLUDE_DIRS <dir>...] [EXCLUDE_FILES <file>...]
#                   [LINK <target>...])
#
# Builds one static library from every .cpp below the given source folders, so a new
# class needs no edit here. A folder without sources yet gives an interface library.
function(qor_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE_DIRS;EXCLUDE_FILES;LINK" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(dir IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/")
  endforeach()
  foreach(file IN LISTS ARG_EXCLUDE_FILES)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${file})
  endforeach()

  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
  endif()
endfunction()

# Compile definitions for a subsystem library and everything that links it.
function(qor_target_definitions name)
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_compile_definitions(${name} INTERFACE ${ARGN})
  else()
    target_compile_definitions(${name} PUBLIC ${ARGN})
  endif()
endfunction()
