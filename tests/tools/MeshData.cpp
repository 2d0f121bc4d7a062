#include "MeshData.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "AssetNames.h"

MeshData loadMeshData(const std::string& assetName) {
    MeshData mesh;
    std::ifstream in(assetPath(assetName), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::istringstream lines(text);
    std::vector<glm::vec3> p, n;
    std::vector<glm::vec2> t;
    std::string line;
    while (std::getline(lines, line)) {
        float a = 0, b = 0, c = 0;
        if (line.rfind("v ", 0) == 0 && std::sscanf(line.c_str(), "%*s %f %f %f", &a, &b, &c) == 3) {
            p.push_back({a, b, c});
        } else if (line.rfind("vn", 0) == 0 && std::sscanf(line.c_str(), "%*s %f %f %f", &a, &b, &c) == 3) {
            n.push_back({a, b, c});
        } else if (line.rfind("vt", 0) == 0 && std::sscanf(line.c_str(), "%*s %f %f", &a, &b) == 2) {
            t.push_back({a, b});
        } else if (line.rfind("f ", 0) == 0) {
            ++mesh.faceLines;
            unsigned k[9];
            if (std::sscanf(line.c_str(), "%*s %u/%u/%u %u/%u/%u %u/%u/%u", &k[0], &k[1], &k[2], &k[3], &k[4], &k[5],
                            &k[6], &k[7], &k[8]) != 9)
                continue;
            bool inRange = true;
            for (int c = 0; c < 3; ++c)
                inRange = inRange && k[3 * c] >= 1 && k[3 * c] <= p.size() && k[3 * c + 1] >= 1 &&
                          k[3 * c + 1] <= t.size() && k[3 * c + 2] >= 1 && k[3 * c + 2] <= n.size();
            if (!inRange) continue;
            for (int c = 0; c < 3; ++c) {
                mesh.positions.push_back(p[k[3 * c] - 1]);
                mesh.uvs.push_back(t[k[3 * c + 1] - 1]);
                mesh.normals.push_back(n[k[3 * c + 2] - 1]);
            }
        }
    }
    return mesh;
}
