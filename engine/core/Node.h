#pragma once

// Common root of every node capability. Mix-ins derive from it virtually,
// so an object holds one Node however many capabilities it combines.
class Node {
public:
    virtual ~Node();
};
