# Every third-party library comes from Debian's packages (see tools/setup.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenAL REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(Freetype REQUIRED)
find_package(Bullet REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Bullet's module gives variables only; wrap them in a target.
if(NOT TARGET Bullet::Bullet)
  add_library(Bullet::Bullet INTERFACE IMPORTED)
  target_include_directories(Bullet::Bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(Bullet::Bullet INTERFACE ${BULLET_LIBRARIES})
endif()

# The packaged static ImGui holds the SDL2 and OpenGL3 backends but lists none of its
# own dependencies: link them after it.
if(NOT TARGET ImGui::ImGui)
  pkg_check_modules(IMGUI_PC REQUIRED imgui)
  add_library(ImGui::ImGui INTERFACE IMPORTED)
  target_include_directories(ImGui::ImGui SYSTEM INTERFACE ${IMGUI_PC_INCLUDE_DIRS})
  target_link_libraries(ImGui::ImGui INTERFACE ${IMGUI_PC_LINK_LIBRARIES} Freetype::Freetype SDL2::SDL2 ${CMAKE_DL_LIBS})
endif()
