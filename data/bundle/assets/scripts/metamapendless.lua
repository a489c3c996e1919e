-- Placeholder of the "metamapendless" screen until its own script is written.
gPlaceholder = { name = 'metamapendless', back = 'goMainMenu' }
ReadFile('scripts/placeholder.lua')
