-- Placeholder of the "gameover" dialog until its own script is written.
gPlaceholder = { name = 'gameover', modal = true }
ReadFile('scripts/placeholder.lua')
