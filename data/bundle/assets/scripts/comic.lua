-- The comic screen: the pages of one comic, each with two captioned panels,
-- turned with Next; the last page's button (or Skip) goes on to the story
-- map. A comic read to its end, or skipped, counts as watched for the
-- player. gComic names the comic to show (1 when unset: how the story begins).
ReadFile('scripts/menustyle.lua')

kComics = {
    { pages = 3 },
}

local comic = gComic or 1
gComic = nil
if not kComics[comic] then
    comic = 1
end
local pages = kComics[comic].pages
local page = 1

local function Finish()
    if setComicsWatched and not (isComicWatched and isComicWatched(comic)) then
        setComicsWatched(comic)
    end
    GoTo('goMetamap')
end

local function ShowPage(n)
    page = n
    local base = string.format('comic%d_%d', comic, n)
    SetBitmap('page', string.format('comic/comic%d_page%d', comic, n))
    SetLabel('left', GetString(base .. 'a'))
    SetLabel('right', GetString(base .. 'b'))
    SetLabel('pagenumber', GetString('comic_page', n, pages))
    SetLabel('next', GetString(n < pages and 'comic_next' or 'comic_done'))
    SendGameMessage(string.format('page %d', n))
    UpdateWindow()
end

local function Next()
    if page < pages then
        ShowPage(page + 1)
    else
        Finish()
    end
end

local function Caption(name, x)
    return Text{ name = name, x = x, y = 44, w = 432, h = 76, label = '#',
                 font = { kFontText, 24, kInk }, flags = kCentered }
end

MakeDialog{
    name = 'comic',
    Comic{
        name = 'comicwindow', x = 0, y = 0, w = kScreenW, h = kScreenH,
        Bitmap{ name = 'page', x = 0, y = 0, image = string.format('comic/comic%d_page1', comic) },
        Caption('left', 48),
        Caption('right', 544),
        Text{ name = 'pagenumber', x = 262, y = 676, w = 500, h = 40, label = '#',
              font = { kFontTitle, 24, kCream }, flags = kCentered + kNoWrap },
        MenuButton{ name = 'skip', x = 40, y = 668, size = 'small', label = 'comic_skip', cancel = true,
                    command = Finish },
        MenuButton{ name = 'next', x = 784, y = 668, size = 'small', label = 'comic_next', default = true,
                    command = Next },
    },
}

ShowPage(1)
