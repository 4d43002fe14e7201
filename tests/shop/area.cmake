# Included by tests/CMakeLists.txt for every tests/shop/*_test.cpp (target ${target}): the store
# tests run the stand-in activity in a real JVM.
if(target MATCHES "_jvm_test$")
  test_with_activity_jvm(${target})
endif()
