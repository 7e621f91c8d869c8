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
// Update while the module has not reported a type or a limit the chain would send for the alarm
// channel: the group's own word for an Update that did not take, and nothing goes out.
constexpr const char* kAlarmUnknown = "Setting Alarm Fail!";
// A limit as the module writes it, sign and point included ("+080.00"): a shorter reply is none.
constexpr size_t kLimitChars = 7;
// The alarm reads' bodies after "C" and the channel, by SAlarmSteps::ERead.
const char* const kReadTails[] = {"AH", "RHU", "AL", "RLU"};

// The update chain: each link, the link that follows an acknowledgement (none: the chain is done),
// the text of a refusal and the link the chain goes on with after it (none: the poll restarts).
const CAnalogSlotDlg::SChainLink kChain[] = {
    {&SAlarmSteps::nEnableHigh, &SAlarmSteps::nSetHighType, "Setting High AlarmType Fail!", nullptr,
     kHighAlarm, false, true},
    {&SAlarmSteps::nSetHighType, &SAlarmSteps::nSetLowType, "Setting AlarmHType Fail!",
     &SAlarmSteps::nSetLowType, kHighAlarm, false, false},
    {&SAlarmSteps::nEnableLow, &SAlarmSteps::nSetLowType, "Setting Low AlarmType Fail!", nullptr,
     kLowAlarm, false, true},
    {&SAlarmSteps::nSetLowType, &SAlarmSteps::nSetHighLimit, "Setting AlarmLType Fail!",
     &SAlarmSteps::nSetHighLimit, kLowAlarm, false, false},
    // A refused high limit is reported with the module's own text, which names the low one.
    {&SAlarmSteps::nSetHighLimit, &SAlarmSteps::nSetLowLimit, "Setting AlarmLValue Fail!",
     &SAlarmSteps::nSetLowLimit, kHighAlarm, true, false},
    {&SAlarmSteps::nSetLowLimit, nullptr, "Setting Alarm Fail!", nullptr, kLowAlarm, true, false},
};

int TypeBox(size_t alarm)
{
    return alarm == kHighAlarm ? rack_alarm::IDC_HIGH_TYPE : rack_alarm::IDC_LOW_TYPE;
}

int LimitBox(size_t alarm)
{
    return alarm == kHighAlarm ? rack_alarm::IDC_HIGH_LIMIT : rack_alarm::IDC_LOW_LIMIT;
}

using ERead = SAlarmSteps::ERead;

bool IsTypeRead(ERead read)
{
    return read == ERead::HighType || read == ERead::LowType;
}

size_t AlarmOf(ERead read)
{
    return read == ERead::HighType || read == ERead::HighLimit ? kHighAlarm : kLowAlarm;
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
    // A link writes the type or limit its control shows: the module's for the alarm channel, where
    // the operator changed nothing; what it sets is the module's once heard. An enable sends a
    // fixed code.
    for (const SChainLink& link : kChain) {
        if (std::optional<ERead> read = ReadOfLink(link)) {
            int step = AlarmRead(*read);
            DeclareWrite(m_steps.*link.pStep, {step}, {step});
        }
    }
    DeclareWrite(m_steps.nWriteMask, {m_steps.nReadMask});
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
    m_bClicked = {};
    m_bTypeChosen = {};
    ShowMask();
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
    // The next tick reads the reply in flight by its rule, then sends the step.
    QueueCommand(step);
}

void CAnalogSlotDlg::ToggleChannel(int channel)
{
    auto ch = static_cast<size_t>(channel);
    ToggleFlag(m_bChannel[ch]);
    m_bClicked[ch] = true;
    BuildEnableMask();
}

void CAnalogSlotDlg::BuildEnableMask()
{
    // Only an idle dialog takes the step of a mask edit: the rule of a reply in flight chooses the
    // next step itself.
    if (LastCommand() == kNone) QueueCommand(m_steps.nAfterMaskEdit);
}

EReadAnswer CAnalogSlotDlg::ReadEnableMask()
{
    EReadAnswer answer = ReadAnswer(m_steps.nReadMask, ReplyData(MaskDigits()));
    ShowMask();
    return answer;
}

