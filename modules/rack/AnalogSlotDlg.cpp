#include "AnalogSlotDlg.h"

#include "AsciiCommand.h"
#include "RackIds.h"
#include "RackSlots.h"
#include "Resource.h"
#include "SlotAi.h"
#include "Strings.h"

#include <algorithm>

namespace {

constexpr const char* kCaption = "Setting";
constexpr const char* kInvalidLimit = "Please Input Valid Value!";

// The update chain: each link, the link that follows an acknowledgement (none: the chain is done),
// the text of a refusal and the link the chain goes on with after it (none: the poll restarts).
const CAnalogSlotDlg::SChainLink kChain[] = {
    {&SAlarmSteps::nEnableHigh, &SAlarmSteps::nSetHighType, "Setting High AlarmType Fail!", nullptr,
     kHighAlarm, false},
    {&SAlarmSteps::nSetHighType, &SAlarmSteps::nSetLowType, "Setting AlarmHType Fail!",
     &SAlarmSteps::nSetLowType, kHighAlarm, false},
    {&SAlarmSteps::nEnableLow, &SAlarmSteps::nSetLowType, "Setting Low AlarmType Fail!", nullptr,
     kLowAlarm, false},
    {&SAlarmSteps::nSetLowType, &SAlarmSteps::nSetHighLimit, "Setting AlarmLType Fail!",
     &SAlarmSteps::nSetHighLimit, kLowAlarm, false},
    // A refused high limit is reported with the module's own text, which names the low one.
    {&SAlarmSteps::nSetHighLimit, &SAlarmSteps::nSetLowLimit, "Setting AlarmLValue Fail!",
     &SAlarmSteps::nSetLowLimit, kHighAlarm, true},
    {&SAlarmSteps::nSetLowLimit, nullptr, "Setting Alarm Fail!", nullptr, kLowAlarm, true},
};

int TypeBox(size_t alarm)
{
    return alarm == kHighAlarm ? rack_alarm::IDC_HIGH_TYPE : rack_alarm::IDC_LOW_TYPE;
}

int LimitBox(size_t alarm)
{
    return alarm == kHighAlarm ? rack_alarm::IDC_HIGH_LIMIT : rack_alarm::IDC_LOW_LIMIT;
}

} // namespace

BEGIN_MESSAGE_MAP(CAnalogSlotDlg, CRackDlg)
ON_CHANNEL_BOXES(rack_analog::kEnableBoxIds, OnChannelCheck)
ON_CBN_SELCHANGE(rack_alarm::IDC_CHANNEL, OnSelchangeAlarmChannel)
ON_CBN_SELCHANGE(rack_alarm::IDC_HIGH_TYPE, OnSelchangeHighAlarmType)
ON_CBN_SELCHANGE(rack_alarm::IDC_LOW_TYPE, OnSelchangeLowAlarmType)
ON_BN_CLICKED(rack_alarm::IDC_UPDATE, OnAlarmUpdate)
ON_BN_CLICKED(rack_alarm::IDC_CLEAR_HIGH, OnClearHighLatch)
ON_BN_CLICKED(rack_alarm::IDC_CLEAR_LOW, OnClearLowLatch)
ON_BN_CLICKED(rack_analog::IDC_CANCEL, OnCancel)
END_MESSAGE_MAP()

CAnalogSlotDlg::CAnalogSlotDlg(UINT nIDTemplate, const SAlarmSteps& steps)
    : CRackDlg(nIDTemplate, &CMainFrame::m_strSlotAiParams), m_steps(steps)
{
}

void CAnalogSlotDlg::DoDataExchange(CDataExchange* pDX)
{
    for (size_t ch = 0; ch < 8; ++ch)
        DDX_Check(pDX, rack_analog::kChannelIds[ch].nEnable, m_bChannel[ch]);
    DDX_Text(pDX, rack_analog::IDC_MODEL, m_strModule);
}

void CAnalogSlotDlg::InitAnalogSlot(int channels)
{
    m_bHighTypeChanged = m_bLowTypeChanged = false;
    InitRackContext();
    m_strModule = SlotBlock()[kSlotAnalogModule];
    UpdateData(FALSE);
    m_nChannelCount = channels;
    m_nAlarmChannel = 0;
    CComboBox* channel = Combo(rack_alarm::IDC_CHANNEL);
    for (int ch = 0; ch < channels; ++ch) channel->AddString(Format("CH %d", ch));
    channel->SetCurSel(0);
    EnableMaskControls(false);
}

