#include "FileUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

std::string readFile(const std::string& path) {
    std::string text;
    if (!tryReadFile(path, &text)) {
        return "\tERROR: file \"" + path + "\" could not be opened for reading.\n";
    }
    return text;
}

bool tryReadFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return false;
    }
    // One read of the size the file reports: a stream copy alone costs several
    // times as much on the large mesh files. Only a regular file's size means
    // anything: a directory opens too, and reports a size no string can hold.
    std::string text;
    std::error_code error;
    std::streamoff size = 0;
    if (std::filesystem::is_regular_file(path, error)) {
        in.seekg(0, std::ios::end);
        size = in.tellg();
        in.seekg(0, std::ios::beg);
    }
    if (size > 0) {
        text.resize(static_cast<size_t>(size));
        in.read(&text[0], size);
        text.resize(static_cast<size_t>(in.gcount()));
    }
    // Whatever the size did not tell (a pipe, a file that grew meanwhile),
    // appended in place: a copy of the whole text costs as much as the read.
    in.clear();
    std::stringstream rest;
    rest << in.rdbuf();
    text += rest.str();
    *out = std::move(text);
    return true;
}
