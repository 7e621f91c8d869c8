/*
 * Runs the analog input slot dialog for the 1300, 1384 and 1386 on CAnalogSlotDlg's shared alarm
 * steps. Opening picks the model, sets up its range list and spare rows, and sends the
 * configuration read at once. After the configuration and enable mask are read, ReadReply and
 * NextAfterStatus walk the poll from each channel's value to its lamp status and on to the next
 * channel. The configuration and mask writes each close the dialog once settled.
 */
#include "V1300.h"

#include "ModelName.h"
#include "ModuleDialogs.h"
#include "RackIds.h"
#include "Strings.h"

REGISTER_MODULE_DIALOG(CV1300)

namespace {

// This is the timer period in the units SetTimer takes, shorter than the digital dialog's 100.
constexpr UINT kPollPeriod = 50;
// The configuration after "!AA": the range code, the integration time and, where the model has
// one, the data format, each a hex digit, whatever follows them.
constexpr size_t kIntegrationAt = 2;
constexpr size_t kFormatAt = 3;
// These are the places the configuration reply must hold: four when the model has a format digit,
// three otherwise.
constexpr const char* kPlacesWithFormat = "HHHH";
constexpr const char* kPlacesWithoutFormat = "HHH";

// These are the step numbers the shared alarm code follows. A finished read, restart or clear
// returns to kValue0, and channel n's lamps are at kStatus0 + n.
const SAlarmSteps kAlarmSteps = {
    .nReadMask = CV1300::kReadMask,
    .nRead = {CV1300::kReadHighLimit, CV1300::kReadLowLimit, CV1300::kReadHighType,
              CV1300::kReadLowType},
    .eRead = {SAlarmSteps::ERead::HighLimit, SAlarmSteps::ERead::LowLimit,
              SAlarmSteps::ERead::HighType, SAlarmSteps::ERead::LowType},
    .nAfterRead = CV1300::kValue0,
    .nRestart = CV1300::kValue0,
    .nWait = CV1300::kWait,
    .nEnableHigh = CV1300::kEnableHigh,
    .nSetHighType = CV1300::kSetHighType,
    .nEnableLow = CV1300::kEnableLow,
    .nSetLowType = CV1300::kSetLowType,
    .nSetHighLimit = CV1300::kSetHighLimit,
    .nSetLowLimit = CV1300::kSetLowLimit,
    .nClearHigh = CV1300::kClearHigh,
    .nClearLow = CV1300::kClearLow,
    .nAfterClear = CV1300::kValue0,
    .nAfterMaskEdit = CV1300::kReadMask,
    .nWriteMask = CV1300::kWriteMask,
    .bCloseAfterAlarmOk = false,
    .nFirstStatus = CV1300::kStatus0,
    .nStatusStride = 1,
};

// The range list each model shows.
struct SModelRangeBox {
    const char* pszModel;
    int nList;
};
// SetUpModel takes the last entry that matches. A model with no match leaves m_nRangeList at 0.
const SModelRangeBox kModelRangeBoxes[] = {
    {"1300", rack_ai::IDC_RTD_RANGE},
    {"1386", rack_ai::IDC_THERMOCOUPLE_RANGE},
    {"1384", rack_ai::IDC_VOLTAGE_RANGE},
};

} // namespace

BEGIN_MESSAGE_MAP(CV1300, CAnalogSlotDlg)
ON_BN_CLICKED(rack_ai::IDC_UPDATE_SETTING, OnUpdateSetting)
ON_BN_CLICKED(rack_analog::IDC_UPDATE_ENABLE, OnUpdateEnable)
END_MESSAGE_MAP()

CV1300::CV1300(CWnd*) : CAnalogSlotDlg(IDD_RACK_AI, kAlarmSteps)
{
    // The poll cycle reads each channel's value and lamps again at its pace.
    DeclareCycleReads({kValue0, kValue0 + 1, kValue0 + 2, kValue0 + 3, kValue0 + 4, kValue0 + 5,
                       kValue0 + 6, kValue7, kStatus0, kStatus0 + 1, kStatus0 + 2, kStatus0 + 3,
                       kStatus0 + 4, kStatus0 + 5, kStatus0 + 6, kStatus0 + 7});
}

// kValue0 + 7 would be 8, which is kConfigure, so channel 7 has its own step. Channel 3 gives 4,
// and channel 7 gives 10.
int CV1300::ValueStep(int channel)
{
    return channel < 7 ? kValue0 + channel : kValue7;
}

// An id of 0, the range list when no entry matched, gives -1 like a list with no row chosen.
int CV1300::Row(int id) const
{
    return id ? GetDlgItemAs<CComboBox>(id)->GetCurSel() : -1;
}