void CAnalogSlotDlg::EnableMaskControls(bool enable)
{
    for (int ch = 0; ch < m_nChannelCount; ++ch)
        GetDlgItem(rack_analog::kChannelIds[ch].nEnable)->EnableWindow(enable);
    GetDlgItem(rack_analog::IDC_UPDATE_ENABLE)->EnableWindow(enable);
}

CComboBox* CAnalogSlotDlg::Combo(int id) const
{
    return GetDlgItemAs<CComboBox>(id);
}

bool CAnalogSlotDlg::ChannelOn(int channel) const
{
    return m_bChannel[static_cast<size_t>(channel)];
}

void CAnalogSlotDlg::AskAlarmStep(int step)
{
    // The alarm group's writes were asked for the channel and types the operator now changes: none
    // goes on, and the answer of one in flight settles nothing. An alarm read in flight answers
    // for the group as it was: it shows nothing.
    for (const SChainLink& link : kChain) DropWrite(m_steps.*link.pStep);
    DropWrite(m_steps.nClearHigh);
    DropWrite(m_steps.nClearLow);
    ++m_nAlarmEdits;
    // The next tick reads the reply in flight by its rule, then sends the step.
    QueueCommand(step);
}

void CAnalogSlotDlg::ToggleChannel(int channel)
{
    ToggleFlag(m_bChannel[static_cast<size_t>(channel)]);
    BuildEnableMask();
}

void CAnalogSlotDlg::BuildEnableMask()
{
    m_strEnableMask = FlagsToHex(m_bChannel);
    // Only an idle dialog takes the step of a mask edit: the rule of a reply in flight chooses the
    // next step itself.
    if (LastCommand() == kNone) QueueCommand(m_steps.nAfterMaskEdit);
}

bool CAnalogSlotDlg::ReadEnableMask()
{
    std::optional<std::string> mask = ReplyData(MaskDigits());
    // While the operator's mask waits to be written, the boxes keep it.
    if (mask && !WritePending(m_steps.nWriteMask)) ParseEnableMask((*mask)[0], (*mask)[1]);
    if (mask) EnableMaskControls(true);
    return mask.has_value();
}

void CAnalogSlotDlg::ParseEnableMask(char high, char low)
{
    // The unit's mask, written back in upper case whatever case it reported it in; the read only
    // sets flags.
    decltype(m_bChannel) reported{};
    SetFlagsFromHex({high, low}, reported);
    m_strEnableMask = FlagsToHex(reported);
    SetFlagsFromHex(m_strEnableMask, m_bChannel);
    UpdateData(FALSE);
    if (!m_bChannel[0]) {
        for (int id : {rack_alarm::IDC_HIGH_LIMIT, rack_alarm::IDC_LOW_LIMIT,
                       rack_alarm::IDC_HIGH_TYPE, rack_alarm::IDC_LOW_TYPE})
            GetDlgItem(id)->EnableWindow(FALSE);
    }
}

void CAnalogSlotDlg::ShowValue(int channel, int maxChars)
{
    std::optional<std::string> reading = ReplyData(Shaped('>', IsSlotReading));
    if (!reading) return;
    std::string text = maxChars < 0 ? *reading : Left(*reading, maxChars);
    SetDlgItemText(rack_analog::kChannelIds[channel].nValue, ChannelOn(channel) ? text : "");
}

void CAnalogSlotDlg::SetUnit(int channel, const std::string& unit)
{
    SetDlgItemText(rack_analog::kChannelIds[channel].nUnit, unit);
}

void CAnalogSlotDlg::ShowLamps(int channel)
{
    const rack_analog::SChannelIds& ids = rack_analog::kChannelIds[channel];
    // "!AA", then the high alarm's and the low alarm's state: "1" lights a lamp, any other
    // character greys it.
    std::optional<std::string> status = DataHolding('!', "??");
    bool shown = status && ChannelOn(channel);
    GetDlgItem(ids.nHighLamp)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    GetDlgItem(ids.nLowLamp)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    if (!shown) return;
    GetDlgItemAs<CStatic>(ids.nHighLamp)
        ->SetIcon((*status)[0] == '1' ? IDI_DOT_SET : IDI_DOT_CLEAR);
    GetDlgItemAs<CStatic>(ids.nLowLamp)->SetIcon((*status)[1] == '1' ? IDI_DOT_SET : IDI_DOT_CLEAR);
}

// ---- the operator's controls

