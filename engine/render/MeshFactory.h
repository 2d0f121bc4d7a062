#pragma once

class MeshInterface;
class QuadMesh;

// Appends the quad (-1, 1, 0), (1, 1, 0), (1, -1, 0), (-1, -1, 0) as one face
// facing +z, with the given texture coordinates per corner and a colour drawn
// from rand() for each corner (red, green, blue in turn).
void pushUnitQuad(MeshInterface* mesh, const float uvs[4][2]);

// A new unit plane with random corner colours; the caller takes it.
QuadMesh* makePlaneMesh();
