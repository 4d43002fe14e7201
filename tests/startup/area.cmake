# Included by tests/CMakeLists.txt for every tests/startup/*_test.cpp (target ${target}).
# The loading screen's tests talk to a real game-server and a real JVM with the stand-in
# activity; like the Java bridge tests they link the game library into the program and export
# its symbols, so that the activity's library load is answered by this program's copy.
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
