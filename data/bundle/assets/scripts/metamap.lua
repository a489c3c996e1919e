-- Placeholder of the "metamap" screen until its own script is written.
gPlaceholder = { name = 'metamap', back = 'goMainMenu' }
ReadFile('scripts/placeholder.lua')
