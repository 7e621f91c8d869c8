// A module dialog whose channels may have parts: enable boxes bound to the module's enable mask
// (CEnableBoxes, EnableMaskDlg.h) and type lists whose rows stand for type codes (CTypeLists,
// PerChannelTypes.h). A dialog holds the parts its template has, and only those; a part keeps its
// writes and reads in the dialog's own queue and bookkeeping, through the dialog.
#pragma once

#include "ModuleDlg.h"

class CChannelDlg : public CModuleDlg {
protected:
    using CModuleDlg::CModuleDlg;

private:
    friend class CEnableBoxes;
    friend class CTypeLists;
};
