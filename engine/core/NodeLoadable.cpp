/*
 * The default load and unload only set and clear the loaded flag.
 */
#include "NodeLoadable.h"

void NodeLoadable::load() { loaded = true; }

void NodeLoadable::unload() { loaded = false; }
