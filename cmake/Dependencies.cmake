# Third-party libraries, all from Debian packages (tools/setup.sh installs them).
# Their headers are included only by the backend .cpp files that wrap them.
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)
if(STACKUP_BENCH)
  find_package(benchmark REQUIRED)
endif()
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Recast/Detour ship no CMake or pkg-config files on Debian: wrap the installed libraries.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
  add_library(Recast::${lib} UNKNOWN IMPORTED)
  set_target_properties(Recast::${lib} PROPERTIES IMPORTED_LOCATION ${${lib}_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
endforeach()

# The window client (SDL2, OpenGL, Dear ImGui with the SDL2 and OpenGL 3 backends that the
# imgui package ships as example sources). Without them the game still builds, headless only.
option(STACKUP_WINDOW "Build the window client when SDL2, OpenGL and Dear ImGui are installed" ON)
if(STACKUP_WINDOW)
  find_package(SDL2 CONFIG QUIET)
  set(OpenGL_GL_PREFERENCE GLVND)
  find_package(OpenGL QUIET COMPONENTS OpenGL)
  pkg_check_modules(IMGUI QUIET IMPORTED_TARGET imgui)
  find_path(IMGUI_BACKEND_SOURCES imgui_impl_sdl.cpp imgui_impl_opengl3.cpp
    PATHS /usr/share/doc/libimgui-dev/examples/backends NO_DEFAULT_PATH)
  find_path(IMGUI_BACKEND_HEADERS imgui_impl_sdl.h PATHS /usr/include/imgui/backends NO_DEFAULT_PATH)
  find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb)
  if(SDL2_FOUND AND OpenGL_OpenGL_FOUND AND IMGUI_FOUND AND IMGUI_BACKEND_SOURCES AND IMGUI_BACKEND_HEADERS
     AND STB_INCLUDE_DIR)
    message(STATUS "Window client: on")
  else()
    message(STATUS "Window client: off (needs libsdl2-dev, libgl-dev, libimgui-dev; run tools/setup.sh)")
    set(STACKUP_WINDOW OFF)
  endif()
endif()
