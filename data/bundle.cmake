# Builds the sample game-data bundle from data/bundle/ into ${VANTREL_BUNDLE_DIR}.
# The source tree mirrors the bundle's layout:
#   *.svg  art, rendered to PNG of the same name by rsvg-convert
#   *.snd  sound descriptions, synthesised to Ogg Vorbis by tools/soundmaker
#   other  text data (Lua, CSV, XML), copied as it is
# Only changed sources are rebuilt.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(SRC ${CMAKE_CURRENT_SOURCE_DIR}/bundle)
file(GLOB_RECURSE BUNDLE_SOURCES CONFIGURE_DEPENDS RELATIVE ${SRC} ${SRC}/*)
set(BUNDLE_OUTPUTS)
foreach(rel ${BUNDLE_SOURCES})
  get_filename_component(ext ${rel} LAST_EXT)
  string(REGEX REPLACE "\\.[^.]*$" "" base ${rel})
  if(ext STREQUAL ".svg")
    set(out ${VANTREL_BUNDLE_DIR}/${base}.png)
    add_custom_command(OUTPUT ${out}
      COMMAND ${RSVG_CONVERT} -o ${out} ${SRC}/${rel}
      DEPENDS ${SRC}/${rel} COMMENT "art ${rel}" VERBATIM)
  elseif(ext STREQUAL ".snd")
    set(out ${VANTREL_BUNDLE_DIR}/${base}.ogg)
    add_custom_command(OUTPUT ${out}
      COMMAND soundmaker ${SRC}/${rel} ${out}
      DEPENDS ${SRC}/${rel} soundmaker COMMENT "sound ${rel}" VERBATIM)
  else()
    set(out ${VANTREL_BUNDLE_DIR}/${rel})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy ${SRC}/${rel} ${out}
      DEPENDS ${SRC}/${rel} VERBATIM)
  endif()
  get_filename_component(dir ${out} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  list(APPEND BUNDLE_OUTPUTS ${out})
endforeach()
add_custom_target(bundle ALL DEPENDS ${BUNDLE_OUTPUTS})
