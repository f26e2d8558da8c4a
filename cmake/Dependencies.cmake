# Every library the runner calls, found once and gathered into one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(OpenAL REQUIRED)
find_package(box2d REQUIRED)
find_package(CURL REQUIRED)
find_package(json-c REQUIRED)
find_package(libzip REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
find_package(Freetype REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(FREEALUT REQUIRED IMPORTED_TARGET freealut)
pkg_check_modules(TREMOR REQUIRED IMPORTED_TARGET vorbisidec ogg)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
# The shader compiler: HLSL through glslang to SPIR-V, then SPIRV-Cross to GLSL.
find_package(glslang REQUIRED CONFIG)
pkg_check_modules(SPIRV_CROSS REQUIRED IMPORTED_TARGET spirv-cross-c-shared)

add_library(zorvex_deps INTERFACE)
target_link_libraries(zorvex_deps INTERFACE
  Threads::Threads SDL2::SDL2 OpenGL::OpenGL OpenGL::EGL OpenAL::OpenAL box2d::box2d
  CURL::libcurl json-c::json-c libzip::zip PNG::PNG JPEG::JPEG GIF::GIF Freetype::Freetype
  ZLIB::ZLIB PkgConfig::FREEALUT PkgConfig::TREMOR PkgConfig::MPG123
  glslang::glslang glslang::SPIRV glslang::HLSL glslang::glslang-default-resource-limits
  PkgConfig::SPIRV_CROSS
  ${CMAKE_DL_LIBS})
