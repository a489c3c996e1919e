-- The particle library run in every new particle script: expression nodes and
-- their operators, member methods Init and Anim, constants, emission helpers
-- and the pass-through editor hooks. Expressions are compiled by CompileParam;
-- Lua never evaluates them.

kBlendNormal = 0
kBlendOpaque = 1
kBlendAdditiveAlpha = 2
kBlendSubtractive = 3
kBlendMultiplicative = 4
kBlendMode = "blendmode"

ValueMT = {}

function CreateValue(name, args)
    t = setmetatable({ cmd = name, params = args }, ValueMT)
    return t
end

-- Operators shared by nodes, constants and member handles. Lua 5.1 turns the
-- results of __lt and __le into booleans, so comparisons in scripts use
-- fLess/fLessEqual/fGreater/fGreaterEqual; __unm receives its operand twice,
-- so the node takes only the first.
local function AddOperators(mt)
    mt.__lt = function(a, b) return CreateValue("lt", { a, b }) end
    mt.__le = function(a, b) return CreateValue("le", { a, b }) end
    mt.__add = function(a, b) return CreateValue("add", { a, b }) end
    mt.__sub = function(a, b) return CreateValue("sub", { a, b }) end
    mt.__div = function(a, b) return CreateValue("div", { a, b }) end
    mt.__mul = function(a, b) return CreateValue("mul", { a, b }) end
    mt.__unm = function(a) return CreateValue("unm", { a }) end
end

AddOperators(ValueMT)
ValueMT.__index = function(value, key)
    if type(key) == "number" then
        return CreateValue("vindex", { value, key })
    end
    return ValueMT[key]
end

ParticleMemberMT = ParticleMemberMT or {}
AddOperators(ParticleMemberMT)
ParticleMemberMT.__index = function(member, key)
    if type(key) == "number" then
        base, size = GetParticleMemberParts(member)
        return CreateValue("index", { base, key })
    end
    return ParticleMemberMT[key]
end

function ParticleMemberMT.Init(member, value)
    base, size = GetParticleMemberParts(member)
    CompileParameters({ CreateValue("assign", { value, base, size }) })
    AccumulateInitStream()
end

function ParticleMemberMT.Anim(member, value)
    base, size = GetParticleMemberParts(member)
    CompileParameters({ CreateValue("assign", { value, base, size }) })
    AccumulateAnimStream()
end

function fGreater(a, b) return fLess(b, a) end
function fGreaterEqual(a, b) return fLessEqual(b, a) end

-- The global Init feeds the anim stream, like Anim; only the member method
-- Init feeds the init stream.
function Init(statement)
    CompileParameters({ statement })
    AccumulateAnimStream()
end

function Anim(statement)
    CompileParameters({ statement })
    AccumulateAnimStream()
end

function CompileParameters(t)
    sizes = {}
    local s = sizes
    table.foreachi(t, function(i, v) s[i] = CompileParam(v) end)
    return s
end

function Spawn(n)
    CreateParticles(n)
    Create()
end

function Value(x) return setmetatable({ x }, ValueMT) end
function Vec2(x, y) return setmetatable({ x, y }, ValueMT) end
function Vec3(x, y, z) return setmetatable({ x, y, z }, ValueMT) end
function Color(r, g, b, a) return setmetatable({ r, g, b, a }, ValueMT) end

function SetBlendMode(mode) SetRendererOption1(kBlendMode, mode) end

function NewParticleGenerator()
    local acc = 0
    ParticlesPerSecond = function(pps, ms)
        acc = acc + ms
        local n = math.floor(acc / 1000 * pps)
        if n > 0 then
            acc = acc - math.floor(n * 1000 / pps)
        end
        return n
    end
    return ParticlesPerSecond
end

function NewTimeout(seconds)
    local remaining = seconds
    return function(dt)
        if remaining < 0 then return true end
        remaining = remaining - dt
        return false
    end
end

function SetTexture(name) _SetTexture(name) end

function RequireVelocity()
    if pVelocity == nil then pVelocity = Allocate(2) end
end

function SetUpGravity(accel)
    RequireVelocity()
    pVelocity:Anim(pVelocity + fTimeScale(Vec2(0, accel)))
end

function Update() end

function GUI_Slider(default) return default end
function GUI_Texture(default) return default end
function GUI_Select(default) return default end
function GUI_PickTexture(default) return default end
function GUI_ColorPick(r, g, b, a) return r, g, b, a end
function GUI_Graph(t) return t end