void CAnalogSlotDlg::OnSelchangeAlarmChannel()
{
    int row = Combo(rack_alarm::IDC_CHANNEL)->GetCurSel();
    m_nAlarmChannel = std::clamp(row, 0, m_nChannelCount - 1);
    bool on = ChannelOn(m_nAlarmChannel);
    GetDlgItem(rack_alarm::IDC_HIGH_TYPE)->EnableWindow(on);
    GetDlgItem(rack_alarm::IDC_LOW_TYPE)->EnableWindow(on);
    GetDlgItem(rack_alarm::IDC_HIGH_LIMIT)
        ->EnableWindow(on && Combo(rack_alarm::IDC_HIGH_TYPE)->GetCurSel() != kAlarmDisableRow);
    GetDlgItem(rack_alarm::IDC_LOW_LIMIT)
        ->EnableWindow(on && Combo(rack_alarm::IDC_LOW_TYPE)->GetCurSel() != kAlarmDisableRow);
    AskAlarmStep(m_steps.nRead[0]);
}

void CAnalogSlotDlg::OnSelchangeHighAlarmType()
{
    m_bHighTypeChanged = true;
    AskAlarmStep(m_steps.nWait);
}

void CAnalogSlotDlg::OnSelchangeLowAlarmType()
{
    m_bLowTypeChanged = true;
    AskAlarmStep(m_steps.nWait);
}

std::optional<std::string> CAnalogSlotDlg::LimitIn(int id) const
{
    std::string text = GetDlgItemText(id);
    return IsAlarmLimit(text) ? std::optional(text) : std::nullopt;
}

bool CAnalogSlotDlg::Refused(int id, const std::optional<std::string>& limit) const
{
    return !limit && GetDlgItem(id)->IsWindowEnabled();
}

bool CAnalogSlotDlg::AlarmsKnown(bool highLimit, bool lowLimit) const
{
    using ERead = SAlarmSteps::ERead;
    for (size_t link = 0; link < m_steps.nRead.size(); ++link) {
        ERead read = m_steps.eRead[link];
        bool needed = read == ERead::HighType || read == ERead::LowType ||
                      (read == ERead::HighLimit && highLimit) ||
                      (read == ERead::LowLimit && lowLimit);
        if (needed && !Known(m_steps.nRead[link])) return false;
    }
    return true;
}

void CAnalogSlotDlg::OnAlarmUpdate()
{
    std::optional<std::string> high = LimitIn(rack_alarm::IDC_HIGH_LIMIT);
    std::optional<std::string> low = LimitIn(rack_alarm::IDC_LOW_LIMIT);
    // The chain would send types and limits the module never reported: nothing goes out.
    if (!AlarmsKnown(high.has_value(), low.has_value())) return;
    // A limit the operator can change must be one the module takes, or nothing is sent. One he
    // cannot change (its edit disabled) that holds none is left out of the chain.
    if (Refused(rack_alarm::IDC_HIGH_LIMIT, high) || Refused(rack_alarm::IDC_LOW_LIMIT, low)) {
        MessageBox(kInvalidLimit, kCaption, MB_ICONEXCLAMATION);
        return;
    }
    m_strHighLimit = high;
    m_strLowLimit = low;
    ++m_nAlarmEdits;
    AskWrite(TypeLink(true));
}

void CAnalogSlotDlg::OnClearHighLatch()
{
    AskWrite(m_steps.nClearHigh);
}

void CAnalogSlotDlg::OnClearLowLatch()
{
    AskWrite(m_steps.nClearLow);
}

// ---- requests

std::string CAnalogSlotDlg::AlarmBody(const std::string& tail) const
{
    return "C" + Format("%d", m_nAlarmChannel) + tail;
}

std::optional<std::string> CAnalogSlotDlg::AlarmRequest()
{
    const SAlarmSteps& s = m_steps;
    int step = Command();
    for (int ch = 0; ch < m_nChannelCount; ++ch)
        if (step == s.nFirstStatus + s.nStatusStride * ch)
            return SlotRequest('$', "C" + Format("%d", ch) + "S");
    static const char* const kReadTails[] = {"AH", "RHU", "AL", "RLU"};
    for (size_t link = 0; link < 4; ++link) {
        if (step != s.nRead[link]) continue;
        m_nAlarmEditsAtRead = m_nAlarmEdits;
        return SlotRequest('$', AlarmBody(kReadTails[static_cast<int>(s.eRead[link])]));
    }
    std::string tail;
    if (step == s.nEnableHigh) {
        tail = "AHEE";
    } else if (step == s.nEnableLow) {
        tail = "ALEE";
    } else if (step == s.nSetHighType || step == s.nSetLowType) {
        bool high = step == s.nSetHighType;
        // No row chosen: the code taken last time (none the first time).
        std::string& code = high ? m_strHighAlarmCode : m_strLowAlarmCode;
        int row = Combo(high ? rack_alarm::IDC_HIGH_TYPE : rack_alarm::IDC_LOW_TYPE)->GetCurSel();
        if (row >= 0) code = CodeOfRow(kAlarmTypeSetCodes, row);
        tail = (high ? "AH" : "AL") + code;
    } else if (step == s.nSetHighLimit || step == s.nSetLowLimit) {
        UpdateData(FALSE);
        tail = step == s.nSetHighLimit ? "AHU" + m_strHighLimit.value_or("")
                                       : "ALU" + m_strLowLimit.value_or("");
    } else if (step == s.nClearHigh) {
        tail = "CH";
    } else if (step == s.nClearLow) {
        tail = "CL";
    } else {
        return std::nullopt;
    }
    return SlotRequest('$', AlarmBody(tail));
}

