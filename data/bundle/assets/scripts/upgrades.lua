-- Placeholder of the "upgrades" dialog until its own script is written.
gPlaceholder = { name = 'upgrades', modal = true }
ReadFile('scripts/placeholder.lua')
