#include "V1333RTUIO.h"

#include "RackModbusIds.h"
#include "RackState.h"
#include "Resource.h"
#include "Strings.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr UINT kPeriodMs = 100;

} // namespace

BEGIN_MESSAGE_MAP(CV1333RTUIO, CRackPage)
ON_BN_CLICKED(kRackIoLampIds[0], OnToggleDo<0>)
ON_BN_CLICKED(kRackIoLampIds[1], OnToggleDo<1>)
ON_BN_CLICKED(kRackIoLampIds[2], OnToggleDo<2>)
ON_BN_CLICKED(kRackIoLampIds[3], OnToggleDo<3>)
ON_BN_CLICKED(kRackIoLampIds[4], OnToggleDo<4>)
ON_BN_CLICKED(kRackIoLampIds[5], OnToggleDo<5>)
ON_BN_CLICKED(kRackIoLampIds[6], OnToggleDo<6>)
ON_BN_CLICKED(kRackIoLampIds[7], OnToggleDo<7>)
ON_BN_CLICKED(kRackIoLampIds[8], OnToggleDo<8>)
ON_BN_CLICKED(kRackIoLampIds[9], OnToggleDo<9>)
ON_BN_CLICKED(kRackIoLampIds[10], OnToggleDo<10>)
ON_BN_CLICKED(kRackIoLampIds[11], OnToggleDo<11>)
ON_BN_CLICKED(kRackIoLampIds[12], OnToggleDo<12>)
ON_BN_CLICKED(kRackIoLampIds[13], OnToggleDo<13>)
ON_BN_CLICKED(kRackIoLampIds[14], OnToggleDo<14>)
ON_BN_CLICKED(kRackIoLampIds[15], OnToggleDo<15>)
ON_BN_CLICKED(IDC_RACK_IO_VIEW, OnViewMode)
END_MESSAGE_MAP()

CV1333RTUIO::CV1333RTUIO(CWnd*) : CRackPage(IDD_V1333RTUIO)
{
    m_strLabel.fill("00000");
    // Each tick reads the shown slot's coils. A press turns over the coil the module reported,
    // which it changes.
    DeclareCycleReads({kCmdReadCoils0, kCmdReadCoils0 + 1, kCmdReadCoils0 + 2, kCmdReadCoils0 + 3,
                       kCmdReadCoils0 + 4, kCmdReadCoils0 + 5, kCmdReadCoils0 + 6,
                       kCmdReadCoils0 + 7});
    for (int coil = 0; coil < kCoils; ++coil) {
        int read = kCmdReadCoils0 + coil / kDigitalChannels;
        DeclareWrite(kCmdWriteCoil0 + coil, {read}, {read});
    }
}

void CV1333RTUIO::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_RACK_IO_VIEW, m_btnViewMode);
    for (size_t c = 0; c < kDigitalChannels; ++c) {
        DDX_Control(pDX, kRackIoLampIds[c], m_btnChannel[c]);
        DDX_Text(pDX, kRackIoLabelIds[c], m_strLabel[c]);
    }
}

BOOL CV1333RTUIO::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitPage(kPeriodMs, kCmdReadCoils0 + std::max(RackState().nCurrentSlot, 0));
    return TRUE;
}

bool CV1333RTUIO::Serves(const std::string& module) const
{
    return FindDigitalModel(module) != nullptr;
}

void CV1333RTUIO::PollStep()
{
    const CRackState& rack = RackState();
    bool wrote = IsCoilWrite(LastCommand());
    if (wrote) SettleCoilWrite(LastCommand());
    if (IsCoilRead(LastCommand())) {
        // The read goes on each tick whatever the answer; the core keeps the slot's coils while
        // the module still reports them, which the lamps show and a press needs.
        std::optional<std::string> data = RtuData();
        if (data) data = Left(*data, 4);
        ReadAnswer(LastCommand(), data);
        ShowCoils();
    }
    ShowLabels();

    SetCommand(kCmdReadCoils0 + rack.nCurrentSlot);
    ApplyWriteAfterRead(wrote);
    SetLastCommand(Command());
    if (IsCoilRead(Command())) {
        Exchange(CoilReadBody(Command() - kCmdReadCoils0));
        return;
    }
    // Built with the slot shown at the press, so a tab change before it goes out cannot send it
    // to another module.
    int coil = Command() - kCmdWriteCoil0;
    Exchange(CoilWriteBody(coil / kDigitalChannels, coil % kDigitalChannels,
                           m_bCoilAsked[static_cast<size_t>(coil)]));
}

