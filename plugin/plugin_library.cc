// Anchors the plug-in library target: the entry point and everything it
// needs come from the engine archive, linked in whole.
