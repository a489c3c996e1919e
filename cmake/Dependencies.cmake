# Every third-party library the engine and the game use, as Debian packages.
# One interface target, vantrel_deps, carries them all.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenAL REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(Protobuf REQUIRED)

pkg_check_modules(OPENJP2 REQUIRED IMPORTED_TARGET libopenjp2)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1-c++)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbisenc vorbis ogg)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLES1 REQUIRED IMPORTED_TARGET glesv1_cm)
pkg_check_modules(FREETYPE IMPORTED_TARGET freetype2)

add_library(vantrel_deps INTERFACE)
target_compile_definitions(vantrel_deps INTERFACE TIXML_USE_STL BOOST_BIND_GLOBAL_PLACEHOLDERS)
target_link_libraries(vantrel_deps INTERFACE
  PkgConfig::LUA51 PkgConfig::TINYXML PkgConfig::MINIZIP PkgConfig::OPENJP2 PkgConfig::LIBDEFLATE
  PkgConfig::VORBIS PkgConfig::EGL PkgConfig::GLES1
  ZLIB::ZLIB PNG::PNG JPEG::JPEG SQLite::SQLite3 CURL::libcurl OpenAL::OpenAL
  SDL2::SDL2 Boost::headers protobuf::libprotobuf-lite Threads::Threads ${CMAKE_DL_LIBS})
