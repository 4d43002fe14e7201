# Included by tests/CMakeLists.txt for every tests/java/*_test.cpp (target ${target}).
# These programs start a real JVM with the stand-in activity. The game library is linked into
# the program itself and its symbols are exported, so that the JVM takes the library the
# activity loads as built in (JNI_OnLoad_game) and resolves the native methods in this process
# by their JNI names: one copy of the engine and the game, shared by the test and the JVM.
test_with_activity_jvm(${target})
add_dependencies(${target} activity_reduced)
target_compile_definitions(${target} PRIVATE
  ACTIVITY_REDUCED_JAR="$<TARGET_PROPERTY:activity_reduced,JAR_FILE>"
  APP_VERSION="${QUENDIRO_APP_VERSION}"
  PAYLOG_SERVER_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/paylog_server.py")
