-- Placeholder of the "hiscore" screen until its own script is written.
gPlaceholder = { name = 'hiscore', back = 'goMainMenu' }
ReadFile('scripts/placeholder.lua')
