-- Asset groups that screens load in the background with Load(file, group).
helppages = { 'help/' }

-- The main menu's pictures on atlases, so that the menu draws them from few textures. The
-- main loop loads the first before the menu's windows ask for its pictures, so the first
-- screen waits for it: the title, the two idle animations and the small buttons with their
-- pressed and highlighted looks. The six signs are asked for only when the menu's buttons
-- appear, after its wait of 12 ticks: the menu's script asks for their atlas, which is
-- built while the menu counts down. The lobby behind them is left out: a picture the size
-- of the screen fills a texture of its own either way, and as a plain picture it loads in
-- the background during that wait.
mainmenu = {
    AsAtlas{ name = 'mainmenu',
        'hotel/mainmenu/title',
        'hotel/characters/olvi/animolvihead_main.xml',
        'hotel/characters/misterious/anim_drimsa_main.xml',
        'buttons/btn_small',
    },
}
mainmenusigns = {
    AsAtlas{ name = 'mainmenusigns',
        'hotel/mainmenu/mainmenubuttons.png',
    },
}
