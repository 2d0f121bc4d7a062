#pragma once

#include <string>

// The whole file as text; for a file that cannot be opened, an error text
// in place of the content (nothing printed, nothing thrown).
std::string readFile(const std::string& path);

// The same read for callers that must tell a missing file from its content:
// false, and text untouched, when the file cannot be opened.
bool tryReadFile(const std::string& path, std::string* text);
