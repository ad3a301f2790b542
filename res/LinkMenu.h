#pragma once
// The output strips' link menu: make a new link group, join one, leave it, dissolve it. It has
// Chinese texts only.

// Registers the menu's builder under its resource id.
void DefineLinkMenu();
