#pragma once

// FatalError lives with the data layer, which throws it first; kept here for code that names the loop.
#include "platform/data/FatalError.h"
