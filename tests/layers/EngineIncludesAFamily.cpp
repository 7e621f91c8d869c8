// Built as a file of the engines: an engine sees no family, so this must not compile.
#if __has_include("analog_input/AnalogInputIds.h")
#error the header of a family is in reach
#endif
#include "AnalogInputIds.h"
