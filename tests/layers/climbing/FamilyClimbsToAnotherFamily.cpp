// A family that reaches another family's header by its path.
#include "../rtd/RtdIds.h"
