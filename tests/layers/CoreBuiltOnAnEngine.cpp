// Built as a file of the dialogs' core that declares an engine's class itself instead of including
// its header, and calls it: it compiles, but it uses what only the engines define.
#include <string>

class CChannelDlg;
class CChannelCore {
public:
    explicit CChannelCore(CChannelDlg& dlg) : m_dlg(dlg) {}
    const std::string& Address() const;

private:
    CChannelDlg& m_dlg;
};

std::string AddressOfTheChannels(CChannelDlg& dlg)
{
    return CChannelCore(dlg).Address();
}
