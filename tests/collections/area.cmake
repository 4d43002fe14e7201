# Included by tests/CMakeLists.txt for every tests/collections/*_test.cpp (target ${target}).
# The story plays the real game-host with the collection script.
if(target STREQUAL "collections_story_test")
  add_dependencies(${target} game-host)
  target_compile_definitions(${target} PRIVATE GAME_HOST_PATH="$<TARGET_FILE:game-host>"
    COLLECTION_STORY_SCRIPT="${CMAKE_SOURCE_DIR}/host/scripts/collections.txt")
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/host/Script.cpp)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/host)
endif()