void CV1333RTUIO::SettleCoilWrite(int nCommand)
{
    int coil = nCommand - kCmdWriteCoil0;
    int slot = coil / kDigitalChannels;
    int read = kCmdReadCoils0 + slot;
    // The coils as the module reported them before it heard the write, which makes them unknown.
    std::optional<std::string> coils = Reported(read);
    // The last exchange was this write: the tick that sent it set LastCommand to it.
    EWriteAnswer answer = SettleWrite(nCommand);
    if (answer == EWriteAnswer::Heard && coils) {
        // The module holds those coils with this one switched: a press of another coil meanwhile
        // still goes out.
        std::array<bool, kDigitalChannels> states = CoilStates(*coils);
        states[static_cast<size_t>(coil % kDigitalChannels)] =
            m_bCoilAsked[static_cast<size_t>(coil)];
        Report(read, CoilDigits(states));
    }
    if (!WriteFailed(answer) || WritePending(nCommand)) return;
    if (slot == RackState().nCurrentSlot) ShowCoils();
}

void CV1333RTUIO::WriteDropped(int nCommand)
{
    if (IsCoilWrite(nCommand) &&
        (nCommand - kCmdWriteCoil0) / kDigitalChannels == RackState().nCurrentSlot)
        ShowCoils();
}

void CV1333RTUIO::ShowCoils()
{
    int slot = RackState().nCurrentSlot;
    if (slot < 0 || slot >= kRackSlots) return;
    std::optional<std::string> coils = Reported(kCmdReadCoils0 + slot);
    std::array<bool, kDigitalChannels> states = coils ? CoilStates(*coils) : decltype(states){};
    for (int c = 0; c < kDigitalChannels; ++c) {
        // A lamp whose write is pending keeps the operator's state.
        if (WritePending(kCmdWriteCoil0 + slot * kDigitalChannels + c)) continue;
        ShowChannel(c, states[static_cast<size_t>(c)]);
    }
}

void CV1333RTUIO::ShowChannel(int channel, bool on)
{
    const SDigitalModel* model = FindDigitalModel(RackState().CurrentModule());
    auto c = static_cast<size_t>(channel);
    m_btnChannel[c].SetIcon(on ? IDI_DOT_SET : IDI_DOT_CLEAR);
    if (model && channel < model->nFlagChannels) m_bOutputOn[c] = on;
}

void CV1333RTUIO::ToggleDo(int channel)
{
    const CRackState& rack = RackState();
    const SDigitalModel* model = FindDigitalModel(rack.CurrentModule());
    // A module whose lamps switch nothing keeps its flags as its inputs set them.
    if (!model || !model->bWrites) return;
    auto c = static_cast<size_t>(channel);
    bool& on = m_bOutputOn[c];
    on = !on;
    // The lamp shows the operator's state while the write is pending.
    m_btnChannel[c].SetIcon(on ? IDI_DOT_SET : IDI_DOT_CLEAR);
    int coil = rack.nCurrentSlot * kDigitalChannels + channel;
    bool asked = std::exchange(m_bCoilAsked[static_cast<size_t>(coil)], on);
    // Until the module has reported the slot's coils there is nothing to turn over.
    if (QueueWrite(kCmdWriteCoil0 + coil)) return;
    m_bCoilAsked[static_cast<size_t>(coil)] = asked;
    on = !on;
    m_btnChannel[c].SetIcon(on ? IDI_DOT_SET : IDI_DOT_CLEAR);
}

void CV1333RTUIO::OnViewMode()
{
    m_bChannelView = !m_bChannelView;
}

void CV1333RTUIO::ShowLabels()
{
    auto start = static_cast<int>(StrToLong(RackState().CurrentStart(), 10));
    m_btnViewMode.SetWindowText(m_bChannelView ? "CH View" : "Addr View");
    for (int c = 0; c < kDigitalChannels; ++c)
        m_strLabel[static_cast<size_t>(c)] =
            m_bChannelView ? Format("CH%d", c) : Format("%05d", start + c);
    UpdateData(FALSE);
}
