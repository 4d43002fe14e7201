# Included by tests/CMakeLists.txt for every tests/startup/*_test.cpp (target ${target}).
# The loading screen's tests talk to a real game-server and a real JVM with the stand-in
# activity; like the Java bridge tests they link the game library into the program and export
# its symbols, so that the activity's library load is answered by this program's copy.
test_with_activity_jvm(${target})
