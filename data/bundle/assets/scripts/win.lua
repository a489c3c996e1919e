-- Placeholder of the "win" dialog until its own script is written.
gPlaceholder = { name = 'win', modal = true }
ReadFile('scripts/placeholder.lua')
