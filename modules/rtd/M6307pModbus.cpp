/*
 * Builds the 6307 Modbus dialog entirely from the shared RTD range dialog, handing it its
 * template, parameter block and fixed settings.
 */
#include "M6307pModbus.h"

#include "ModuleDialogs.h"
#include "RtdIds.h"

REGISTER_MODULE_DIALOG(CM6307pModbus)

CM6307pModbus::CM6307pModbus(CWnd*)
    : CRtdRangeModbusDlg(
          {IDD_M6307P_MODBUS, &CMainFrame::m_strM6307ModbusParams, 6, 200, 20, "6307"})
{
}
