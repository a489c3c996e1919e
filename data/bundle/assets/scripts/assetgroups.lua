-- Asset groups that screens load in the background with Load(file, group).
helppages = { 'help/' }

-- Every picture of the main menu on one atlas, so that the menu draws from one texture:
-- the lobby, the signs, the title, the two idle animations and the small buttons with
-- their pressed and highlighted looks. The main loop loads it before the menu's windows
-- ask for these pictures.
mainmenu = {
    AsAtlas{ name = 'mainmenu',
        'backgrounds/mainmenu',
        'hotel/mainmenu/title',
        'hotel/mainmenu/mainmenubuttons.png',
        'hotel/characters/olvi/animolvihead_main.xml',
        'hotel/characters/misterious/anim_drimsa_main.xml',
        'buttons/btn_small',
    },
}
