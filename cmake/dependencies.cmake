# Third-party libraries, all from Debian packages.

find_package(nlohmann_json 3.11 QUIET)
if(NOT TARGET nlohmann_json::nlohmann_json)
  # The cross-build must not see the host's /usr/include, so it reads nlohmann from a
  # folder that holds nothing but a link to it.
  set(_nlohmann_dir ${CMAKE_BINARY_DIR}/third_party/nlohmann_include)
  file(MAKE_DIRECTORY ${_nlohmann_dir})
  file(CREATE_LINK /usr/include/nlohmann ${_nlohmann_dir}/nlohmann SYMBOLIC)
  add_library(nlohmann_json INTERFACE)
  target_include_directories(nlohmann_json SYSTEM INTERFACE ${_nlohmann_dir})
  add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
endif()

if(QUORVEX_TESTS)
  find_package(GTest QUIET)
  if(NOT TARGET GTest::gtest_main)
    # Cross-build: GoogleTest from Debian's source package, built with the same toolchain.
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    # (It defines the GTest:: targets itself.)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/third_party/googletest EXCLUDE_FROM_ALL SYSTEM)
  endif()
  include(GoogleTest)
endif()

# stb_image for the posix stand-in of the icon resource.
if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
endif()

# stb_truetype, which Debian's ImGui is built on, as quorvex::stb_truetype: the emoji font is
# checked with it before ImGui sees it. The cross-build reads it from a folder that holds
# nothing but a link to it.
add_library(quorvex_stb_truetype INTERFACE)
if(WIN32)
  set(_stb_dir ${CMAKE_BINARY_DIR}/third_party/stb_include)
  file(MAKE_DIRECTORY ${_stb_dir})
  file(CREATE_LINK /usr/include/stb/stb_truetype.h ${_stb_dir}/stb_truetype.h SYMBOLIC)
  target_include_directories(quorvex_stb_truetype SYSTEM INTERFACE ${_stb_dir})
else()
  target_link_libraries(quorvex_stb_truetype INTERFACE PkgConfig::STB)
endif()
add_library(quorvex::stb_truetype ALIAS quorvex_stb_truetype)

# Dear ImGui (core and its GLFW and OpenGL 3 backends) and GLFW, as quorvex::imgui and
# quorvex::glfw: on Linux Debian's binary packages, on Windows built from their sources.
if(QUORVEX_GUI AND NOT WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
  pkg_check_modules(GLFW REQUIRED IMPORTED_TARGET glfw3)
  add_library(quorvex::imgui ALIAS PkgConfig::IMGUI)
  add_library(quorvex::glfw ALIAS PkgConfig::GLFW)
elseif(QUORVEX_GUI)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_gui.cmake)
endif()
