#include "V1384HM.h"

#include "RackModbusIds.h"
#include "RackState.h"
#include "Resource.h"
#include "SlotAo.h"
#include "Strings.h"

#include <algorithm>
#include <optional>

namespace {

constexpr UINT kPeriodMs = 200;
constexpr int kTypeDigitsPerSlot = 32; // eight registers of type codes per slot
constexpr int kTypeDigits = 16;        // of which the first four carry codes

} // namespace

BEGIN_MESSAGE_MAP(CV1384HM, CRackPage)
ON_BN_CLICKED(IDC_RACK_AI_VIEW, OnViewMode)
ON_BN_CLICKED(IDC_RACK_AI_HEX, OnValueMode)
ON_BN_CLICKED(kRackAoSendIds[0], OnSendAo<0>)
ON_BN_CLICKED(kRackAoSendIds[1], OnSendAo<1>)
ON_BN_CLICKED(kRackAoSendIds[2], OnSendAo<2>)
ON_BN_CLICKED(kRackAoSendIds[3], OnSendAo<3>)
END_MESSAGE_MAP()

CV1384HM::CV1384HM(CWnd*) : CRackPage(IDD_V1384HM)
{
    m_strLabel.fill("00000");
    // An output's count is the value scaled by the type the module reported for its channel.
    for (int output = 0; output < kOutputs; ++output)
        DeclareWrite(kCmdWriteOutput0 + output, {kCmdReadTypes});
}

void CV1384HM::DoDataExchange(CDataExchange* pDX)
{
    for (size_t r = 0; r < kAnalogRows; ++r) {
        DDX_Text(pDX, kRackAiLabelIds[r], m_strLabel[r]);
        DDX_Text(pDX, kRackAiRangeIds[r], m_types.strRange[r]);
        DDX_Text(pDX, kRackAiValueIds[r], m_strValue[r]);
    }
}

BOOL CV1384HM::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bShowHex = false;
    for (int id : kRackAoEntryIds) SetDlgItemText(id, "0");
    InitPage(kPeriodMs, kCmdReadTypes);
    return TRUE;
}

bool CV1384HM::Serves(const std::string& module) const
{
    return IsAnalogPageModule(module);
}

std::optional<std::string> CV1384HM::RequestNow(int nRead) const
{
    int slot = RackState().nCurrentSlot;
    if (nRead == kCmdReadValues) return m_strAddress + ValuesReadBody(slot);
    if (nRead == kCmdReadAlarms) return m_strAddress + AlarmsReadBody(slot);
    return std::nullopt;
}

void CV1384HM::PollStep()
{
    const CRackState& rack = RackState();
    int slot = rack.nCurrentSlot;
    ShowRows(rack.CurrentModule());

    bool wrote = IsOutputWrite(LastCommand());
    if (wrote) {
        SettleOutputWrite(LastCommand());
        SetCommand(kCmdReadTypes);
    } else if (IsRead(LastCommand())) {
        // The module's reply to the read moves the cycle on; after silence, or a reply that does
        // not answer it, the same read goes out again within the core's bound, and then the cycle
        // goes on without it. A refused read shows nothing.
        EReadAnswer answer = ReadAnswer(LastCommand(), RtuData());
        if (answer != EReadAnswer::AskAgain) ReadReply(slot);
    }
    ApplyWriteAfterRead(wrote);
    SetLastCommand(Command());
    if (!IsOutputWrite(Command())) {
        Exchange(ReadBody(slot));
        return;
    }
    // Built with the slot shown at the press, so a tab change before it goes out cannot send it
    // to another module.
    int output = Command() - kCmdWriteOutput0;
    Exchange(OutputWriteBody(output / kAnalogRows, output % kAnalogRows,
                             m_strAoAsked[static_cast<size_t>(output)]));
}

void CV1384HM::SettleOutputWrite(int nCommand)
{
    // The last exchange was this write: the tick that sent it set LastCommand to it.
    if (!WriteFailed(SettleWrite(nCommand)) || WritePending(nCommand)) return;
    ShowModuleOutput(nCommand);
}

void CV1384HM::WriteDropped(int nCommand)
{
    if (IsOutputWrite(nCommand)) ShowModuleOutput(nCommand);
}

void CV1384HM::ShowModuleOutput(int nCommand)
{
    int output = nCommand - kCmdWriteOutput0;
    int channel = output % kAnalogRows;
    if (output / kAnalogRows != RackState().nCurrentSlot || channel >= kAnalogOutputs) return;
    // The entry shows the module's output again, as its values read reports it for the slot.
    std::optional<std::string> values = Reported(kCmdReadValues);
    std::string shown;
    if (values) {
        shown = ChannelValueTexts(RackState().CurrentModule(), Left(*values, 32), m_types,
                                  false)[static_cast<size_t>(channel)];
    }
    SetDlgItemText(kRackAoEntryIds[static_cast<size_t>(channel)], shown);
}

