// An engine that reaches a family's header by its path.
#include "../analog_input/AnalogInputIds.h"
