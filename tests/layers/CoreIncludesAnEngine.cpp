// Built as a file of the dialogs' core: the core sees no engine, so this must not compile.
#if __has_include("engines/PerChannelIds.h")
#error the header of an engine is in reach
#endif
#include "PerChannelIds.h"