// ---- replies

bool CAnalogSlotDlg::AlarmWritePending(size_t alarm, bool limit) const
{
    const SAlarmSteps& s = m_steps;
    if (limit) return WritePending(alarm == kHighAlarm ? s.nSetHighLimit : s.nSetLowLimit);
    return alarm == kHighAlarm ? WritePending(s.nSetHighType) || WritePending(s.nEnableHigh)
                               : WritePending(s.nSetLowType) || WritePending(s.nEnableLow);
}

bool CAnalogSlotDlg::ReadType(bool high, bool show)
{
    size_t alarm = high ? kHighAlarm : kLowAlarm;
    int limitId = LimitBox(alarm);
    // The type's letter after "!AA", whatever follows it.
    std::optional<std::string> type = DataHolding('!', "A");
    if (!show) return type.has_value();
    if (ChannelOn(m_nAlarmChannel)) GetDlgItem(limitId)->EnableWindow(TRUE);
    int row = type ? RowOfCode(kAlarmTypeReadLetters, type->substr(0, 1)) : -1;
    if (row < 0) return type.has_value();
    m_nModuleType[alarm] = row;
    // While the operator's type waits to be written, the list keeps it.
    if (!AlarmWritePending(alarm, false)) Combo(TypeBox(alarm))->SetCurSel(row);
    if (row == kAlarmDisableRow) {
        (high ? m_strHighAlarmMark : m_strLowAlarmMark) = "EE";
        GetDlgItem(limitId)->EnableWindow(FALSE);
    }
    return true;
}

bool CAnalogSlotDlg::ReadLimit(bool high, bool show)
{
    size_t alarm = high ? kHighAlarm : kLowAlarm;
    // The limit as the module writes it, whatever its width.
    std::optional<std::string> limit = ReplyData(Lead('!'));
    if (!limit || !IsAlarmLimit(*limit)) return false;
    if (!show) return true;
    m_strModuleLimit[alarm] = *limit;
    if (!AlarmWritePending(alarm, true)) SetDlgItemText(LimitBox(alarm), *limit);
    return true;
}

void CAnalogSlotDlg::LinkAnswered(const SChainLink& link, bool heard)
{
    size_t alarm = link.nAlarm;
    bool enable = link.pStep == &SAlarmSteps::nEnableHigh || link.pStep == &SAlarmSteps::nEnableLow;
    if (heard) {
        // What the module now holds, as it confirmed it.
        if (link.bLimit) {
            m_strModuleLimit[alarm] =
                (alarm == kHighAlarm ? m_strHighLimit : m_strLowLimit).value_or("");
        } else if (!enable) {
            const std::string& code = alarm == kHighAlarm ? m_strHighAlarmCode : m_strLowAlarmCode;
            m_nModuleType[alarm] = RowOfCode(kAlarmTypeSetCodes, code);
        }
        return;
    }
    // Refused or given up: the control shows what the module holds.
    if (link.bLimit && !m_strModuleLimit[alarm].empty())
        SetDlgItemText(LimitBox(alarm), m_strModuleLimit[alarm]);
    if (!link.bLimit && m_nModuleType[alarm] >= 0)
        Combo(TypeBox(alarm))->SetCurSel(m_nModuleType[alarm]);
}

int CAnalogSlotDlg::TypeLink(bool high) const
{
    // An alarm the module has reported disabled is enabled first, once the operator changed it.
    bool enable = high ? m_strHighAlarmMark == "EE" && m_bHighTypeChanged
                       : m_strLowAlarmMark == "EE" && m_bLowTypeChanged;
    if (high) return enable ? m_steps.nEnableHigh : m_steps.nSetHighType;
    return enable ? m_steps.nEnableLow : m_steps.nSetLowType;
}