void CAnalogSlotDlg::ShowMask()
{
    std::optional<std::string> mask = Reported(m_steps.nReadMask);
    std::array<bool, 8> reported{};
    if (mask) SetFlagsFromHex(*mask, reported);
    for (size_t ch = 0; ch < m_bChannel.size(); ++ch)
        if (!m_bClicked[ch]) m_bChannel[ch] = reported[ch];
    UpdateData(FALSE);
    for (int ch = 0; ch < m_nChannelCount; ++ch)
        GetDlgItem(rack_analog::kChannelIds[ch].nEnable)->EnableWindow(mask.has_value());
    if (mask && !m_bChannel[0]) {
        for (int id : {rack_alarm::IDC_HIGH_LIMIT, rack_alarm::IDC_LOW_LIMIT,
                       rack_alarm::IDC_HIGH_TYPE, rack_alarm::IDC_LOW_TYPE})
            GetDlgItem(id)->EnableWindow(FALSE);
    }
}

std::string CAnalogSlotDlg::MaskWrite() const
{
    // The core sends it only while the module's mask is known.
    std::array<bool, 8> mask{};
    SetFlagsFromHex(Reported(m_steps.nReadMask).value_or(""), mask);
    for (size_t ch = 0; ch < mask.size(); ++ch)
        if (m_bClicked[ch]) mask[ch] = m_bChannel[ch];
    return "5" + FlagsToHex(mask);
}

std::optional<std::string> CAnalogSlotDlg::RequestNow(int nRead) const
{
    for (size_t link = 0; link < m_steps.nRead.size(); ++link) {
        if (nRead == m_steps.nRead[link])
            return SlotRequest('$', AlarmBody(kReadTails[static_cast<int>(m_steps.eRead[link])]));
    }
    return std::nullopt;
}

void CAnalogSlotDlg::ShowValue(int step, int channel, int maxChars)
{
    // A reading of any width after ">". The cycle asks again at its pace; meanwhile a reply that
    // is none shows what silence shows: no value of the module's that it may no longer hold.
    std::optional<std::string> reading = ReplyData(Shaped('>', IsSlotReading));
    ReadAnswer(step, reading);
    std::string text = reading.value_or("");
    if (maxChars >= 0) text = Left(text, maxChars);
    SetDlgItemText(rack_analog::kChannelIds[channel].nValue, ChannelOn(channel) ? text : "");
}

void CAnalogSlotDlg::SetUnit(int channel, const std::string& unit)
{
    SetDlgItemText(rack_analog::kChannelIds[channel].nUnit, unit);
}

void CAnalogSlotDlg::ShowLamps(int step, int channel)
{
    const rack_analog::SChannelIds& ids = rack_analog::kChannelIds[channel];
    // "!AA", then the high alarm's and the low alarm's state: "1" lights a lamp, any other
    // character greys it. Any other reply hides both.
    std::optional<std::string> status = DataHolding('!', "??");
    ReadAnswer(step, status);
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
    // What the group showed was the channel left's: it shows what the module has reported for the
    // chosen one, nothing until its reads answer.
    m_bTypeChosen = {};
    ShowAlarmReads();
}

void CAnalogSlotDlg::OnSelchangeHighAlarmType()
{
    m_bHighTypeChanged = true;
    m_bTypeChosen[kHighAlarm] = true;
    AskAlarmStep(m_steps.nWait);
}

