# Included by tests/CMakeLists.txt for every tests/social/*_test.cpp (target ${target}): the
# request dialog's test runs the stand-in activity in a real JVM.
if(target MATCHES "_jvm_test$")
  test_with_activity_jvm(${target})
endif()
