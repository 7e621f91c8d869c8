/*
 * Keeps the digital I/O lamps in step with the module and the operator. ReportedLamps takes the
 * model row's lamp states for the reported status and greys any part that is not reported. The
 * operator's switched outputs live in an asked mask and asked states, which override those lamps
 * until ShowLamps finds their write no longer pending; writes held by KeepAskedUntilRead stay
 * until the outputs are reported again. InitModel attaches the lamps and sets the counts that
 * HitOutputLamp checks.
 */
#include "DioDlg.h"

#include "AsciiCommand.h"
#include "DigitalIoIds.h"
#include "Resource.h"
#include "Strings.h"

namespace {

// HitOutputLamp compares the flags for equality, so a left click with Shift, Ctrl or another
// button held hits nothing.
inline constexpr UINT kLeftButtonOnly = MK_LBUTTON; // no other button, no Shift or Ctrl

// A channel the model lacks and one whose state is unknown are both grey.
HICON IconOf(EDioLamp lamp)
{
    return lamp == EDioLamp::On    ? IDI_LAMP_ON
           : lamp == EDioLamp::Off ? IDI_LAMP_OFF
                                   : IDI_LAMP_UNUSED;
}

} // namespace

BEGIN_MESSAGE_MAP(CDioDlg, CModuleDlg)
ON_DIO_CLEAR_BUTTON(0)
ON_DIO_CLEAR_BUTTON(1)
ON_DIO_CLEAR_BUTTON(2)
ON_DIO_CLEAR_BUTTON(3)
ON_DIO_CLEAR_BUTTON(4)
ON_DIO_CLEAR_BUTTON(5)
ON_DIO_CLEAR_BUTTON(6)
ON_DIO_CLEAR_BUTTON(7)
ON_DIO_CLEAR_BUTTON(8)
ON_DIO_CLEAR_BUTTON(9)
ON_DIO_CLEAR_BUTTON(10)
ON_DIO_CLEAR_BUTTON(11)
ON_DIO_CLEAR_BUTTON(12)
ON_DIO_CLEAR_BUTTON(13)
ON_DIO_CLEAR_BUTTON(14)
ON_DIO_CLEAR_BUTTON(15)
ON_BN_CLICKED(IDC_DIO_LATCH_LOW, OnLatchLow)
ON_BN_CLICKED(IDC_DIO_LATCH_HIGH, OnLatchHigh)
END_MESSAGE_MAP()

CDioDlg::CDioDlg(const SModuleDescriptor& descriptor, EDioDialog dialog)
    : CModuleDlg(descriptor), m_eDialog(dialog)
{
}

void CDioDlg::InitModel()
{
    SetDlgItemText(IDC_DIO_MODEL, m_strModuleName);
    // The latch level is bit 3 of the Check entry's first digit: "C" (12) gives high, "3" gives
    // low.
    bool high = (HexDigitOrZero(CharAt(Entry(kCheck), 0)) & 0x8) != 0;
    CheckDlgButton(IDC_DIO_LATCH_LOW, !high);
    CheckDlgButton(IDC_DIO_LATCH_HIGH, high);
    m_nLatchLevel = high ? kLatchHigh : kLatchLow;

    std::vector<int> doIds;
    std::vector<int> diIds;
    for (const SDioChannelControls& ids : DioChannelControls) {
        doIds.push_back(ids.nDoLamp);
        diIds.push_back(ids.nDiLamp);
    }
    m_doLamps.Attach(*this, doIds);
    m_diLamps.Attach(*this, diIds);
    // Without a Counts row, the counts keep their values, which are zero from construction, so no
    // output lamp takes clicks.
    if (const SDioModelRow* row = DioFindRow(m_strModuleName, EDioTest::Counts, m_eDialog)) {
        m_nDiCount = row->nDi;
        m_nDoCount = row->nDo;
    }
    EnableCounterClearButtons();
}

void CDioDlg::EnableCounterClearButtons()
{
    const SDioModelRow* row = DioFindRow(m_strModuleName, EDioTest::Lamps, m_eDialog);
    if (!row) return; // the template's state
    // With four Clear buttons in the row, channels 0 to 3 are enabled and 4 to 15 are disabled.
    for (int ch = 0; ch < 16; ++ch)
        GetDlgItem(DioChannelControls[static_cast<size_t>(ch)].nClear)
            ->EnableWindow(ch < row->nClearButtons);
}

