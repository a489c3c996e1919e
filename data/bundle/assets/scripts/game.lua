-- Placeholder of the "game" screen until its own script is written.
gPlaceholder = { name = 'game', back = 'goMetamap' }
ReadFile('scripts/placeholder.lua')