BOOL CV1300::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nChannelsRead = 0;
    // The model is found before InitAnalogSlot, because its channel count sizes the rows. An
    // unknown model gets 8.
    m_pModel = AiSlotModel(SlotBlock()[kSlotAnalogModule]);
    InitAnalogSlot(m_pModel ? m_pModel->nChannels : 8);
    SetUpModel();
    // The configuration lists and Update button stay disabled unless the main unit sits at address
    // 00.
    if (m_strAddress == "00") EnableConfiguration();
    // The integration time shows no row until the module has told it.
    SetCommand(kReadConfiguration);
    // The opening "$..B" request below is sent outside the poll, so both steps are set to make its
    // reply read as kReadConfiguration.
    SetLastCommand(kReadConfiguration);
    SendAscii(SlotRequest('$', "B"), kOpenTimeout);
    SetTimer(m_nTimerId, kPollPeriod);
    return TRUE;
}

void CV1300::SetUpModel()
{
    if (!m_pModel) return;
    for (const SModelRangeBox& list : kModelRangeBoxes)
        if (ModelIs(m_pModel->pszModel, list.pszModel)) m_nRangeList = list.nList;
    GetDlgItem(m_nRangeList)->ShowWindow(SW_SHOW);
    // Rows from nChannels to 7 are spare. For the 1300 with 3 channels, those are rows 3 to 7,
    // greyed or hidden as the model's eSpareRows says.
    for (int ch = m_pModel->nChannels; ch < 8; ++ch) {
        if (m_pModel->eSpareRows == ESpareRows::Disabled)
            GreySpareRow(ch);
        else
            HideSpareRow(ch);
    }
    // A model with a fixed format still shows row 0 in the format list.
    if (m_pModel->bFixedFormatShown) GetDlgItemAs<CComboBox>(rack_ai::IDC_FORMAT)->SetCurSel(0);
}

// The row stays visible but disabled, and its alarm lamps are hidden.
void CV1300::GreySpareRow(int channel)
{
    const rack_analog::SChannelIds& ids = rack_analog::kChannelIds[channel];
    GetDlgItem(ids.nEnable)->EnableWindow(FALSE);
    GetDlgItem(ids.nValue)->EnableWindow(FALSE);
    // Channel 7's unit edit stays enabled, as the module's dialog always had it.
    if (channel < 7) GetDlgItem(ids.nUnit)->EnableWindow(FALSE);
    GetDlgItem(ids.nHighLamp)->ShowWindow(SW_HIDE);
    GetDlgItem(ids.nLowLamp)->ShowWindow(SW_HIDE);
}

void CV1300::HideSpareRow(int channel)
{
    const rack_analog::SChannelIds& ids = rack_analog::kChannelIds[channel];
    GetDlgItem(ids.nEnable)->EnableWindow(FALSE);
    for (int id : {ids.nEnable, ids.nValue, ids.nUnit, ids.nHighLamp, ids.nLowLamp, ids.nHighLabel,
                   ids.nLowLabel})
        GetDlgItem(id)->ShowWindow(SW_HIDE);
    // Channel 7's row has its own frame, which goes with it.
    if (channel == 7) GetDlgItem(rack_ai::IDC_CH7_FRAME)->ShowWindow(SW_HIDE);
}

void CV1300::EnableConfiguration()
{
    if (m_pModel) {
        GetDlgItem(m_nRangeList)->EnableWindow(TRUE);
        // Without a format digit the list is not enabled, but row 0 is set so a unit can still be
        // looked up.
        if (m_pModel->bFormat)
            GetDlgItem(rack_ai::IDC_FORMAT)->EnableWindow(TRUE);
        else
            GetDlgItemAs<CComboBox>(rack_ai::IDC_FORMAT)->SetCurSel(0);
    }
    // The integration list and Update button are enabled even with no model known.
    GetDlgItem(rack_ai::IDC_INTEGRATION)->EnableWindow(TRUE);
    GetDlgItem(rack_ai::IDC_UPDATE_SETTING)->EnableWindow(TRUE);
}

void CV1300::ReadConfiguration(const std::string& configuration)
{
    if (!m_pModel) return;
    // The range row comes from the whole reply data, while integration and format are single
    // digits at fixed places. A row of -1 leaves a list unchanged.
    int range = AiRangeRowOfReply(*m_pModel, ReplyData(Whole('!')).value_or(""));
    if (range >= 0) GetDlgItemAs<CComboBox>(m_nRangeList)->SetCurSel(range);
    if (m_pModel->bFormat) {
        int format = RowOfCode(kAiFormatDigits, configuration.substr(kFormatAt, 1));
        if (format >= 0) GetDlgItemAs<CComboBox>(rack_ai::IDC_FORMAT)->SetCurSel(format);
    }
    int integration = RowOfCode(kAiIntegrationDigits, configuration.substr(kIntegrationAt, 1));
    if (integration >= 0) GetDlgItemAs<CComboBox>(rack_ai::IDC_INTEGRATION)->SetCurSel(integration);
    // Every channel gets the unit of the chosen range and format rows. With no unit found, the
    // units stay as they were.
    if (auto unit = AiUnit(*m_pModel, Row(m_nRangeList), Row(rack_ai::IDC_FORMAT)))
        for (int ch = 0; ch < m_pModel->nChannels; ++ch) SetUnit(ch, *unit);
}