int CAnalogSlotDlg::ChainStep(int SAlarmSteps::*link) const
{
    if (!link) return kNone;
    int step = m_steps.*link;
    if (step == m_steps.nSetHighLimit && !m_strHighLimit) step = m_steps.nSetLowLimit;
    if (step == m_steps.nSetLowLimit && !m_strLowLimit) return kNone;
    return step;
}

bool CAnalogSlotDlg::ReadChainReply(const SChainLink& link, EWriteAnswer answer)
{
    const SAlarmSteps& s = m_steps;
    SetCommand(s.nRestart);
    // Not heard, the link waits for the module to answer the poll, and goes out again; the chain
    // goes on from its answer.
    if (answer == EWriteAnswer::NotHeard) return true;
    bool ack = answer == EWriteAnswer::Heard;
    LinkAnswered(link, ack);
    int afterFailure = ChainStep(link.pAfterFailure);
    if (!ack && afterFailure != kNone) {
        // The chain goes on once the box is dismissed; no tick runs under it.
        TickMessageBox(link.pszFailure, kCaption, MB_ICONEXCLAMATION, ETickBox::HoldingTicks,
                       [this, afterFailure] { AskWrite(afterFailure); });
        return false;
    }
    bool lowTypeNext = link.pStep == &SAlarmSteps::nSetHighType;
    int next = lowTypeNext ? TypeLink(false) : ChainStep(link.pNext);
    if (!ack) {
        TickMessageBox(link.pszFailure, kCaption, MB_ICONEXCLAMATION, ETickBox::BehindPolling);
    } else if (next != kNone) {
        QueueWrite(next);
    } else if (s.bCloseAfterAlarmOk) {
        TickMessageBox("Setting Alarm OK!", kCaption, MB_ICONEXCLAMATION);
        OnCancel();
        return false;
    } else {
        TickMessageBox("Setting Alarm OK!", kCaption, MB_ICONEXCLAMATION, ETickBox::BehindPolling);
    }
    return true;
}

std::optional<bool> CAnalogSlotDlg::ReadAlarmReply(int step)
{
    const SAlarmSteps& s = m_steps;
    for (int ch = 0; ch < m_nChannelCount; ++ch) {
        if (step != s.nFirstStatus + s.nStatusStride * ch) continue;
        ShowLamps(ch);
        SetCommand(NextAfterStatus(ch));
        return true;
    }
    for (size_t link = 0; link < 4; ++link) {
        if (step != s.nRead[link]) continue;
        SAlarmSteps::ERead read = s.eRead[link];
        bool high = read == SAlarmSteps::ERead::HighType || read == SAlarmSteps::ERead::HighLimit;
        bool type = read == SAlarmSteps::ERead::HighType || read == SAlarmSteps::ERead::LowType;
        // A read asked before the operator's latest change of the group answers for what it was.
        bool current = m_nAlarmEditsAtRead == m_nAlarmEdits;
        bool fits = type ? ReadType(high, current) : ReadLimit(high, current);
        // Asked again until the module gives it, within the core's bound; then the next link.
        int next = link == 3 ? s.nAfterRead : s.nRead[link + 1];
        SetCommand(StepAfterRead(step, ReadAnswer(step, fits), next));
        return true;
    }
    bool clear = step == s.nClearHigh || step == s.nClearLow;
    const SChainLink* link =
        std::ranges::find_if(kChain, [&](const SChainLink& each) { return step == s.*each.pStep; });
    bool chain = link != std::end(kChain);
    if (!clear && !chain) return std::nullopt;
    // A write the operator's change of the group has dropped: its answer settles nothing.
    if (!WritePending(step)) {
        SetCommand(s.nRestart);
        return true;
    }
    EWriteAnswer answer = SettleWrite(step);
    if (chain) return ReadChainReply(*link, answer);
    // Not heard, the clear waits for the module to answer the poll, and goes out again.
    if (answer == EWriteAnswer::NotHeard) {
        SetCommand(s.nRestart);
        return true;
    }
    SetCommand(s.nAfterClear);
    bool ack = answer == EWriteAnswer::Heard;
    bool high = step == s.nClearHigh;
    const char* text = high ? (ack ? "Clear High Latch Succeeded!" : "Clear High Latch Error!")
                            : (ack ? "Clear Low Latch Succeeded!" : "Clear Low Latch Error!");
    TickMessageBox(text, kCaption, MB_ICONEXCLAMATION, ETickBox::BehindPolling);
    return true;
}
