#pragma once
// Reads a whole file into memory, bytes as they stand.
#include <string>

class FileText {
public:
    // False when the file cannot be opened.
    static bool read(const std::string& path, std::string& out);
};
