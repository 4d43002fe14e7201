# Included by tests/CMakeLists.txt for every tests/shell/*_test.cpp (target ${target}).
# The app shell's tests (start-up, loading screen, splash, settings, promotions, hotel packs,
# pictures) run the stand-in activity in a real JVM and some talk to a real game-server: like the
# Java bridge tests they link the game library into the program and export its symbols, so that
# the activity's library load is answered by this program's copy and the JVM resolves the native
# methods in this process. The HTTP tests start tests/fixtures/http_server.py.
test_with_activity_jvm(${target})
