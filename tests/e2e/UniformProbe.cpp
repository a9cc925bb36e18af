// Preloaded into the game by step_test.py to see what its shaders are given:
// appends each single float handed to a shader (glUniform1f and its ARB
// twin, which the graphics library looks up by name), as "location value",
// one line a call, to the file named by BRIMVEX_UNIFORMS_FILE. The title's
// scrolling backdrop hands its scroll this way once a frame.

#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Function = void (*)();
using Uniform1f = void (*)(GLint, GLfloat);
using GetProcAddress = Function (*)(const GLubyte*);

Uniform1f realUniform = nullptr;
Uniform1f realUniformArb = nullptr;

int openUniformsFile() {
    const char* path = std::getenv("BRIMVEX_UNIFORMS_FILE");
    return path == nullptr ? -1 : open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

void note(GLint location, GLfloat value) {
    static const int file = openUniformsFile();
    if (file < 0) {
        return;
    }
    char line[64];
    // Nine significant digits give a float back exactly.
    const int length = std::snprintf(line, sizeof line, "%d %.9g\n", location, value);
    // One write a line, so a line is never split.
    if (write(file, line, static_cast<size_t>(length)) < 0) {
        return;
    }
}

void uniform(GLint location, GLfloat value) {
    note(location, value);
    realUniform(location, value);
}

void uniformArb(GLint location, GLfloat value) {
    note(location, value);
    realUniformArb(location, value);
}

Function lookUp(const GLubyte* name, GetProcAddress get) {
    const Function found = get(name);
    const char* text = reinterpret_cast<const char*>(name);
    if (found != nullptr && std::strcmp(text, "glUniform1f") == 0) {
        realUniform = reinterpret_cast<Uniform1f>(found);
        return reinterpret_cast<Function>(&uniform);
    }
    if (found != nullptr && std::strcmp(text, "glUniform1fARB") == 0) {
        realUniformArb = reinterpret_cast<Uniform1f>(found);
        return reinterpret_cast<Function>(&uniformArb);
    }
    return found;
}

template <typename T>
T next(const char* name) {
    return reinterpret_cast<T>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" Function glXGetProcAddressARB(const GLubyte* name) {
    static const GetProcAddress get = next<GetProcAddress>("glXGetProcAddressARB");
    return lookUp(name, get);
}

extern "C" Function glXGetProcAddress(const GLubyte* name) {
    static const GetProcAddress get = next<GetProcAddress>("glXGetProcAddress");
    return lookUp(name, get);
}
