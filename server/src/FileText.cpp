/*
 * Copies the file through a string stream; an empty file gives "" and true.
 */
#include "FileText.h"

#include <fstream>
#include <sstream>

bool FileText::read(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}
