# Included by tests/CMakeLists.txt for every tests/startup2/*_test.cpp (target ${target}).
# The settings and promotion tests run the stand-in activity in a real JVM (see tests/java):
# the game library is linked into the program and its symbols exported, so the JVM resolves the
# native methods in this process. The HTTP tests start tests/fixtures/http_server.py.
test_with_activity_jvm(${target})
