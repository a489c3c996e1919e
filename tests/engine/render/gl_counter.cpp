// GL entry points defined by the test binary: each counts the call and forwards it to the
// GL library's own (found with dlsym RTLD_NEXT).
#include "gl_counter.h"

#include <GLES/gl.h>
#include <dlfcn.h>

namespace glcount {

// Tallies the GL calls a test makes so it can check what a frame really sent. A test calls Reset,
// draws, then reads the tallies through Calls, StateCalls or the globals. The wrappers below fill
// them, and the two draw wrappers also record sizes. The tallies have no lock, so counted GL calls
// must not overlap on several threads.
std::map<std::string, int> gCalls;
std::map<int, int> gDrawSizes;
int gDraws = 0;

void Reset()
{
    // Sizes and draw number are cleared together, so the next draw is number 0 again.
    gCalls.clear();
    gDrawSizes.clear();
    gDraws = 0;
}

int Calls(const char* name)
{
    // A lookup with find adds no entry; a name without a wrapper here also gives 0.
    auto it = gCalls.find(name);
    return it == gCalls.end() ? 0 : it->second;
}

int StateCalls()
{
    // A new wrapper counts as a state change only if listed here. glMatrixMode is counted but not
    // listed: one glEnable, two glBindTexture and one glMatrixMode give 3.
    static const char* const kState[] = {
        "glEnable", "glDisable", "glEnableClientState", "glDisableClientState", "glBlendFunc",
        "glBindTexture", "glColor4ub", "glColorMask", "glAlphaFunc", "glLoadMatrixf",
        "glViewport", "glScissor", "glTexParameteri", "glDepthMask", "glFrontFace"};
    int n = 0;
    for (const char* name : kState)
        n += Calls(name);
    return n;
}

} // namespace glcount

// RTLD_NEXT skips this binary's own definition, which would otherwise call itself forever. The
// static pointer is looked up on the first call only.
#define FORWARD(ret, name, params, args)                                                       \
    extern "C" ret name params                                                                 \
    {                                                                                          \
        using Fn = ret(*) params;                                                              \
        static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, #name));                        \
        ++glcount::gCalls[#name];                                                              \
        return real args;                                                                      \
    }

FORWARD(void, glEnable, (GLenum cap), (cap))
FORWARD(void, glDisable, (GLenum cap), (cap))
FORWARD(void, glEnableClientState, (GLenum a), (a))
FORWARD(void, glDisableClientState, (GLenum a), (a))
FORWARD(void, glBlendFunc, (GLenum s, GLenum d), (s, d))
FORWARD(void, glBindTexture, (GLenum t, GLuint n), (t, n))
FORWARD(void, glColor4ub, (GLubyte r, GLubyte g, GLubyte b, GLubyte a), (r, g, b, a))
FORWARD(void, glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))
FORWARD(void, glAlphaFunc, (GLenum f, GLclampf r), (f, r))
FORWARD(void, glLoadMatrixf, (const GLfloat* m), (m))
FORWARD(void, glMatrixMode, (GLenum m), (m))
FORWARD(void, glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))
FORWARD(void, glScissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))
FORWARD(void, glTexParameteri, (GLenum t, GLenum p, GLint v), (t, p, v))
FORWARD(void, glDepthMask, (GLboolean f), (f))
FORWARD(void, glFrontFace, (GLenum m), (m))
FORWARD(void, glClear, (GLbitfield m), (m))
FORWARD(void, glBufferData, (GLenum t, GLsizeiptr s, const void* d, GLenum u), (t, s, d, u))

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    using Fn = void (*)(GLenum, GLint, GLsizei);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "glDrawArrays"));
    ++glcount::gCalls["glDrawArrays"];
    // The first draw, of 4 vertices, stores 4 under 0 and leaves gDraws at 1.
    glcount::gDrawSizes[glcount::gDraws++] = count;
    real(mode, first, count);
}

extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    using Fn = void (*)(GLenum, GLsizei, GLenum, const void*);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "glDrawElements"));
    ++glcount::gCalls["glDrawElements"];
    // Numbering is shared with glDrawArrays. Indices are counted, so a quad of two triangles
    // records 6, not 4.
    glcount::gDrawSizes[glcount::gDraws++] = count;
    real(mode, count, type, indices);
}
