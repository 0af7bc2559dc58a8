#include "fakes/fakeplatform.h"
