// Keeps the game library non-empty while its first sources are being written.
namespace {
[[maybe_unused]] int g_gameLibraryPresent = 1;
}
