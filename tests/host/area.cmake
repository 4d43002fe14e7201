# Included by tests/CMakeLists.txt for every tests/host/*_test.cpp (target ${target}): the host's
# own pieces (script, options, relay, output) are built into the program.
pkg_check_modules(HOST_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_sources(${target} PRIVATE
  ${CMAKE_SOURCE_DIR}/host/Script.cpp ${CMAKE_SOURCE_DIR}/host/Output.cpp ${CMAKE_SOURCE_DIR}/host/ObservingProxy.cpp
  ${CMAKE_SOURCE_DIR}/host/Options.cpp)
target_link_libraries(${target} PRIVATE PkgConfig::HOST_TEST_HTTPLIB Threads::Threads)
