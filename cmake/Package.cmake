# The installed package: `cmake --install` puts the engine, kit and framework libraries, their
# headers and a package config under the prefix, for find_package(OrvFramework CONFIG REQUIRED).
# The same targets are exported from the build tree (build/<preset>/OrvFrameworkConfig.cmake),
# so a consumer can also point OrvFramework_DIR at a build folder. orv_library puts every library
# of engine/, kit/ and template/ in the export set.
include(CMakePackageConfigHelpers)

set(ORV_PACKAGE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/OrvFramework)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OrvFrameworkConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/OrvFrameworkConfig.cmake
                              INSTALL_DESTINATION ${ORV_PACKAGE_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OrvFrameworkConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
configure_file(${PROJECT_SOURCE_DIR}/cmake/OrvFrameworkDependencies.cmake
               ${PROJECT_BINARY_DIR}/OrvFrameworkDependencies.cmake COPYONLY)
export(EXPORT OrvFrameworkTargets NAMESPACE orv:: FILE ${PROJECT_BINARY_DIR}/OrvFrameworkTargets.cmake)

install(EXPORT OrvFrameworkTargets NAMESPACE orv:: DESTINATION ${ORV_PACKAGE_CMAKE_DIR})
install(FILES ${PROJECT_BINARY_DIR}/OrvFrameworkConfig.cmake ${PROJECT_BINARY_DIR}/OrvFrameworkConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/OrvFrameworkDependencies.cmake
        DESTINATION ${ORV_PACKAGE_CMAKE_DIR})
