// TScriptCode: a script file compiled once into a Lua 5.1 binary chunk and
// shared through the asset manager while something holds it. Compiling uses
// a scratch state of its own. The chunk keeps its debug information (Lua
// 5.1's lua_dump cannot leave it out), so errors name file and line.
// Depends on Lua 5.1 (C++ build), cv/assetmanager.h.
#include "cv/script.h"
#include "cv/assetmanager.h"
#include "cv/dbg.h"
#include <lua.hpp>

namespace ZI50 {

TScriptCode::TScriptCode(const void* code, unsigned size)
    : mCode((const char*)code, (const char*)code + size)
    , mCodeSize(size)
{
    mLoadState = kLoaded;
}

TScriptCode::~TScriptCode() = default;

// Script files are assets: the asset manager makes the "lua" kind through Get.
// A file that does not compile gives no asset; Lua's message says why.
static TAssetKindRegistrar sScriptKind({"lua"}, [](const str& name) -> std::shared_ptr<TAsset> {
    str error;
    std::shared_ptr<TScriptCode> code = TScriptCode::Get(name, str(), &error);
    if (!code)
        cvWriteDbg("TScriptCode: %s does not compile: %s", name.get_utf8(), error.get_utf8());
    return code;
});

static int AppendChunk(lua_State*, const void* p, size_t size, void* ud)
{
    std::vector<char>* out = static_cast<std::vector<char>*>(ud);
    out->insert(out->end(), (const char*)p, (const char*)p + size);
    return 0;
}

std::shared_ptr<TScriptCode> TScriptCode::Get(const str& fileName, const str& luaPath, str* error)
{
    if (fileName.empty())
        return {};
    str name = TAsset::BaseName(fileName);
    TAssetManager* manager = TAssetManager::GetInstance();
    if (manager) {
        if (std::shared_ptr<TScriptCode> cached = cvAssetCast<TScriptCode>(manager->GetAsset(name)))
            return cached;
    }

    lua_State* L = luaL_newstate();
    if (!L) {
        if (error)
            *error = "not enough memory";
        return {};
    }
    cvLuaOpenEngineLibs(L);
    str path = luaPath.empty() ? str(TScript::mDefaultLuaPath) : luaPath;
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_pushlstring(L, path.get_utf8(), (size_t)path.bytes());
        lua_setfield(L, -2, "path");
    }
    lua_pop(L, 1);

    std::shared_ptr<TScriptCode> code;
    if (cvLuaLoadFile(L, name) != 0) {
        if (error)
            *error = str(lua_isstring(L, -1) ? lua_tostring(L, -1) : "cannot load script");
    } else {
        std::vector<char> chunk;
        lua_dump(L, AppendChunk, &chunk);
        code = std::make_shared<TScriptCode>(chunk.data(), (unsigned)chunk.size());
    }
    lua_close(L);
    if (code && manager)
        manager->AddAsset(name, code, false);
    return code;
}

} // namespace ZI50
