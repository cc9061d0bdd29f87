#include "engine/ModulationBank.h"
