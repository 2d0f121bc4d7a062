#include "FileUtils.h"

#include <fstream>
#include <sstream>

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    if (!in.is_open()) {
        return "\tERROR: file \"" + path + "\" could not be opened for reading.\n";
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}
