-- Asset groups that screens load in the background with Load(file, group).
helppages = { 'help/' }
