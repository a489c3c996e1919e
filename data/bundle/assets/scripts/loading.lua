-- The loading screen: a picture with a bar that fills while the screen's
-- asset groups load; the bar closes this dialog when everything is in, and
-- hides it at once when there is nothing left to wait for.
ReadFile('scripts/menustyle.lua')

MakeDialog{
    name = 'loading',
    Bitmap{ name = 'loadingbackground', x = 0, y = 0, image = 'backgrounds/loading' },
    TitleText{ name = 'loadingtext', x = 0, y = 520, w = kScreenW, h = 56, label = 'loading', size = 36,
               color = kCream },
    Bitmap{ name = 'loadingframe', x = 312, y = 592, image = 'backgrounds/loadingbar' },
    -- Drawn last, so that the bar lies inside the frame.
    Loading{ name = 'loadingbarwindow', x = 0, y = 0, w = kScreenW, h = kScreenH,
             loadingbar = { x = 320, y = 600, w = 384, h = 24 } },
}
