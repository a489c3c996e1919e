-- Asset groups that screens load in the background with Load(file, group).
helppages = { 'help/' }

-- The main menu's pictures on one atlas, so that the menu draws them from one texture: the
-- signs, the title, the two idle animations and the small buttons with their pressed and
-- highlighted looks. The main loop loads it before the menu's windows ask for these
-- pictures, so the first screen waits for it. The lobby behind them is left out: a picture
-- the size of the screen fills a texture of its own either way, and as a plain picture it
-- loads in the background while the menu counts down to its asset list, not before the
-- first frame.
mainmenu = {
    AsAtlas{ name = 'mainmenu',
        'hotel/mainmenu/title',
        'hotel/mainmenu/mainmenubuttons.png',
        'hotel/characters/olvi/animolvihead_main.xml',
        'hotel/characters/misterious/anim_drimsa_main.xml',
        'buttons/btn_small',
    },
}
