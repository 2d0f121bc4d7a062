/*
 * Defines the out-of-line virtual destructor of the geometry-stage interface.
 */
#include "ShaderComponentGeometry.h"

ShaderComponentGeometry::~ShaderComponentGeometry() {}
