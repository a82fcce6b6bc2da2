/*
 * Defines the PubVar object, which lives for the whole run.
 */
#include "client/shell/pubvar.h"

PubVarState PubVar;
