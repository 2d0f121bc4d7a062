/*
 * Gives each context made current a fresh nonzero generation; released leaves none current, so
 * owns then refuses every generation, and it always refuses 0.
 */
#include "GlContext.h"

unsigned GlContext::latest = 0;
unsigned GlContext::currentGeneration = 0;

void GlContext::madeCurrent() {
    latest += 1;
    currentGeneration = latest;
}

void GlContext::released() { currentGeneration = 0; }

unsigned GlContext::current() { return currentGeneration; }

bool GlContext::owns(unsigned generation) { return generation != 0 && generation == currentGeneration; }
