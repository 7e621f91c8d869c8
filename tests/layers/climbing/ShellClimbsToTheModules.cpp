// A shell file that reaches a dialog's header through the modules folder.
#include "../modules/core/ModuleDlg.h"