const char* CV1300::ConfigurationPlaces() const
{
    return m_pModel && m_pModel->bFormat ? kPlacesWithFormat : kPlacesWithoutFormat;
}

std::optional<std::string> CV1300::ConfigurationBody() const
{
    // With no model there is no body, so StepRequest sends nothing for kConfigure.
    if (!m_pModel) return std::nullopt;
    return AiConfigurationBody(*m_pModel, Row(m_nRangeList), Row(rack_ai::IDC_INTEGRATION),
                               Row(rack_ai::IDC_FORMAT));
}

bool CV1300::ReadReply(int step)
{
    if (auto alarm = ReadAlarmReply(step)) return *alarm;
    // Steps 1 to 7 are channels 0 to 6, and step 10 is channel 7. Step 4 reads channel 3, then
    // moves to kStatus0 + 3, which is 18.
    int valueChannel = step == kValue7 ? 7 : step - kValue0;
    if (step == kValue7 || (step >= kValue0 && step < kConfigure)) {
        ++m_nChannelsRead;
        ShowValue(step, valueChannel);
        SetCommand(kStatus0 + valueChannel);
        return true;
    }
    switch (step) {
    case kReadConfiguration: {
        // Asked again until the module gives it, within the core's bound; then the mask.
        std::optional<std::string> configuration = DataHolding('!', ConfigurationPlaces());
        // While the operator's configuration waits to be written, the lists keep it.
        if (configuration && !WritePending(kConfigure)) ReadConfiguration(*configuration);
        SetCommand(StepAfterRead(step, ReadAnswer(step, configuration.has_value()), kReadMask));
        return true;
    }
    case kReadMask:
        // Asked again until the module gives it, within the core's bound; then the alarm reads.
        SetCommand(StepAfterRead(step, ReadEnableMask(), kReadHighLimit));
        return true;
    case kConfigure:
        // The outcome is shown, then the dialog closes.
        ShowSettingOutcome(SettleClosingWrite(step));
        OnCancel();
        return false;
    case kWriteMask: {
        bool heard = SettleClosingWrite(step);
        TickMessageBox(heard ? "Setting WDT OK!" : "Setting WDT Error!", "Setting",
                       MB_ICONEXCLAMATION);
        OnCancel();
        return false;
    }
    // Status steps and any others end here.
    default:
        return true;
    }
}

// Reading goes on to the next channel until channel 7 or m_nChannelCount values are read. Then the
// count resets and the cycle restarts at channel 0. With m_nChannelCount 3, the status of channel
// 0 leads to step 2, and that of channel 2 leads back to kValue0.
int CV1300::NextAfterStatus(int channel)
{
    if (channel < 7 && m_nChannelsRead < m_nChannelCount) return ValueStep(channel + 1);
    m_nChannelsRead = 0;
    return kValue0;
}

std::string CV1300::StepRequest()
{
    if (auto alarm = AlarmRequest()) return *alarm;
    // A value request is "#AA" with "C" and the channel, so step 3 sends "C2" and kValue7 sends
    // "C7".
    if (Command() == kValue7 || (Command() >= kValue0 && Command() < kConfigure))
        return SlotRequest('#', Format("C%d", Command() == kValue7 ? 7 : Command() - kValue0));
    switch (Command()) {
    case kReadConfiguration:
        return SlotRequest('$', "B");
    case kReadMask:
        return SlotRequest('$', "6");
    case kConfigure:
        if (auto body = ConfigurationBody()) return SlotRequest('$', *body);
        return {};
    case kWriteMask:
        // MaskWrite gives the body carrying the enable mask the module reported.
        return SlotRequest('$', MaskWrite());
    default:
        return {};
    }
}

void CV1300::OnUpdateSetting()
{
    // A list without a chosen row has no code to write: nothing is sent.
    bool format = m_pModel && m_pModel->bFormat;
    // The range and integration lists are checked before the format list. The format list is
    // checked only where the model has one.
    if (!ListsChosen(*this, {{m_nRangeList, "Input Range"},
                             {rack_ai::IDC_INTEGRATION, "Integration Time"}}) ||
        (format && !ListsChosen(*this, {{rack_ai::IDC_FORMAT, "Data Format"}})))
        return;
    // The configuration write is queued, and its settled reply closes the dialog.
    AskWrite(kConfigure);
}

void CV1300::OnUpdateEnable()
{
    // The write carries the module's mask: while it is unknown nothing goes out, and the mask
    // write's own failure says so.
    if (!AskWrite(kWriteMask)) MessageBox("Setting WDT Error!", "Setting", MB_ICONEXCLAMATION);
}
