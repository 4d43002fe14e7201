# Included by tests/CMakeLists.txt for every tests/lobby/*_test.cpp (target ${target}).
# The *_jvm_test programs run the stand-in activity in a real JVM, which records the reminders
# the bottom bar schedules. The walk along the street plays the real game-host, and reads the
# host's script checker.
if(test_name MATCHES "_jvm_test$")
  test_with_activity_jvm(${target})
endif()
if(target STREQUAL "lobby_street_walk_test")
  add_dependencies(${target} game-host)
  target_compile_definitions(${target} PRIVATE GAME_HOST_PATH="$<TARGET_FILE:game-host>")
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/host/Script.cpp)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/host)
endif()
