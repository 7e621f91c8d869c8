// A file that names a header by its path from the root.
#include "/usr/include/stdio.h"
