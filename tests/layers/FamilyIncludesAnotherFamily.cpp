// Built as a file of the RTD family: a family sees no other family, so this must not compile.
#if __has_include("analog_input/AnalogInputIds.h")
#error the header of another family is in reach
#endif
#include "AnalogInputIds.h"
