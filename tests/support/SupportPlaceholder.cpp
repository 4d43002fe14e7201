// Keeps the harness library non-empty whatever else tests/support/ holds.
namespace {
[[maybe_unused]] int g_supportPresent = 1;
}
