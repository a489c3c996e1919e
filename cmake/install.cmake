# Installing the game, and its Debian packages. `cmake --install` lays out
# Debian's places for a game:
#   games/tarrowin                                the program
#   lib/tarrowin/                                 the engine and game libraries (trees built
#                                                 with VANTREL_SHARED_LIBS only)
#   share/games/tarrowin/                         the resources folder, as the build made it
#                                                 (the packs with VANTREL_BUNDLE_PACKS); the
#                                                 program finds it from its own folder
#   share/applications/tarrowin.desktop           the menu entry
#   share/icons/hicolor/<size>/apps/tarrowin.*    its icon (packaging/tarrowin.svg)
#   share/man/man6/tarrowin.6.gz                  the manual page
#   share/doc/tarrowin{,-data}/                   copyright and changelog.Debian.gz
# The rules belong to two components: "tarrowin" (the program and what is
# built for this architecture) and "data" (the resources, the same on every
# architecture). An install of a component alone (the install test installs
# both, one after the other) writes install_manifest_<component>.txt and
# leaves a whole install's install_manifest.txt as it was.
# `cpack -G DEB` in the build tree then makes tarrowin_<version>_<arch>.deb and
# tarrowin-data_<version>_all.deb (scripts/package.sh); the player's data
# under ~/.local/share is never part of them.
include(GNUInstallDirs)

set(TARROWIN_BINDIR games)
set(TARROWIN_DATADIR ${CMAKE_INSTALL_DATADIR}/games/tarrowin)
set(TARROWIN_LIBDIR ${CMAKE_INSTALL_LIBDIR}/tarrowin)
set(TARROWIN_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS tarrowin RUNTIME DESTINATION ${TARROWIN_BINDIR} COMPONENT tarrowin)

# Shared engine and game libraries go to a folder of their own, found through
# the program's run path relative to itself; the build tree's run path is dropped.
set(tarrowin_shared_libs)
foreach(lib vantrel tarrowin_game)
  get_target_property(kind ${lib} TYPE)
  if(kind STREQUAL "SHARED_LIBRARY")
    list(APPEND tarrowin_shared_libs ${lib})
  endif()
