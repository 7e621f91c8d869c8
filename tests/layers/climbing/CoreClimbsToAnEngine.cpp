// A core file that reaches an engine's header by its path.
#include "../engines/EnableMask.h"
