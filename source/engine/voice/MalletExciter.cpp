#include "engine/voice/MalletExciter.h"
