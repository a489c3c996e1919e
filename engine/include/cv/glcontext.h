// GL context services for engine code that must not see the windowing layer: shared contexts
// for worker threads, the nestable making-current of the main context, and extension entry
// points. Implemented over EGL in the host (engine/src/host/egl_context.cpp).
#pragma once

namespace ZI50 {

// Makes a GL ES 1.1 context that shares objects with the main context current on the
// calling thread (the loader thread). False when there is no GL at all.
bool cvGLBindThreadContext();
// Releases the calling thread's context (before the thread ends).
void cvGLReleaseThreadContext();

// Nestable making-current, counted per thread: when the calling thread has no current
// context, the main context is made current. A thread that already has one (the loader's,
// or the main context) keeps it. False when no context is current afterwards.
bool cvGLMakeContextCurrent();
// Balances cvGLMakeContextCurrent; the outermost call clears the thread's context when the
// outermost cvGLMakeContextCurrent made it current (a context the thread already had stays).
void cvGLReleaseCurrentContext();

// True when the calling thread has a current GL context.
bool cvGLHasCurrentContext();

// Sends the calling thread's pending GL state to GL (the loader thread does this between
// loads). Needs a current context.
void cvGLSyncThreadState();
// Deletes the calling thread's GL state mirror; cvGLReleaseThreadContext does it too.
void cvGLDropThreadState();

// Address of a GL extension function (null when unknown or when there is no GL).
void* cvGLGetProcAddress(const char* name);

} // namespace ZI50
