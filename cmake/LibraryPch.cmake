# A precompiled header of the C++ library headers nearly every source of the engine
# and the game includes (VANTREL_LIBRARY_PCH). Only a source whose own includes reach
# every one of them takes it (scripts/pch_sources.py picks them at configure time):
# it sees nothing it would not see without, so a tree that compiles each source on
# its own still fails on a header a source forgets. A source of the list took about
# a third less time to compile each on its own with gcc.
set(VANTREL_LIBRARY_PCH_HEADERS cstdint cstddef cstdarg atomic string functional iosfwd type_traits vector memory)

# vantrel_library_pch(TARGET DIRS folder... SOURCES source...): the header for the
# sources that reach its headers, following quoted includes through the folders given
# (the target's own include path within the project); the others compile without it.
function(vantrel_library_pch target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DIRS;SOURCES")
  if(NOT VANTREL_LIBRARY_PCH OR NOT arg_SOURCES)
    return()
  endif()
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  set(depends ${CMAKE_CURRENT_BINARY_DIR}/${target}_pch_depends.txt)
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/pch_sources.py
            --headers "${VANTREL_LIBRARY_PCH_HEADERS}" --include-dirs "${arg_DIRS}" --depends ${depends} ${arg_SOURCES}
    OUTPUT_VARIABLE taking RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "scripts/pch_sources.py failed for ${target}")
  endif()
  string(REPLACE "\n" ";" taking "${taking}")
  # The choice is made again when a source or a project header it read changes.
  file(STRINGS ${depends} read)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${read})
  set(headers)
  foreach(h IN LISTS VANTREL_LIBRARY_PCH_HEADERS)
    list(APPEND headers <${h}>)
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
  # clang records the headers' times in what it precompiles (see tests/CMakeLists.txt).
  target_compile_options(${target} PRIVATE "$<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>")
  set(left ${arg_SOURCES})
  list(REMOVE_ITEM left ${taking})
  list(LENGTH taking n)
  list(LENGTH left m)
  message(STATUS "${target}: ${n} sources take the C++ library's precompiled header, ${m} compile without it")
  if(left)
    set_source_files_properties(${left} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()
