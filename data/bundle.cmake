# Builds the sample game-data bundle from data/bundle/ into ${VANTREL_BUNDLE_DIR}.
# The source tree mirrors the bundle's layout:
#   *.svg   art, rendered to PNG of the same name by rsvg-convert
#   *.snd   sound descriptions, synthesised to Ogg Vorbis by tools/soundmaker
#   *.font  font descriptions ("ttf FILE", "set SET", "em N" lines), built into
#           ".mvec" vector fonts by tools/fontbuilder from the DejaVu fonts
#   other   text data (Lua, CSV, XML, text), copied as it is
# Only changed sources are rebuilt.
#
# With VANTREL_BUNDLE_PACKS on, everything under assets/ except "settings.xml"
# (read by path before the file system knows packs) goes into the pack
# assets/bundle.cvp made by tools/packbuilder; the loose files are staged in
# ${CMAKE_BINARY_DIR}/bundle-files instead.
option(VANTREL_BUNDLE_PACKS "Put the sample bundle's assets into .cvp packs" OFF)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(SRC ${CMAKE_CURRENT_SOURCE_DIR}/bundle)
if(VANTREL_BUNDLE_PACKS)
  set(STAGE ${CMAKE_BINARY_DIR}/bundle-files)
else()
  set(STAGE ${VANTREL_BUNDLE_DIR})
endif()

# The folders the outline fonts are looked for in.
set(BUNDLE_FONT_DIRS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu /usr/share/fonts/TTF)

file(GLOB_RECURSE BUNDLE_SOURCES CONFIGURE_DEPENDS RELATIVE ${SRC} ${SRC}/*)
set(BUNDLE_OUTPUTS)
foreach(rel ${BUNDLE_SOURCES})
  get_filename_component(ext ${rel} LAST_EXT)
  string(REGEX REPLACE "\\.[^.]*$" "" base ${rel})
  set(dest ${STAGE})
  if(rel STREQUAL "assets/settings.xml")
    set(dest ${VANTREL_BUNDLE_DIR})
  endif()
  if(ext STREQUAL ".svg")
    set(out ${dest}/${base}.png)
    add_custom_command(OUTPUT ${out}
      COMMAND ${RSVG_CONVERT} -o ${out} ${SRC}/${rel}
      DEPENDS ${SRC}/${rel} COMMENT "art ${rel}" VERBATIM)
  elseif(ext STREQUAL ".snd")
    set(out ${dest}/${base}.ogg)
    add_custom_command(OUTPUT ${out}
      COMMAND soundmaker ${SRC}/${rel} ${out}
      DEPENDS ${SRC}/${rel} soundmaker COMMENT "sound ${rel}" VERBATIM)
  elseif(ext STREQUAL ".font")
    if(NOT TARGET fontbuilder)
      message(WARNING "bundle: no fontbuilder (FreeType missing); ${rel} is left out and the engine's built-in font is used")
      continue()
    endif()
    file(STRINGS ${SRC}/${rel} lines REGEX "^[a-z]+ ")
    set(ttf "")
    set(args "")
    foreach(line ${lines})
      string(REGEX MATCH "^([a-z]+) +(.*)$" _ "${line}")
      if(CMAKE_MATCH_1 STREQUAL "ttf")
        set(ttf "${CMAKE_MATCH_2}")
      elseif(CMAKE_MATCH_1 STREQUAL "set" OR CMAKE_MATCH_1 STREQUAL "em")
        list(APPEND args --${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
      endif()
    endforeach()
    string(MAKE_C_IDENTIFIER "BUNDLE_TTF_${ttf}" ttfvar)
    find_file(${ttfvar} ${ttf} PATHS ${BUNDLE_FONT_DIRS} NO_DEFAULT_PATH)
    if(NOT ${ttfvar})
      message(FATAL_ERROR "bundle: the outline font ${ttf} named by ${rel} is not installed (Debian package fonts-dejavu-core)")
    endif()
    set(out ${dest}/${base}.mvec)
    add_custom_command(OUTPUT ${out}
      COMMAND fontbuilder ${args} ${${ttfvar}} ${out}
      DEPENDS ${SRC}/${rel} ${${ttfvar}} fontbuilder COMMENT "font ${rel}" VERBATIM)
  else()
    set(out ${dest}/${rel})
    # cp: hundreds of these run in every fresh tree, and cmake -E starts far slower.
    add_custom_command(OUTPUT ${out}
      COMMAND cp ${SRC}/${rel} ${out}
      DEPENDS ${SRC}/${rel} VERBATIM)
  endif()
  get_filename_component(dir ${out} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  list(APPEND BUNDLE_OUTPUTS ${out})
endforeach()

if(VANTREL_BUNDLE_PACKS)
  # One pack of every staged asset; names inside are relative to assets/.
  set(pack ${VANTREL_BUNDLE_DIR}/assets/bundle.cvp)
  file(MAKE_DIRECTORY ${VANTREL_BUNDLE_DIR}/assets)
  # Loose files left from an unpacked build would win over the pack's.
  file(GLOB_RECURSE loose LIST_DIRECTORIES false ${VANTREL_BUNDLE_DIR}/assets/*)
  list(FILTER loose EXCLUDE REGEX "/assets/(settings\\.xml|[^/]*\\.cvp)$")
  if(loose)
    file(REMOVE ${loose})
  endif()
  add_custom_command(OUTPUT ${pack}
    COMMAND packbuilder ${pack} ${STAGE}/assets
    DEPENDS ${BUNDLE_OUTPUTS} packbuilder COMMENT "pack assets/bundle.cvp" VERBATIM)
  add_custom_target(bundle ALL DEPENDS ${BUNDLE_OUTPUTS} ${pack})
else()
  # Packs left over from a packed build would shadow nothing (loose files
  # win), but they would still be read: remove them.
  file(GLOB stale_packs ${VANTREL_BUNDLE_DIR}/assets/*.cvp)
  if(stale_packs)
    file(REMOVE ${stale_packs})
  endif()
  add_custom_target(bundle ALL DEPENDS ${BUNDLE_OUTPUTS})
endif()
