// Counts the GL calls this test binary makes: the binary defines the GL entry points itself,
// which take precedence over the GL library's, counts each call and forwards it.
#pragma once
#include <map>
#include <string>

namespace glcount {

// Calls per entry point since the last Reset.
extern std::map<std::string, int> gCalls;
// Vertex and index counts of the draw calls since the last Reset, in order.
extern std::map<int, int> gDrawSizes;   // draw number -> vertex or index count
extern int gDraws;

void Reset();
int Calls(const char* name);
// glEnable/glDisable/client-state/blend/bind/colour/matrix/viewport/scissor calls: every
// state change that reached GL.
int StateCalls();

} // namespace glcount
