#include "client/shell/procedures/pubvar.h"

namespace shell {

PubVarState PubVar;

} // namespace shell
