# Included by tests/CMakeLists.txt for every tests/lobby/*_test.cpp (target ${target}).
# The *_jvm_test programs run the stand-in activity in a real JVM, which records the reminders
# the bottom bar schedules.
if(test_name MATCHES "_jvm_test$")
  test_with_activity_jvm(${target})
endif()
