-- The quit confirmation: two buttons that close the dialog, their names
-- being the dialog's answer. While a level or an endless shift is played
-- (gQuitLosesLevel, set by the game with the quit request) the question
-- says that its progress is lost, as the pause dialog's Map question does.
ReadFile('scripts/menustyle.lua')

MakeDialog{
    name = 'quitverify',
    Panel{
        w = 560, h = 300, image = 'backgrounds/panel_small',
        TitleText{ x = 0, y = 34, w = 560, label = 'quit_title', size = 36 },
        BodyText{ name = 'question', x = 40, y = 100, w = 480, h = 70, label = gQuitLosesLevel and 'quit_question_level' or 'quit_question',
                  size = 22 },
        MenuButton{ name = 'quit_yes', x = 50, y = 196, size = 'small', label = 'quit_yes', close = true },
        MenuButton{ name = 'quit_no', x = 310, y = 196, size = 'small', label = 'quit_no', close = true,
                    cancel = true, default = true },
    },
}
