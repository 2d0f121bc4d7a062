#pragma once

#include <string>

class TriMesh;

// Reads a text mesh file ("v", "vn", "vt" and "f" lines, OBJ-like) into a new
// mesh of unshared triangles; the caller takes it. Needs a current GL context.
// A file that cannot be opened gives an empty mesh and a line on standard
// error naming it. A face that refers to an entry not defined above it
// throws std::out_of_range naming the file and line; a face line whose
// corner numbers do not all read is skipped and reported on standard error.
TriMesh* loadMesh(const std::string& path);