void CV1384HM::ReadReply(int slot)
{
    switch (LastCommand()) {
    case kCmdReadTypes:
        if (std::optional<std::string> types = Reported(kCmdReadTypes))
            ParseInputTypes(Mid(*types, kTypeDigitsPerSlot * slot, kTypeDigits));
        SetCommand(kCmdReadValues);
        break;
    case kCmdReadValues:
        // Given up or refused, or read for another slot, the values are not the shown slot's: the
        // rows show none, as before the first reply.
        if (std::optional<std::string> values = Reported(kCmdReadValues)) {
            ParseChannelValues(Left(*values, 32));
        } else {
            m_strValue.fill("");
            UpdateData(FALSE);
        }
        SetCommand(kCmdReadAlarms);
        break;
    case kCmdReadAlarms:
        // Unknown, the lamps are grey as the page opened.
        ParseStatusReply(Left(Reported(kCmdReadAlarms).value_or("00000000"), 8));
        SetCommand(kCmdReadTypes);
        break;
    }
}

std::string CV1384HM::ReadBody(int slot) const
{
    switch (Command()) {
    case kCmdReadValues:
        return ValuesReadBody(slot);
    case kCmdReadAlarms:
        return AlarmsReadBody(slot);
    default:
        return TypesReadBody();
    }
}

void CV1384HM::ShowRows(const std::string& module)
{
    auto start = static_cast<int>(StrToLong(RackState().CurrentStart(), 10));
    m_strLabel = AnalogRowLabels(module, start, m_bChannelView);
    SetDlgItemText(IDC_RACK_AI_VIEW, m_bChannelView ? "CH" : "Addr");
    if (!m_bChannelView) {
        int rows = AnalogRowCount(module);
        for (int r = 0; r < kAnalogRows; ++r) {
            size_t i = static_cast<size_t>(r);
            GetDlgItem(kRackAiRangeIds[i])->EnableWindow(r < rows);
            GetDlgItem(kRackAiValueIds[i])->EnableWindow(r < rows);
        }
        bool outputs = HasAnalogOutputs(module);
        for (size_t c = 0; c < kAnalogOutputs; ++c) {
            GetDlgItem(kRackAoEntryIds[c])->EnableWindow(outputs);
            GetDlgItem(kRackAoSendIds[c])->EnableWindow(outputs);
        }
    }
    UpdateData(FALSE);
}

void CV1384HM::ParseInputTypes(const std::string& digits)
{
    ::ParseInputTypes(RackState().CurrentModule(), digits, m_types);
    for (size_t r = 0; r < kAnalogRows; ++r) SetDlgItemText(kRackAiUnitIds[r], m_types.strUnit[r]);
    for (size_t c = 0; c < kAnalogOutputs; ++c)
        SetDlgItemText(kRackAoUnitIds[c], m_types.strOutputUnit[c]);
    UpdateData(FALSE);
}

void CV1384HM::ParseChannelValues(const std::string& digits)
{
    SetDlgItemText(IDC_RACK_AI_HEX, m_bShowHex ? "Eng" : "Hex");
    const std::string& module = RackState().CurrentModule();
    m_strValue = ChannelValueTexts(module, digits, m_types, m_bShowHex);
    UpdateData(FALSE);
}

void CV1384HM::ParseStatusReply(const std::string& digits)
{
    SAlarmLamps lamps = ::ParseStatusReply(digits);
    for (size_t r = 0; r < kAnalogRows; ++r) {
        GetDlgItemAs<CStatic>(kRackAiHighLampIds[r])
            ->SetIcon(lamps.bHigh[r] ? IDI_DOT_SET : IDI_DOT_CLEAR);
        GetDlgItemAs<CStatic>(kRackAiLowLampIds[r])
            ->SetIcon(lamps.bLow[r] ? IDI_DOT_SET : IDI_DOT_CLEAR);
    }
}

void CV1384HM::OnViewMode()
{
    m_bChannelView = !m_bChannelView;
}

void CV1384HM::OnValueMode()
{
    m_bShowHex = !m_bShowHex;
}

void CV1384HM::SendAo(int channel)
{
    const CRackState& rack = RackState();
    // The enabled states stand still in channel view: a slot without outputs takes no write.
    if (!HasAnalogOutputs(rack.CurrentModule())) return;
    size_t c = static_cast<size_t>(channel);
    // The count is scaled by the type the module reported for the channel: none before it has.
    std::optional<std::string> types = Reported(kCmdReadTypes);
    if (!types) return;
    SAnalogTypes reported;
    ::ParseInputTypes(rack.CurrentModule(),
                      Mid(*types, kTypeDigitsPerSlot * rack.nCurrentSlot, kTypeDigits), reported);
    int type = reported.nType[c];
    auto range = OutputRange(type);
    if (!range) return;
    float value = LeadingNumber(GetDlgItemText(kRackAoEntryIds[c]));
    if (value < range->fLow || value > range->fHigh) {
        MessageBox(kInvalidOutputValue, "Setting", MB_ICONEXCLAMATION);
        return;
    }
    int output = rack.nCurrentSlot * kAnalogRows + channel;
    m_strAoAsked[static_cast<size_t>(output)] = Format("%04X", EngineeringToCount(value, type));
    // The write goes out next; the reply in flight is read as it comes.
    QueueWrite(kCmdWriteOutput0 + output);
}
