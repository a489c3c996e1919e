# Installing the game, and its Debian package. `cmake --install` lays out:
#   bin/tarrowin                                  the program
#   lib/tarrowin/                                 the engine and game libraries (trees built
#                                                 with VANTREL_SHARED_LIBS only)
#   share/tarrowin/                               the resources folder, as the build made it
#                                                 (the packs with VANTREL_BUNDLE_PACKS); the
#                                                 program finds it from its own folder
#   share/applications/tarrowin.desktop           the menu entry
#   share/icons/hicolor/<size>/apps/tarrowin.*    its icon (packaging/tarrowin.svg)
# Every rule belongs to the component "tarrowin": an install of that component
# alone (the install test) writes install_manifest_tarrowin.txt and leaves a
# whole install's install_manifest.txt as it was.
# `cpack -G DEB` in the build tree then makes tarrowin_<version>_<arch>.deb
# (scripts/package.sh); the player's data under ~/.local/share is never part of it.
include(GNUInstallDirs)

set(TARROWIN_DATADIR ${CMAKE_INSTALL_DATADIR}/tarrowin)
set(TARROWIN_LIBDIR ${CMAKE_INSTALL_LIBDIR}/tarrowin)
set(TARROWIN_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS tarrowin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tarrowin)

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
  file(RELATIVE_PATH bin_to_lib /${CMAKE_INSTALL_BINDIR} /${TARROWIN_LIBDIR})
  set_target_properties(tarrowin PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
  set_target_properties(${tarrowin_shared_libs} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${tarrowin_shared_libs} LIBRARY DESTINATION ${TARROWIN_LIBDIR} COMPONENT tarrowin)
endif()

if(TARGET bundle)
  install(DIRECTORY ${VANTREL_BUNDLE_DIR}/ DESTINATION ${TARROWIN_DATADIR} COMPONENT tarrowin)
endif()

# The menu entry names the installed program by its full path, written when
# the install runs, so that an install to any prefix (or a package's staging
# folder, through DESTDIR) names where the program really is. It is written
# straight to its place (nothing in the build tree, which a "sudo" install would
# leave owned by root) and listed in the install manifest like every file.
install(CODE "
  set(TARROWIN_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tarrowin\")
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

# The Debian package: its dependencies are the Debian packages of the libraries
# the program links (dpkg-shlibdeps, from dpkg-dev), and Mesa's drivers, which
# the GL libraries load at run time (the software renderer included).
set(CPACK_PACKAGE_NAME tarrowin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})  # the version the program reports too
set(CPACK_PACKAGE_VENDOR "The Tarrowin team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hotel time-management game")
set(CPACK_PACKAGE_DESCRIPTION "Guests arrive in the lobby; drag each group to a room and send the \
heroine around the floors to bring them what they ask for before their patience runs out. \
Fifty levels in five hotels, an endless shift for each, an upgrade shop and a VIP suite to furnish.")
set(CPACK_GENERATOR DEB)
# The install runs with DESTDIR and the prefix /usr (whatever prefix the tree
# was configured with), so that the menu entry names /usr/bin/tarrowin, not
# the staging folder.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};tarrowin;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Tarrowin team <team@tarrowin.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The private libraries of a shared-library tree, in the staging folder dpkg-shlibdeps runs in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS usr/${TARROWIN_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri")
# xdg-open opens the game's links (Tell a Friend, More Games) in the desktop's browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
