// TDisplay's singleton and the nestable making-current of the main GL context
// (counted per thread by the GL context layer).
#include "cv/display.h"
#include "cv/glcontext.h"

namespace ZI50 {

TDisplay* TDisplay::msInstance = nullptr;

void TDisplay::DestroyInstance()
{
    TDisplay* d = msInstance;
    msInstance = nullptr;
    delete d;
}

void TDisplay::MakeGLContextCurrent()
{
    cvGLMakeContextCurrent();
}

void TDisplay::ReleaseCurrentGLContext()
{
    cvGLReleaseCurrentContext();
}

} // namespace ZI50
