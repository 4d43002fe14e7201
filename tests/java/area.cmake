# Included by tests/CMakeLists.txt for every tests/java/*_test.cpp (target ${target}).
# These programs start a real JVM with the stand-in activity. The game library is linked into
# the program itself and its symbols are exported, so that the JVM takes the library the
# activity loads as built in (JNI_OnLoad_game) and resolves the native methods in this process
# by their JNI names: one copy of the engine and the game, shared by the test and the JVM.
find_package(JNI REQUIRED)
set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
target_link_libraries(${target} PRIVATE ${JAVA_JVM_LIBRARY})
add_dependencies(${target} activity activity_reduced)
target_compile_definitions(${target} PRIVATE
  ACTIVITY_JAR="$<TARGET_PROPERTY:activity,JAR_FILE>"
  ACTIVITY_REDUCED_JAR="$<TARGET_PROPERTY:activity_reduced,JAR_FILE>"
  GAME_LIBRARY_PATH="$<TARGET_FILE:game>"
  APP_VERSION="${QUENDIRO_APP_VERSION}"
  PAYLOG_SERVER_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/paylog_server.py")
# The JVM handles SIGSEGV and SIGBUS itself (null checks, safepoints) and keeps memory for the
# life of the process: the sanitizers leave those signals to it and do not report leaks here.
if(SANITIZE MATCHES "address")
  set(AREA_TEST_PROPERTIES ENVIRONMENT
    "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:allow_user_segv_handler=1:detect_leaks=0")
endif()
