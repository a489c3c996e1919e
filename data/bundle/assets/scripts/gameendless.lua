-- Placeholder of the "gameendless" screen until its own script is written.
gPlaceholder = { name = 'gameendless', back = 'goMetamapEndless' }
ReadFile('scripts/placeholder.lua')
ReadFile('scripts/guests.lua')
