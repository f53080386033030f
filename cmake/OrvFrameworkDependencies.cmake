# The third-party libraries the engine, the kit and the framework link (publicly, or privately
# into their static archives): found once by this build, and again by a consumer of the installed
# package (OrvFrameworkConfig.cmake includes this file). A library that a module of engine/, kit/
# or template/ links belongs here, not in Dependencies.cmake.
#
# `orv_find_package` is find_package(... REQUIRED) in this build; the package config defines it
# as find_dependency, which reports a missing library as the package not found.
if(NOT COMMAND orv_find_package)
  macro(orv_find_package)
    find_package(${ARGN} REQUIRED)
  endmacro()
endif()
if(NOT COMMAND orv_find_pkg_config)
  # orv_find_pkg_config(<prefix> <module>): the pkg-config module as PkgConfig::<prefix>.
  macro(orv_find_pkg_config prefix module)
    if(NOT TARGET PkgConfig::${prefix})
      pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${module})
    endif()
  endmacro()
endif()

orv_find_package(PkgConfig)
orv_find_package(Threads)
orv_find_package(glm CONFIG)
orv_find_package(nlohmann_json 3.10)
orv_find_package(CLI11 CONFIG)
orv_find_package(CURL)
orv_find_package(SDL2 CONFIG)
orv_find_package(SDL2_ttf CONFIG)
orv_find_package(OpenGL)
orv_find_pkg_config(EPOXY epoxy)
orv_find_pkg_config(STB stb)
orv_find_pkg_config(BULLET bullet)
orv_find_pkg_config(UUID uuid)
