#pragma once

// Which GL context the engine's GL names belong to. The engine numbers every
// context it makes current (start-up, each full-screen switch) with a
// generation; a holder of names (program, buffers, textures, frame buffers)
// notes the generation it made them in and deletes them only while that
// generation is current. Names of an older context died with it: in the new
// one the same numbers mean nothing (glDeleteProgram raises GL_INVALID_VALUE
// there) or, once made again, someone else's objects. After the engine has
// let its context go nothing is current, so holders destroyed then, at exit,
// call no GL at all.
//
// One thread: the one that owns the context.
class GlContext {
public:
    // Right after a new context was made current.
    static void madeCurrent();
    // Right before the current context goes (its window destroyed, GLFW
    // terminated): no generation is current from then on.
    static void released();

    // The generation of the current context; 0 while none is.
    static unsigned current();
    // Names made in that generation may be deleted now.
    static bool owns(unsigned generation);

private:
    static unsigned latest;
    static unsigned currentGeneration;
};