SDioLampStates CDioDlg::ReportedLamps() const
{
    SReported reported = ReportedStatus();
    SDioLampStates states = DioLampStates(m_strModuleName, reported.nStatus, m_eDialog);
    auto unknownUnless = [](EDioLamp& lamp, bool known) {
        // Only known states are demoted to unknown. Absent and Unchanged pass through, so missing
        // channels stay grey and untouched lamps stay as they are.
        if (!known && (lamp == EDioLamp::On || lamp == EDioLamp::Off)) lamp = EDioLamp::Unknown;
    };
    for (size_t i = 0; i < 16; ++i) {
        unknownUnless(states.di[i], reported.bInputs);
        unknownUnless(states.dout[i], reported.bOutputs);
    }
    return states;
}

std::optional<bool> CDioDlg::OutputShown(int channel) const
{
    if ((m_nAskedMask >> channel) & 1) return ((m_nAskedStates >> channel) & 1) != 0;
    EDioLamp lamp = ReportedLamps().dout[static_cast<size_t>(channel)];
    if (lamp != EDioLamp::On && lamp != EDioLamp::Off) return std::nullopt;
    return lamp == EDioLamp::On;
}

void CDioDlg::AskOutput(int channel, bool on)
{
    auto bit = static_cast<WORD>(1u << channel);
    m_nAskedMask |= bit;
    m_nAskedStates = static_cast<WORD>(on ? m_nAskedStates | bit : m_nAskedStates & ~bit);
}

WORD CDioDlg::OutputsAsked() const
{
    // Reported 0101 with asked mask 0011 and asked states 0010 gives 0100 | 0010 = 0110.
    return static_cast<WORD>((ReportedOutputs() & ~m_nAskedMask) | (m_nAskedStates & m_nAskedMask));
}

void CDioDlg::ShowLamps()
{
    // An output whose write was settled, or dropped, shows the module's state again; one given up
    // once the module has reported its outputs since.
    if (ReportedStatus().bOutputs) m_nKeptMask = 0;
    for (int ch = 0; ch < 16; ++ch) {
        auto bit = static_cast<WORD>(1u << ch);
        if (!OutputPending(ch) && !(m_nKeptMask & bit)) m_nAskedMask &= static_cast<WORD>(~bit);
    }
    SDioLampStates states = ReportedLamps();
    for (int ch = 0; ch < 16; ++ch) {
        auto i = static_cast<size_t>(ch);
        if (states.di[i] != EDioLamp::Unchanged) m_diLamps.ShowIcon(ch, IconOf(states.di[i]));
        EDioLamp output = states.dout[i];
        if (output == EDioLamp::Unchanged) continue;
        // An asked state never lights a channel the model lacks.
        if (output != EDioLamp::Absent && (m_nAskedMask >> ch) & 1)
            output = (m_nAskedStates >> ch) & 1 ? EDioLamp::On : EDioLamp::Off;
        m_doLamps.ShowIcon(ch, IconOf(output));
    }
}

int CDioDlg::HitOutputLamp(UINT nFlags, CPoint point) const
{
    int lamp = m_doLamps.HitTest(point);
    return nFlags == kLeftButtonOnly && lamp < m_nDoCount ? lamp : -1;
}

std::string CDioDlg::CheckDigitWithLatch(const SSettingsChoice& choice) const
{
    int h = HexDigitOrZero(CharAt(choice.strCheckDigit, 0));
    // kLatchKept changes neither branch. With "3", the high level gives 11 and the low level gives
    // 3.
    if (m_nLatchLevel == kLatchLow) h &= ~0x8;
    if (m_nLatchLevel == kLatchHigh) h |= 0x8;
    return ValueToHexChar(h);
}

SettingTexts CDioDlg::DioRowTexts(const SSettingsChoice& choice) const
{
    SettingTexts texts = RowTextsOf(m_strModuleName, choice);
    texts[4] = Entry(kModule);
    return texts;
}

SettingTexts CDioDlg::DioParams(const SSettingsChoice& choice) const
{
    return {choice.strAddress, choice.strBaudCode, CheckDigitWithLatch(choice), "40", "0"};
}
