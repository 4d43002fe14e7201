# Included by tests/CMakeLists.txt for every tests/startup2/*_test.cpp (target ${target}).
# The settings and promotion tests run the stand-in activity in a real JVM (see tests/java):
# the game library is linked into the program and its symbols exported, so the JVM resolves the
# native methods in this process. The HTTP tests start tests/fixtures/http_server.py.
find_package(JNI REQUIRED)
set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
target_link_libraries(${target} PRIVATE ${JAVA_JVM_LIBRARY})
add_dependencies(${target} activity)
target_compile_definitions(${target} PRIVATE
  ACTIVITY_JAR="$<TARGET_PROPERTY:activity,JAR_FILE>"
  GAME_LIBRARY_PATH="$<TARGET_FILE:game>")
if(SANITIZE MATCHES "address")
  set(AREA_TEST_PROPERTIES ENVIRONMENT
    "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:allow_user_segv_handler=1:detect_leaks=0")
endif()
