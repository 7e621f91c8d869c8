// The exports both library builds share.
#include "Portix_rtu.h"
#include "RtuCrc.h"
#include "RtuLink.h"

#include <cstring>

CRtuLink g_RtuLink;

RTU_API int GetRtuStrCRC(const BYTE* source, DWORD length, BYTE* dest)
{
    // A null source is accepted only when length is 0; then dest receives just the two CRC bytes.
    if (!dest || (length > 0 && !source)) return 0;
    RtuCrc crc = CalcRtuCrc(source, length);
    // memmove, so dest may overlap source, for example appending the CRC in place.
    if (length > 0) std::memmove(dest, source, length);
    dest[length] = crc.m_nLow;
    dest[length + 1] = crc.m_nHigh;
    return 1;
}

RTU_API DWORD Drop_Input_Rtu(BYTE)
{
    // The port argument is ignored; the single process-wide link is drained.
    return static_cast<DWORD>(g_RtuLink.DropInput());
}

RTU_API WORD Change_Baudrate(DWORD, DWORD)
{
    return 0;
}

RTU_API WORD Get_Portix_Version()
{
    return 1;
}
