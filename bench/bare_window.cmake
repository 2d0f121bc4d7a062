# Only what a bare GLFW program loads: the comparison is with nothing else.
set(KEL_BENCH_LIBRARIES PkgConfig::GLFW PkgConfig::GLEW OpenGL::GL)
