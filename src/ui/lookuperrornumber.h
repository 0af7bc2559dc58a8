#pragma once

#include "platform/resolver/resolver.h"

// The number the windows show for a failed look-up ("Winsock Error 11001").
int lookupErrorNumber(LookupError error);
