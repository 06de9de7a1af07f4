# Dear ImGui 1.86 and GLFW 3.3.8 for the Windows cross-build, from Debian's source packages,
# compiled with the project's toolchain into the same targets that the Linux build takes from
# Debian's binary packages: quorvex::imgui (core and its GLFW and OpenGL 3 backends) and
# quorvex::glfw.
#
# The sources are fetched once per build tree with `apt-get source` (scripts/setup adds the
# deb-src entry it needs); later configures find them unpacked and fetch nothing.

set(_gui_sources ${CMAKE_BINARY_DIR}/third_party/debian-source)

# The unpacked folders carry the upstream versions: Dear ImGui 1.86 and GLFW 3.3.8 are what
# this build was made for.
function(_quorvex_find_gui_sources)
  file(GLOB imgui LIST_DIRECTORIES true ${_gui_sources}/imgui-1.86*)
  file(GLOB glfw LIST_DIRECTORIES true ${_gui_sources}/glfw3-3.3.8*)
  set(_imgui_dir "${imgui}" PARENT_SCOPE)
  set(_glfw_dir "${glfw}" PARENT_SCOPE)
endfunction()

_quorvex_find_gui_sources()
if(NOT IS_DIRECTORY "${_imgui_dir}" OR NOT IS_DIRECTORY "${_glfw_dir}")
  # Into a scratch folder first, so that an interrupted fetch leaves nothing that looks
  # complete.
  set(_partial ${_gui_sources}.partial)
  file(REMOVE_RECURSE ${_gui_sources} ${_partial})
  file(MAKE_DIRECTORY ${_partial})
  message(STATUS "Fetching the sources of Dear ImGui and GLFW: apt-get source imgui glfw3")
  execute_process(
    COMMAND apt-get source -qq imgui glfw3
    WORKING_DIRECTORY ${_partial}
    RESULT_VARIABLE _status
    OUTPUT_VARIABLE _output
    ERROR_VARIABLE _output)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "apt-get source imgui glfw3 failed (scripts/setup adds the deb-src entry "
                        "it needs):\n${_output}")
  endif()
  file(RENAME ${_partial} ${_gui_sources})
  _quorvex_find_gui_sources()
  if(NOT IS_DIRECTORY "${_imgui_dir}" OR NOT IS_DIRECTORY "${_glfw_dir}")
    file(GLOB _found LIST_DIRECTORIES true RELATIVE ${_gui_sources} ${_gui_sources}/*)
    message(FATAL_ERROR "Expected Dear ImGui 1.86 and GLFW 3.3.8 from apt-get source, got: ${_found}")
  endif()
endif()

enable_language(C)

# Both are built without the project's warning set (its -Werror included): not our code.
add_library(quorvex_glfw STATIC
  ${_glfw_dir}/src/context.c
  ${_glfw_dir}/src/init.c
  ${_glfw_dir}/src/input.c
  ${_glfw_dir}/src/monitor.c
  ${_glfw_dir}/src/vulkan.c
  ${_glfw_dir}/src/window.c
  ${_glfw_dir}/src/win32_init.c
  ${_glfw_dir}/src/win32_joystick.c
  ${_glfw_dir}/src/win32_monitor.c
  ${_glfw_dir}/src/win32_time.c
  ${_glfw_dir}/src/win32_thread.c
  ${_glfw_dir}/src/win32_window.c
  ${_glfw_dir}/src/wgl_context.c
  ${_glfw_dir}/src/egl_context.c
  ${_glfw_dir}/src/osmesa_context.c
)
set_target_properties(quorvex_glfw PROPERTIES COMPILE_OPTIONS "")
target_compile_definitions(quorvex_glfw PRIVATE _GLFW_WIN32)
target_include_directories(quorvex_glfw SYSTEM PUBLIC ${_glfw_dir}/include)
target_link_libraries(quorvex_glfw PUBLIC gdi32)
add_library(quorvex::glfw ALIAS quorvex_glfw)

add_library(quorvex_imgui STATIC
  ${_imgui_dir}/imgui.cpp
  ${_imgui_dir}/imgui_demo.cpp
  ${_imgui_dir}/imgui_draw.cpp
  ${_imgui_dir}/imgui_tables.cpp
  ${_imgui_dir}/imgui_widgets.cpp
  ${_imgui_dir}/backends/imgui_impl_glfw.cpp
  ${_imgui_dir}/backends/imgui_impl_opengl3.cpp
)
set_target_properties(quorvex_imgui PROPERTIES COMPILE_OPTIONS "")
# The same include layout as Debian's libimgui-dev: <imgui.h>, <backends/imgui_impl_glfw.h>.
target_include_directories(quorvex_imgui SYSTEM PUBLIC ${_imgui_dir})
# imm32: the core's default IME handler; opengl32: the OpenGL 3 backend's loader.
target_link_libraries(quorvex_imgui PUBLIC quorvex_glfw opengl32 imm32)
add_library(quorvex::imgui ALIAS quorvex_imgui)
