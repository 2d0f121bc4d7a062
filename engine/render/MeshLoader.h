#pragma once

#include <string>

class TriMesh;

// Reads a text mesh file ("v", "vn", "vt" and "f" lines, OBJ-like) into a new
// mesh of unshared triangles; the caller takes it. Needs a current GL context.
// A missing file gives an empty mesh. A face that refers to an entry not
// defined above it throws std::out_of_range naming the file and line; a face
// line whose corner numbers do not all read is skipped and reported on
// standard error.
TriMesh* loadMesh(const std::string& path);
