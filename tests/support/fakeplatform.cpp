#include "support/fakeplatform.h"
