-- Placeholder of the "pause" dialog until its own script is written.
gPlaceholder = { name = 'pause', modal = true }
ReadFile('scripts/placeholder.lua')
