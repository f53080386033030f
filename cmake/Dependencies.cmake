# Every third-party library the project uses, found once for all targets. What the package layers
# (engine/, kit/, template/) link is in OrvFrameworkDependencies.cmake, shared with the package
# config; the rest serves the apps, the tests and the benchmarks only.
include(OrvFrameworkDependencies)
if(ORV_BUILD_TESTS OR ORV_BUILD_BENCH OR ORV_BUILD_APPS)
  # The event collector serves with it; the tests and benchmarks run loopback servers with it.
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(ORV_BUILD_APPS)
  find_package(SQLite3 REQUIRED)  # the event collector stores into it
  find_package(PostgreSQL REQUIRED)  # ... or into a PostgreSQL server (libpq)
endif()
if(ORV_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ORV_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  find_package(RapidJSON CONFIG REQUIRED)  # header-only; gives RAPIDJSON_INCLUDE_DIRS (benchmark peer)
endif()
