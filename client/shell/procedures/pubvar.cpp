#include "client/shell/procedures/pubvar.h"

PubVarState PubVar;
