-- Credits: the text of credits.txt rolling up between two columns, over the
-- lobby at night.
ReadFile('scripts/menustyle.lua')

MakeDialog{
    name = 'credits',
    Bitmap{ name = 'creditsbackground', x = 0, y = 0, image = 'backgrounds/credits',
        TitleText{ x = 0, y = 28, w = kScreenW, label = 'credits_title', size = 48, color = kCream },
        CreditsWindow{ name = 'creditswindow', x = 152, y = 112, w = 720, h = 540,
                       file = 'credits.txt', font = kFontTitle, fontsize = 26, columnwidth = 340,
                       columngap = 24, time = 45000, intropause = 1500,
                       fontcolor = kCream, headercolor = Color(255, 231, 131) },
        MenuButton{ name = 'back', x = 372, y = 680, label = 'back', cancel = true,
                    command = function() GoTo('goMainMenu') end },
    },
}
