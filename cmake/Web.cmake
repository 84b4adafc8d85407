# The web build (configured with emcmake): the libraries come from the prefix that
# tools/web/deps.sh builds from Debian's source packages (WALLFALL_WEB_DEPS), the header-only
# ones from the copies beside them. The same imported targets as the native build, so that the
# libraries' own CMake files stay as they are.
if(NOT WALLFALL_WEB_DEPS OR NOT EXISTS "${WALLFALL_WEB_DEPS}/.complete")
  message(FATAL_ERROR "the web build wants -DWALLFALL_WEB_DEPS=<folder printed by tools/web/deps.sh>")
endif()
set(web_deps "${WALLFALL_WEB_DEPS}")
set(web_compat "${PROJECT_SOURCE_DIR}/engine/web/compat")

# Exceptions are caught in the game (malformed files are refused, not fatal): kept, as
# WebAssembly's own exceptions (the browsers and node of today have them; far faster than the
# script-based ones). Symmetric transfer between coroutines needs tail calls. Coroutines come from <experimental/coroutine> (engine/web/compat/coroutine), which the compiler
# says it will stop taking: a later toolchain has <coroutine> itself.
add_compile_options(-fwasm-exceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -mtail-call)
add_compile_definitions(FMT_HEADER_ONLY SPDLOG_HEADER_ONLY)

function(wallfall_web_library name)
  cmake_parse_arguments(lib "" "" "INCLUDES;LIBS;DEFINES;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(lib_INCLUDES)
    target_include_directories(${name} SYSTEM INTERFACE ${lib_INCLUDES})
  endif()
  set(libs)
  foreach(l ${lib_LIBS})
    list(APPEND libs "${web_deps}/lib/lib${l}.a")
  endforeach()
  target_link_libraries(${name} INTERFACE ${libs} ${lib_LINK})
  if(lib_DEFINES)
    target_compile_definitions(${name} INTERFACE ${lib_DEFINES})
  endif()
endfunction()

wallfall_web_library(nlohmann_json::nlohmann_json INCLUDES ${web_deps}/include)
wallfall_web_library(fmt::fmt INCLUDES ${web_deps}/include)
wallfall_web_library(spdlog::spdlog INCLUDES ${web_deps}/include)
wallfall_web_library(CLI11::CLI11 INCLUDES ${web_deps}/include)
wallfall_web_library(Threads::Threads)
wallfall_web_library(SQLite::SQLite3 INCLUDES ${web_deps}/include LIBS sqlite3)
wallfall_web_library(ZLIB::ZLIB INCLUDES ${web_deps}/include LIBS z)
wallfall_web_library(Freetype::Freetype INCLUDES ${web_deps}/include/freetype2 LIBS freetype)
wallfall_web_library(Bullet::Bullet INCLUDES ${web_deps}/include/bullet
  LIBS BulletSoftBody BulletDynamics BulletCollision LinearMath)
wallfall_web_library(SDL2::SDL2 INCLUDES ${web_deps}/include/SDL2 LIBS SDL2)
wallfall_web_library(OpenAL::OpenAL LINK -lopenal)
wallfall_web_library(PkgConfig::STB INCLUDES ${web_deps}/include/stb)
wallfall_web_library(PkgConfig::EPOXY)
wallfall_web_library(benchmark::benchmark INCLUDES ${web_deps}/include LIBS benchmark)
wallfall_web_library(ImGui::ImGui INCLUDES ${web_deps}/include/imgui LIBS imgui LINK Freetype::Freetype SDL2::SDL2)
# The transfer library's URL parsing for the reporting's checks; the stand-in
# (engine/web/WebCurl.cpp) is part of the engine and transfers nothing.
wallfall_web_library(CURL::libcurl)
# The network panel needs TCP, which a page does not have: it is left out of the web build.
add_library(wallfall_net INTERFACE)

# The compatibility headers come before every other include folder (they wrap some by name).
include_directories(BEFORE SYSTEM ${web_compat})
# Headers of the parts left out, searched before the sources' own for quoted includes.
add_compile_options("SHELL:-iquote ${PROJECT_SOURCE_DIR}/engine/web/quote")
add_subdirectory(engine)
add_subdirectory(framework)
add_subdirectory(sound)
add_subdirectory(breaking)
add_subdirectory(pool)
add_subdirectory(platform)
# Reporting posts from the page's one thread with the browser's fetch (platform/reporting/OutboxDeliveryWeb.cpp).
get_target_property(platform_sources wallfall_platform SOURCES)
list(FILTER platform_sources EXCLUDE REGEX "/platform/reporting/OutboxDelivery\\.cpp$")
set_target_properties(wallfall_platform PROPERTIES SOURCES "${platform_sources}")
add_subdirectory(game)
add_subdirectory(editor)
add_subdirectory(app)
# The network panel's scene is a notice in the page (app/NetDemoWeb.cpp).
get_target_property(app_sources wallfall_app SOURCES)
list(FILTER app_sources EXCLUDE REGEX "/app/NetDemo\\.cpp$")
set_target_properties(wallfall_app PROPERTIES SOURCES "${app_sources}")
# The command line hands its options to the page's run (app/WebMain.cpp), which runs headless
# runs as the desktop does.
set_source_files_properties(${PROJECT_SOURCE_DIR}/app/main.cpp DIRECTORY app PROPERTIES COMPILE_DEFINITIONS RunApp=WallfallWebRunApp)
add_subdirectory(tools/web)
