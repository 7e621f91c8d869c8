/*
 * Holds the table of functions the protocol code calls through. It starts at the linked libraries;
 * SetLink swaps in another table, or restores the libraries when given null.
 */
#include "LinkTable.h"

namespace {
const LinkTable g_realLink = {
    ::Open_ComAscii, ::Change_BaudAscii, ::Close_ComAscii, ::Send_Receive_Ascii, ::Open_ComRtu,
    ::Close_ComRtu,  ::Send_Receive_Rtu, ::GetRtuStrCRC,   ::Drop_Input_Ascii,   ::Drop_Input_Rtu,
};
const LinkTable* g_pLink = &g_realLink;
} // namespace

const LinkTable& RealLink()
{
    return g_realLink;
}
const LinkTable& Link()
{
    return *g_pLink;
}
void SetLink(const LinkTable* table)
{
    g_pLink = table ? table : &g_realLink;
}