void CAnalogSlotDlg::OnSelchangeLowAlarmType()
{
    m_bLowTypeChanged = true;
    m_bTypeChosen[kLowAlarm] = true;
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

bool CAnalogSlotDlg::ChainGrounded() const
{
    const SAlarmSteps& s = m_steps;
    std::vector<int> links = {TypeLink(true), s.nSetHighType, TypeLink(false), s.nSetLowType};
    if (m_strHighLimit) links.push_back(s.nSetHighLimit);
    if (m_strLowLimit) links.push_back(s.nSetLowLimit);
    return std::ranges::all_of(links, [this](int link) { return WriteGrounded(link); });
}

void CAnalogSlotDlg::OnAlarmUpdate()
{
    std::optional<std::string> high = LimitIn(rack_alarm::IDC_HIGH_LIMIT);
    std::optional<std::string> low = LimitIn(rack_alarm::IDC_LOW_LIMIT);
    // An edit blank because the module's limit is not known (its read unanswered, or for the
    // channel left) is no mistake of the operator's: the chain's own declaration says why.
    auto unknown = [this](int id, const std::optional<std::string>& limit, int link) {
        return !limit && GetDlgItem(id)->IsWindowEnabled() && !WriteGrounded(link);
    };
    if (unknown(rack_alarm::IDC_HIGH_LIMIT, high, m_steps.nSetHighLimit) ||
        unknown(rack_alarm::IDC_LOW_LIMIT, low, m_steps.nSetLowLimit)) {
        MessageBox(kAlarmUnknown, kCaption, MB_ICONEXCLAMATION);
        return;
    }
    // A limit the operator can change must be one the module takes, or nothing is sent. One he
    // cannot change (its edit disabled) that holds none is left out of the chain.
    if (Refused(rack_alarm::IDC_HIGH_LIMIT, high) || Refused(rack_alarm::IDC_LOW_LIMIT, low)) {
        MessageBox(kInvalidLimit, kCaption, MB_ICONEXCLAMATION);
        return;
    }
    m_strHighLimit = high;
    m_strLowLimit = low;
    // Each link carries a type or limit the module reported for the alarm channel (its
    // declaration): while one the chain would send is unknown, none goes out.
    if (!ChainGrounded()) {
        MessageBox(kAlarmUnknown, kCaption, MB_ICONEXCLAMATION);
        return;
    }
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
    for (size_t link = 0; link < 4; ++link) {
        if (step != s.nRead[link]) continue;
        m_nReadChannel = m_nAlarmChannel;
        return RequestNow(step);
    }
    std::string tail;
    if (step == s.nEnableHigh) {
        tail = "AHEE";
    } else if (step == s.nEnableLow) {
        tail = "ALEE";
    } else if (step == s.nSetHighType || step == s.nSetLowType) {
        bool high = step == s.nSetHighType;
        // No row chosen: the type the module reported for the channel, which the core holds while
        // the link may go out.
        int row = Combo(high ? rack_alarm::IDC_HIGH_TYPE : rack_alarm::IDC_LOW_TYPE)->GetCurSel();
        if (row < 0) {
            std::string letter =
                Reported(AlarmRead(high ? ERead::HighType : ERead::LowType)).value_or("");
            row = RowOfCode(kAlarmTypeReadLetters, letter);
        }
        std::string& code = high ? m_strHighAlarmCode : m_strLowAlarmCode;
        code = CodeOfRow(kAlarmTypeSetCodes, row);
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

void CAnalogSlotDlg::WriteDropped(int nCommand)
{
    const SAlarmSteps& s = m_steps;
    const char* text = nullptr;
    if (nCommand == s.nClearHigh) text = "Clear High Latch Error!";
    if (nCommand == s.nClearLow) text = "Clear Low Latch Error!";
    for (const SChainLink& link : kChain) {
        if (nCommand != s.*link.pStep) continue;
        LinkAnswered(link, EWriteAnswer::GivenUp);
        text = link.pszFailure;
    }
    if (text) TickMessageBox(text, kCaption, MB_ICONEXCLAMATION, ETickBox::BehindPolling);
}

bool CAnalogSlotDlg::AlarmChainPending() const
{
    return std::ranges::any_of(
        kChain, [this](const SChainLink& link) { return WritePending(m_steps.*link.pStep); });
}

int CAnalogSlotDlg::AlarmRead(ERead read) const
{
    return m_steps
        .nRead[static_cast<size_t>(std::ranges::find(m_steps.eRead, read) - m_steps.eRead.begin())];
}

std::optional<std::string> CAnalogSlotDlg::AlarmReported(ERead read) const
{
    if (IsTypeRead(read)) {
        // The type's letter after "!AA", whatever follows it: one of the three types.
        std::optional<std::string> data = DataHolding('!', "A");
        if (!data || RowOfCode(kAlarmTypeReadLetters, data->substr(0, 1)) < 0) return std::nullopt;
        return data->substr(0, 1);
    }
    // The limit as the module writes it, in its whole form at least.
    std::optional<std::string> limit = ReplyData(Shaped('!', [](const std::string& data) {
        return data.size() >= kLimitChars && data.size() <= kLimitChars + kReplyWiderBy &&
               IsAlarmLimit(data);
    }));
    return limit;
}

void CAnalogSlotDlg::ShowAlarmRead(ERead read)
{
    size_t alarm = AlarmOf(read);
    bool type = IsTypeRead(read);
    // While the operator's value waits to be written, or a type he chose waits for Update, its
    // control keeps it.
    if (AlarmWritePending(alarm, !type) || (type && m_bTypeChosen[alarm])) return;
    std::optional<std::string> value = Reported(AlarmRead(read));
    if (!type) {
        SetDlgItemText(LimitBox(alarm), value.value_or(""));
        return;
    }
    int row = value ? RowOfCode(kAlarmTypeReadLetters, *value) : -1;
    Combo(TypeBox(alarm))->SetCurSel(row);
    if (row == kAlarmDisableRow) GetDlgItem(LimitBox(alarm))->EnableWindow(FALSE);
}

void CAnalogSlotDlg::ShowAlarmReads()
{
    for (ERead read : m_steps.eRead) ShowAlarmRead(read);
}

std::optional<ERead> CAnalogSlotDlg::ReadOfLink(const SChainLink& link) const
{
    if (link.bEnable) return std::nullopt;
    bool high = link.nAlarm == kHighAlarm;
    if (link.bLimit) return high ? ERead::HighLimit : ERead::LowLimit;
    return high ? ERead::HighType : ERead::LowType;
}

void CAnalogSlotDlg::LinkAnswered(const SChainLink& link, EWriteAnswer answer)
{
    size_t alarm = link.nAlarm;
    std::optional<ERead> read = ReadOfLink(link);
    // The type the operator chose went out: from now on the list shows the module's.
    if (!link.bLimit) m_bTypeChosen[alarm] = false;
    if (answer == EWriteAnswer::Heard) {
        // What the module now holds, as it confirmed it; an enabled alarm gets its type next.
        if (!read) return;
        if (link.bLimit) {
            Report(AlarmRead(*read),
                   (alarm == kHighAlarm ? m_strHighLimit : m_strLowLimit).value_or(""));
        } else {
            const std::string& code = alarm == kHighAlarm ? m_strHighAlarmCode : m_strLowAlarmCode;
            Report(AlarmRead(*read),
                   CodeOfRow(kAlarmTypeReadLetters, RowOfCode(kAlarmTypeSetCodes, code)));
        }
        return;
    }
    // Refused, the control shows what the module holds. Given up, the module may hold what went
    // out: the control shows nothing until the alarm is read again.
    ERead shown = read ? *read : alarm == kHighAlarm ? ERead::HighType : ERead::LowType;
    ShowAlarmRead(shown);
    if (answer == EWriteAnswer::GivenUp && read) QueueCommand(AlarmRead(*read));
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
    LinkAnswered(link, answer);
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
        ShowLamps(step, ch);
        SetCommand(NextAfterStatus(ch));
        return true;
    }
    for (size_t link = 0; link < 4; ++link) {
        if (step != s.nRead[link]) continue;
        ERead read = s.eRead[link];
        // The value is the module's for the channel the read went out for; the group shows what
        // the module reports for the channel chosen now.
        if (IsTypeRead(read) && ChannelOn(m_nAlarmChannel))
            GetDlgItem(LimitBox(AlarmOf(read)))->EnableWindow(TRUE);
        std::optional<std::string> reported = AlarmReported(read);
        // A disabled alarm is enabled before a type the operator changes; a reply for the channel
        // left marks nothing.
        if (IsTypeRead(read) && reported == "D" && m_nReadChannel == m_nAlarmChannel)
            (AlarmOf(read) == kHighAlarm ? m_strHighAlarmMark : m_strLowAlarmMark) = "EE";
        EReadAnswer answer = ReadAnswer(step, reported);
        ShowAlarmRead(read);
        // Asked again until the module gives it, within the core's bound; then the next link.
        int next = link == 3 ? s.nAfterRead : s.nRead[link + 1];
        SetCommand(StepAfterRead(step, answer, next));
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
