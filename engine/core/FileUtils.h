#pragma once

#include <string>

// The whole file as text; for a file that cannot be opened, an error text
// in place of the content (nothing printed, nothing thrown).
std::string readFile(const std::string& path);
