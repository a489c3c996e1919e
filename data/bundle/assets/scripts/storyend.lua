-- The story's end: the win of its last level closes on this word of thanks
-- before the main menu, whose Endless Shift is now open.
ReadFile('scripts/menustyle.lua')

MakeDialog{
    name = 'storyend',
    Panel{
        w = 560, h = 380, image = 'backgrounds/panel_pause',
        TitleText{ x = 0, y = 30, w = 560, label = 'storyend_title', size = 36 },
        BodyText{ name = 'text', x = 50, y = 100, w = 460, h = 180, label = 'storyend_text', size = 22,
                  flags = kCentered },
        MenuButton{ name = 'ok', x = 180, y = 296, size = 'small', label = 'storyend_ok', close = true,
                    cancel = true, default = true },
    },
}
