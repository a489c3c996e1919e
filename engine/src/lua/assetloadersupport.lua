-- The asset-group language. A spec file defines global tables, one per group, whose array
-- entries are masks (strings), nested tables and AsAtlas values, and may call Add, AddTree,
-- Exclude, ExcludeTree, SetFlags and Start itself.
--
-- A mask names every resource whose name begins with it: "menu/" is the folder's whole
-- tree, "-menu/old/" takes that tree out again, and one trailing "*" is ignored.
-- The C side binds, for the loader running the spec:
--   _AddFiles(name, exclude, recurse)     collect (or drop) the names that begin with name
--   SetFlags(pattern, options)            options appended to names beginning with pattern
--   Start()                               start loading what was collected
--   GetNextFile(prefix, previous, recurse) next resource name after previous, "" at the end
--   _StartAtlas(name), _EndAtlas()        open and close a texture atlas

-- Walks the resource names that begin with files (only the folder's direct files unless
-- recurse) and collects or drops each.
function DoAddFiles(files, exclude, recurse)
    file = ""
    repeat
        file = GetNextFile(files, file, recurse)
        if file ~= "" then
            _AddFiles(file, exclude, false)
        end
    until file == ""
end

-- The mask without one trailing "*".
function CleanFiles(files)
    local cleaned = string.gsub(files, "%*$", "")
    return cleaned
end

function Add(files)
    DoAddFiles(CleanFiles(files), false, false)
end

function AddTree(files)
    DoAddFiles(CleanFiles(files), false, true)
end

function Exclude(files)
    DoAddFiles(CleanFiles(files), true, false)
end

function ExcludeTree(files)
    DoAddFiles(CleanFiles(files), true, true)
end

-- A group entry that packs what t collects into one atlas. The name is taken now;
-- nested atlases collect into the outermost one.
function AsAtlas(t)
    local name = t.name or ""
    return function()
        _StartAtlas(name)
        Load(t)
        _EndAtlas()
    end
end

-- A mask in a group table: a leading "-" excludes; masks always take the whole tree.
function HandleMask(mask)
    exclude = false
    if string.sub(mask, 1, 1) == "-" then
        mask = string.sub(mask, 2)
        exclude = true
    end
    mask = CleanFiles(mask)
    DoAddFiles(mask, exclude, true)
end

-- Collects a group table: nested tables recurse, functions (AsAtlas) run, anything else
-- is a mask.
function Load(t)
    for i, entry in ipairs(t) do
        if type(entry) == "table" then
            Load(entry)
        elseif type(entry) == "function" then
            entry()
        else
            HandleMask(entry)
        end
    end
end
