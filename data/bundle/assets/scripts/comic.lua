-- Placeholder of the "comic" screen until its own script is written.
gPlaceholder = { name = 'comic', back = 'goMainMenu' }
ReadFile('scripts/placeholder.lua')
