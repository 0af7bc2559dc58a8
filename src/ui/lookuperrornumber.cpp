#include "ui/lookuperrornumber.h"

int lookupErrorNumber(LookupError error)
{
    switch (error) {
    case LookupError::HostNotFound:
        return 11001;
    case LookupError::TryAgain:
        return 11002;
    case LookupError::NoRecovery:
        return 11003;
    case LookupError::NoData:
        return 11004;
    }
    return 11001;
}
