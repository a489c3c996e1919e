// The choice of the renderer's backend: GL ES, or drawing in main memory where GL itself
// is a software rasteriser (the same pixels, drawn by the engine's own sprite paths). The
// setting "render" is "auto" unless set: main memory on llvmpipe or softpipe, where it
// draws a frame several times faster than GL, and GL on a real GPU.
#include "core/render/rendererimpl.h"
#include "cv/dbg.h"
#include "cv/platform.h"
#include "gles/glesrenderer.h"
#include "soft/softrenderer.h"

#include <GLES/gl.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace ZI50 {

namespace {

// Whether the current context's GL draws on the CPU.
bool SoftwareGL()
{
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name && (strstr(name, "llvmpipe") || strstr(name, "softpipe"));
}

std::string gRequired;   // RequireBackend's choice

} // namespace

void TRendererImpl::RequireBackend(const char* name) { gRequired = name ? name : ""; }

TRendererImpl* TRendererImpl::Create(TRendererData* data)
{
    str choice = TPlatform::GetConfig("render", "auto");
    if (choice.empty())
        choice = "auto";   // set to nothing: as when not set
    if (const char* env = getenv("VANTREL_RENDER_CPU")) {
        if (!strcmp(env, "1"))
            choice = "cpu";
        else if (!strcmp(env, "0"))
            choice = "gl";
    }
    if (!gRequired.empty())
        choice = gRequired.c_str();
    bool cpu = false;
    if (choice == "cpu")
        cpu = true;
    else if (choice == "auto")
        cpu = SoftwareGL();
    else if (choice != "gl")
        cvWriteDbg("Warning: \"render\" is \"%s\"; it takes \"gl\", \"cpu\" or \"auto\": GL draws", choice.c_str());
    if (cpu)
        return new TSoftRendererImpl(data);
    return new TGLESRendererImpl(data);
}

} // namespace ZI50