endforeach()
if(tarrowin_shared_libs)
  file(RELATIVE_PATH bin_to_lib /${TARROWIN_BINDIR} /${TARROWIN_LIBDIR})
  set_target_properties(tarrowin PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
  set_target_properties(${tarrowin_shared_libs} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${tarrowin_shared_libs} LIBRARY DESTINATION ${TARROWIN_LIBDIR} COMPONENT tarrowin)
endif()

if(TARGET bundle)
  install(DIRECTORY ${VANTREL_BUNDLE_DIR}/ DESTINATION ${TARROWIN_DATADIR} COMPONENT data)
endif()

# The menu entry names the installed program by its full path, written when
# the install runs, so that an install to any prefix (or a package's staging
# folder, through DESTDIR) names where the program really is. It is written
# straight to its place (nothing in the build tree, which a "sudo" install would
# leave owned by root) and listed in the install manifest like every file.
install(CODE "
  set(TARROWIN_EXEC \"\${CMAKE_INSTALL_PREFIX}/${TARROWIN_BINDIR}/tarrowin\")
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/tarrowin.desktop\")
  message(STATUS \"Installing: \${entry}\")
  configure_file(\"${TARROWIN_PACKAGING}/tarrowin.desktop.in\" \"\${entry}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${entry}\")
" COMPONENT tarrowin)

# The icon: the drawing itself, and pictures of it at the sizes desktops ask for.
set(icon_root ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${TARROWIN_PACKAGING}/tarrowin.svg DESTINATION ${icon_root}/scalable/apps COMPONENT tarrowin)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(icon_pngs)
  foreach(size 16 32 48 64 128 256)
    set(png ${PROJECT_BINARY_DIR}/packaging/icons/${size}x${size}/tarrowin.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${TARROWIN_PACKAGING}/tarrowin.svg
      DEPENDS ${TARROWIN_PACKAGING}/tarrowin.svg COMMENT "icon ${size}x${size}" VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${icon_root}/${size}x${size}/apps COMPONENT tarrowin)
  endforeach()
  add_custom_target(desktop_icons ALL DEPENDS ${icon_pngs})
else()
  message(WARNING "install: no rsvg-convert (Debian package librsvg2-bin): the icon is installed as SVG only")
endif()

# The manual page and each package's copyright and changelog, compressed
# as Debian wants them (gzip -9n: no name, no time, the same bytes every build).
set(debian_release 1)
set(doc_dir ${PROJECT_BINARY_DIR}/packaging)
configure_file(${TARROWIN_PACKAGING}/tarrowin.6 ${doc_dir}/tarrowin.6 @ONLY)
file(STRINGS ${TARROWIN_PACKAGING}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^tarrowin \\(${PROJECT_VERSION}-${debian_release}\\) ")
  message(WARNING "install: packaging/changelog has no entry for ${PROJECT_VERSION}-${debian_release} on top")
endif()
add_custom_command(OUTPUT ${doc_dir}/tarrowin.6.gz ${doc_dir}/changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${TARROWIN_PACKAGING}/changelog ${doc_dir}/changelog.Debian
  COMMAND gzip -9nf ${doc_dir}/changelog.Debian
  COMMAND gzip -9nkf ${doc_dir}/tarrowin.6
  DEPENDS ${TARROWIN_PACKAGING}/changelog ${doc_dir}/tarrowin.6 COMMENT "manual page and changelog" VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${doc_dir}/tarrowin.6.gz ${doc_dir}/changelog.Debian.gz)
install(FILES ${doc_dir}/tarrowin.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT tarrowin)
# The packages are not uploaded to Debian's archive: their first changelog
# entry closes no request-for-packaging bug, which lintian is told.
foreach(component tarrowin data)
  set(package tarrowin)
  if(component STREQUAL "data")
    set(package tarrowin-data)
  endif()
  install(FILES ${TARROWIN_PACKAGING}/copyright ${doc_dir}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  file(CONFIGURE OUTPUT ${doc_dir}/overrides/${package} CONTENT
    "# Not uploaded to Debian's archive: there is no packaging request to close.\n@package@: initial-upload-closes-no-bugs\n"
    @ONLY)
  install(FILES ${doc_dir}/overrides/${package}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${component})
endforeach()

# The Debian packages: the program's dependencies are the Debian packages of
# the libraries it links (dpkg-shlibdeps, from dpkg-dev), Mesa's drivers, which
# the GL libraries load at run time (the software renderer included), and its
# resources of the same version.
set(CPACK_PACKAGE_NAME tarrowin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})  # the version the program reports too
set(CPACK_PACKAGE_VENDOR "The Tarrowin team")
set(CPACK_GENERATOR DEB)
# The install runs with DESTDIR and the prefix /usr (whatever prefix the tree
# was configured with), so that the menu entry names /usr/games/tarrowin, not
# the staging folder.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tarrowin data)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${debian_release})
set(CPACK_DEBIAN_PACKAGE_SOURCE tarrowin)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Tarrowin team <maintainers@users.noreply.c-seed-67833c89.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Each description's first line is its package's synopsis (no summary is
# set, so that CPack puts none in front of it).
set(game_text "Guests arrive in the lobby; drag each group to a room and send the heroine
around the floors to bring them what they ask for before their patience runs
out. Fifty levels in five hotels, an endless shift for each, an upgrade shop
and a VIP suite to furnish.")

set(CPACK_DEBIAN_TARROWIN_PACKAGE_NAME tarrowin)
set(CPACK_DEBIAN_TARROWIN_DESCRIPTION "hotel time-management game
${game_text}")
set(CPACK_DEBIAN_TARROWIN_PACKAGE_SHLIBDEPS ON)
# The private libraries of a shared-library tree, in the staging folder dpkg-shlibdeps runs in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS usr/${TARROWIN_LIBDIR})
set(CPACK_DEBIAN_TARROWIN_PACKAGE_DEPENDS
  "libgl1-mesa-dri, tarrowin-data (= ${PROJECT_VERSION}-${debian_release})")
# xdg-open opens the game's links (Tell a Friend, More Games) in the desktop's browser.
set(CPACK_DEBIAN_TARROWIN_PACKAGE_RECOMMENDS "xdg-utils")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME tarrowin-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_DESCRIPTION "hotel time-management game (data)
${game_text}
.
This package holds the game's pictures, sounds, fonts, scripts and levels.")
include(CPack)
