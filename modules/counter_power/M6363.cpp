#include "M6363.h"

#include "AsciiCommand.h"
#include "Clock.h"
#include "CounterPowerIds.h"
#include "ModelName.h"
#include "ModuleDialogs.h"
#include "Strings.h"

#include <algorithm>
#include <cctype>

REGISTER_MODULE_DIALOG(CM6363)

namespace {

// Gate Mode rows by the type code, Freq.Gate rows by the Format digit (0x04: the 1.0 s gate).
const CodeTable kTypeCodes = {"50", "51"};
const CodeTable kGateTimeDigits = {"0", "4"};

const SModuleDescriptor kDescriptor = {
    .nTemplate = IDD_M6363,
    .pBlock = &CMainFrame::m_strCounterParams,
    .pChanged = &CMainFrame::m_bCounterChanged,
    .eLink = ELinkKind::Ascii,
    .boxes = {IDC_CNT_ADDRESS, IDC_CNT_BAUD, IDC_CNT_CHECKSUM, IDC_CNT_TYPE, IDC_CNT_GATE_TIME,
              IDC_CNT_PROTOCOL},
    .pRangeCodes = &kTypeCodes,
    .pFormatCodes = &kGateTimeDigits,
    .pszRangeField = "Gate Mode",
    .pszFormatField = "Freq.Gate",
    .bSetsDialogClosed = true,
};

inline constexpr WORD kTimeout = 100;
inline constexpr UINT kPeriod = 100;
inline constexpr DWORD kPause = 150;

bool AllHexDigits(const std::string& data)
{
    return std::all_of(data.begin(), data.end(), IsHexDigit);
}
// A count of 32 bits: eight hex digits, or up to ten decimal ones.
bool IsCount(const std::string& data)
{
    return data.size() >= 8 && data.size() <= 10 && AllHexDigits(data);
}
// A preset, maximum or alarm value: the eight characters from position 3.
bool IsValue(const std::string& data)
{
    return data.size() == 8 && AllHexDigits(data);
}
// A setting: its one digit.
bool IsSettingDigit(const std::string& data)
{
    return data.size() == 1 && data[0] >= '0' && data[0] <= '9';
}
// The signal modes: one of the four digits of the two channels' modes.
bool IsSignalModes(const std::string& data)
{
    return data.size() == 1 && data[0] >= '0' && data[0] <= '3';
}
// The @AADI state as far as it is read: the alarm digit at position 3 and the outputs' digit ("0"
// to "3") at 5, whatever follows them up to the inputs' two digits of the long form. A reply as
// long as a value's is another request's.
inline constexpr size_t kDiStateShortest = 3;
inline constexpr size_t kDiStateLongest = 5;
inline constexpr size_t kAlarmAt = 0;
inline constexpr size_t kOutputsAt = 2;
bool IsDiState(const std::string& data)
{
    return data.size() >= kDiStateShortest && data.size() <= kDiStateLongest &&
           HoldsAtPlaces(data, "9?9") && data[kOutputsAt] <= '3';
}

// The reads of the poll cycle, by their command from kReadCount0 on: the request, and the reply
// it awaits (its lead and the shape of its data; after "!" the address).
struct SPollRead {
    char lead;
    const char* body;
    char replyLead;
    bool (*pShape)(const std::string& data);
};
const SPollRead kPollReads[] = {
    {'#', "0", '>', IsCount},        {'#', "1", '>', IsCount},  {'$', "B", '!', IsSignalModes},
    {'$', "A", '!', IsSettingDigit}, {'@', "G0", '!', IsValue}, {'@', "DI", '!', IsDiState},
    {'$', "30", '!', IsValue},       {'$', "31", '!', IsValue}, {'~', "B", '!', IsSettingDigit},
    {'@', "G1", '!', IsValue},       {'@', "RP", '!', IsValue}, {'@', "RA", '!', IsValue},
};

const SPollRead& PollReadOf(int read)
{
    return kPollReads[static_cast<size_t>(read - CM6363::kReadCount0)];
}

// The cycle in the order it sends its reads: "@AADI" goes out twice, for the outputs after the
// preset of CH0 and for the alarm digit after the preset of CH1.
const int kCycle[] = {CM6363::kReadCount0,     CM6363::kReadCount1,  CM6363::kReadSignalModes,
                      CM6363::kReadGate,       CM6363::kReadPreset0, CM6363::kReadDiState,
                      CM6363::kReadMax0,       CM6363::kReadMax1,    CM6363::kReadAlarmMode,
                      CM6363::kReadPreset1,    CM6363::kReadDiState, CM6363::kReadAlarmValue0,
                      CM6363::kReadAlarmValue1};

// Reads that fill an edit with the eight characters from position 3: the edit in alarm mode A
// and in mode B (the same edit where the mode does not matter).
struct SValueRead {
    int nRead;
    int editModeA;
    int editModeB;
};
const SValueRead kValueReads[] = {
    {CM6363::kReadPreset0, IDC_CNT_PRESET0, IDC_CNT_PRESET0},
    {CM6363::kReadMax0, IDC_CNT_MAX0, IDC_CNT_MAX0},
    {CM6363::kReadMax1, IDC_CNT_MAX1, IDC_CNT_MAX1},
    {CM6363::kReadPreset1, IDC_CNT_PRESET1, IDC_CNT_PRESET1},
    {CM6363::kReadAlarmValue0, IDC_CNT_A_VALUE0, IDC_CNT_B_HIGH},
    {CM6363::kReadAlarmValue1, IDC_CNT_A_VALUE1, IDC_CNT_B_HIGHHIGH},
};

// The controls of the other alarm mode, disabled for good once the mode is read.
const int kModeBControls[] = {IDC_CNT_B_ALARM,        IDC_CNT_B_SET_ALARM, IDC_CNT_B_SET_HIGH,
                              IDC_CNT_B_SET_HIGHHIGH, IDC_CNT_B_HIGH,      IDC_CNT_B_HIGHHIGH};
const int kModeAControls[] = {IDC_CNT_A_ENABLE0,     IDC_CNT_A_ENABLE1,     IDC_CNT_A_VALUE0,
                              IDC_CNT_A_VALUE1,      IDC_CNT_A_SET_ENABLE0, IDC_CNT_A_SET_VALUE1,
                              IDC_CNT_A_SET_ENABLE1, IDC_CNT_A_SET_VALUE0};

// Signal modes of CH0 and CH1 by the module's digit: 0 TTL, 1 isolated.
const std::array<int, 2> kSignalModes[] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};
// The gate digit of each Gate Mode row ("None", "Low", "High"), and the row of each digit.
const char kGateDigits[] = {'2', '0', '1'};
const char* const kModeBCommands[] = {"DA", "EAM", "EAL"};

// The controls that show what each operation writes, and the read whose value it changes: they
// show the operator's value while it is pending, the module's again after a refusal, and what the
// read reports next once it is given up (the module may have taken it). The clears write nothing
// a control shows; the lamps are the outputs' own. Set Signal Mode and the outputs' write carry
// what the module reported besides the operator's choice: the other channel's mode, the output
// not clicked.
struct SOperationControls {
    int nOp;
    std::array<int, 2> ids; // 0: none
    int nRead = 0;          // 0: none
    bool bCarries = false;  // it carries what its read reported
};
const SOperationControls kOperationControls[] = {
    {CM6363::kOpEnableA0, {IDC_CNT_A_ENABLE0}, CM6363::kReadDiState},
    {CM6363::kOpEnableA1, {IDC_CNT_A_ENABLE1}, CM6363::kReadDiState},
    {CM6363::kOpValueA0, {IDC_CNT_A_VALUE0}, CM6363::kReadAlarmValue0},
    {CM6363::kOpValueA1, {IDC_CNT_A_VALUE1}, CM6363::kReadAlarmValue1},
    {CM6363::kOpAlarmB, {IDC_CNT_B_ALARM}, CM6363::kReadDiState},
    {CM6363::kOpHighB, {IDC_CNT_B_HIGH}, CM6363::kReadAlarmValue0},
    {CM6363::kOpHighHighB, {IDC_CNT_B_HIGHHIGH}, CM6363::kReadAlarmValue1},
    {CM6363::kOpSignalModes1, {IDC_CNT_MODE0, IDC_CNT_MODE1}, CM6363::kReadSignalModes, true},
    {CM6363::kOpSignalModes0, {IDC_CNT_MODE0, IDC_CNT_MODE1}, CM6363::kReadSignalModes, true},
    {CM6363::kOpAlarmMode, {IDC_CNT_ALARM_MODE}, CM6363::kReadAlarmMode},
    {CM6363::kOpGate, {IDC_CNT_GATE}, CM6363::kReadGate},
    {CM6363::kOpLampClick, {}, CM6363::kReadDiState, true},
    {CM6363::kOpPreset0, {IDC_CNT_PRESET0}, CM6363::kReadPreset0},
    {CM6363::kOpMax0, {IDC_CNT_MAX0}, CM6363::kReadMax0},
    {CM6363::kOpPreset1, {IDC_CNT_PRESET1}, CM6363::kReadPreset1},
    {CM6363::kOpMax1, {IDC_CNT_MAX1}, CM6363::kReadMax1},
};
// The operations that carry what the module reported, in the order of NoteDroppedWrites.
const std::array<int, 3> kCarryingOps = {CM6363::kOpLampClick, CM6363::kOpSignalModes0,
                                         CM6363::kOpSignalModes1};

const SOperationControls* ControlsOf(int op)
{
    for (const SOperationControls& c : kOperationControls)
        if (c.nOp == op) return &c;
    return nullptr;
}

bool Carries(int op)
{
    const SOperationControls* controls = ControlsOf(op);
    return controls && controls->bCarries;
}

// The text with the character at a place changed; nothing where the text has no such place.
std::optional<std::string> WithCharAt(std::optional<std::string> text, size_t at, char c)
{
    if (!text || text->size() <= at) return std::nullopt;
    (*text)[at] = c;
    return text;
}

char Digit(int value)
{
    return static_cast<char>('0' + value);
}

// Values travel as the module shows them: eight hex digits.
std::optional<std::string> ModuleValue(const std::string& typed)
{
    std::string text = Trim(typed);
    if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        }))
        return std::nullopt;
    return MakeUpper(text);
}
inline constexpr const char* kValueRefused = "Value must be 8 hex digits (00000000 to FFFFFFFF)!";

} // namespace

BEGIN_MESSAGE_MAP(CM6363, CModuleDlg)
ON_BN_CLICKED(IDC_CNT_SETTING, OnSetting)
ON_BN_CLICKED(IDC_CNT_A_SET_ENABLE0, OnOperation<CM6363::kOpEnableA0>)
ON_BN_CLICKED(IDC_CNT_A_SET_ENABLE1, OnOperation<CM6363::kOpEnableA1>)
ON_BN_CLICKED(IDC_CNT_A_SET_VALUE0, OnOperation<CM6363::kOpValueA0>)
ON_BN_CLICKED(IDC_CNT_A_SET_VALUE1, OnOperation<CM6363::kOpValueA1>)
ON_BN_CLICKED(IDC_CNT_B_SET_ALARM, OnOperation<CM6363::kOpAlarmB>)
ON_BN_CLICKED(IDC_CNT_B_SET_HIGH, OnOperation<CM6363::kOpHighB>)
ON_BN_CLICKED(IDC_CNT_B_SET_HIGHHIGH, OnOperation<CM6363::kOpHighHighB>)
ON_BN_CLICKED(IDC_CNT_SET_MODE1, OnOperation<CM6363::kOpSignalModes1>)
ON_BN_CLICKED(IDC_CNT_SET_MODE0, OnOperation<CM6363::kOpSignalModes0>)
ON_BN_CLICKED(IDC_CNT_SET_ALARM_MODE, OnOperation<CM6363::kOpAlarmMode>)
ON_BN_CLICKED(IDC_CNT_CLEAR0, OnOperation<CM6363::kOpClear0>)
ON_BN_CLICKED(IDC_CNT_CLEAR1, OnOperation<CM6363::kOpClear1>)
ON_BN_CLICKED(IDC_CNT_SET_GATE, OnOperation<CM6363::kOpGate>)
ON_BN_CLICKED(IDC_CNT_SET_PRESET0, OnOperation<CM6363::kOpPreset0>)
ON_BN_CLICKED(IDC_CNT_SET_MAX0, OnOperation<CM6363::kOpMax0>)
ON_BN_CLICKED(IDC_CNT_SET_PRESET1, OnOperation<CM6363::kOpPreset1>)
ON_BN_CLICKED(IDC_CNT_SET_MAX1, OnOperation<CM6363::kOpMax1>)
END_MESSAGE_MAP()

CM6363::CM6363(CWnd*) : CModuleDlg(kDescriptor)
{
    // The cycle asks every read again at its pace; what one reported holds until the module
    // refuses it or misses it three times in a row.
    DeclareCycleReads({kReadCount0, kReadCount1, kReadSignalModes, kReadGate, kReadPreset0,
                       kReadDiState, kReadMax0, kReadMax1, kReadAlarmMode, kReadPreset1,
                       kReadAlarmValue0, kReadAlarmValue1});
    // Each operation changes what its read reports; Set Signal Mode and the outputs' write carry
    // what it reported as well.
    for (const SOperationControls& c : kOperationControls) {
        if (c.bCarries)
            DeclareWrite(c.nOp, {c.nRead}, {c.nRead});
        else
            DeclareWrite(c.nOp, {}, {c.nRead});
    }
}

void CM6363::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_CNT_MODEL, m_strModelText);
}

BOOL CM6363::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_strModelText = Entry(kModule);
    InitFromBlock();
    SetRow(IDC_CNT_PROTOCOL, 0);
    FillSettingsBoxes();
    // A counter has no gate time.
    if (Entry(kScript) == "50") GetDlgItem(IDC_CNT_GATE_TIME)->EnableWindow(FALSE);
    m_lamps.Attach(*this, {IDC_CNT_LAMP0, IDC_CNT_LAMP1});
    for (const SOperationControls& controls : kOperationControls) {
        for (int id : controls.ids) {
            if (id) NoteShown(id);
        }
    }
    if (!OpenLine(BaudRateOfCode(Entry(kBrate)))) return TRUE;
    SendAscii(NextCycleRead(), kTimeout);
    SetTimer(m_nTimerId, kPeriod);
    return TRUE;
}

int CM6363::Row(int nCombo) const
{
    return GetDlgItemAs<CComboBox>(nCombo)->GetCurSel();
}

void CM6363::SetRow(int nCombo, int row)
{
    GetDlgItemAs<CComboBox>(nCombo)->SetCurSel(row);
}

void CM6363::ShowChannelValue(int channel, const std::string& text)
{
    SetDlgItemText(channel == 0 ? IDC_CNT_VALUE0 : IDC_CNT_VALUE1, text);
}

// ---- operations ----

void CM6363::QueueOperation(int op)
{
    if (!Carries(op)) {
        std::optional<SOperationOut> out = OperationRequest(op);
        if (!out) return;
        m_operations[op] = *out;
    } else if (op != kOpLampClick) {
        int channel = op == kOpSignalModes0 ? 0 : 1;
        int row = Row(channel == 0 ? IDC_CNT_MODE0 : IDC_CNT_MODE1);
        if (row < 0) return;
        m_askedModes[static_cast<size_t>(channel)] = row;
    }
    // What the module never reported is never written: the status says it went nowhere.
    if (!QueueWrite(op)) SetDlgItemText(IDC_CNT_STATUS, "Error!");
}

void CM6363::SettleOperation()
{
    int op = LastCommand();
    const SOperationControls* controls = ControlsOf(op);
    std::optional<std::string> before;
    if (controls && controls->nRead) before = Reported(controls->nRead);
    EWriteAnswer answer = SettleWrite(op);
    // "Ready." once heard, "Error!" once refused or given up; nothing while it may still go
    // through (it goes out again once the module has answered a poll).
    if (answer == EWriteAnswer::Heard) {
        SetDlgItemText(IDC_CNT_STATUS, "Ready.");
    } else {
        SetDlgItemText(IDC_CNT_STATUS, WriteFailed(answer) ? "Error!" : "");
    }
    if (answer == EWriteAnswer::Heard) TakeAsModuleValue(op, before);
    // A newer write of the same operation waits: its controls keep showing it.
    if (!WritePending(op)) {
        if (answer == EWriteAnswer::Refused) ShowModuleValues(op);
        if (answer == EWriteAnswer::GivenUp) AwaitModuleValues(op);
    }
    SetCommand(kCmdResync);
}

void CM6363::NoteDroppedWrites(const std::array<bool, 3>& pendingBefore)
{
    for (size_t k = 0; k < kCarryingOps.size(); ++k) {
        if (!pendingBefore[k] || WritePending(kCarryingOps[k])) continue;
        SetDlgItemText(IDC_CNT_STATUS, "Error!");
        AwaitModuleValues(kCarryingOps[k]);
    }
}

void CM6363::TakeAsModuleValue(int op, const std::optional<std::string>& before)
{
    const SOperationControls* controls = ControlsOf(op);
    if (!controls) return;
    if (controls->nRead) {
        if (std::optional<std::string> written = WrittenValue(op, before))
            Report(controls->nRead, *written);
    }
    if (WritePending(op)) return;
    if (op == kOpLampClick) {
        m_askedOutputs.Clear();
        ShowReportedLamps();
    }
    for (int id : controls->ids) {
        if (id) NoteShown(id);
    }
}

std::optional<std::string> CM6363::WrittenValue(int op,
                                                const std::optional<std::string>& before) const
{
    // Settled by the tick after it went out: the operation sent last is this one.
    const std::string& written = m_sentOperation.strWritten;
    if (written.empty()) return std::nullopt;
    switch (op) {
    case kOpLampClick:
        return WithCharAt(before, kOutputsAt, written[0]);
    case kOpAlarmB:
        return WithCharAt(before, kAlarmAt, written[0]);
    case kOpEnableA0:
    case kOpEnableA1: {
        // ModeA: a bit of the alarm digit per counter.
        int digit = before ? CharAt(*before, kAlarmAt) - '0' : -1;
        if (digit < 0 || digit > 3) return std::nullopt;
        int bit = op == kOpEnableA0 ? 1 : 2;
        return WithCharAt(before, kAlarmAt, Digit(written == "1" ? digit | bit : digit & ~bit));
    }
    default:
        return written;
    }
}

void CM6363::ShowModuleValues(int op)
{
    const SOperationControls* controls = ControlsOf(op);
    if (!controls || !controls->nRead) return;
    if (op == kOpLampClick) m_askedOutputs.Clear();
    // Its controls show the dialog's again, whatever the operator asked.
    for (int id : controls->ids) {
        if (id) NoteShown(id);
    }
    m_filledReads.erase(controls->nRead);
    ShowRead(controls->nRead);
}

void CM6363::AwaitModuleValues(int op)
{
    const SOperationControls* controls = ControlsOf(op);
    if (!controls) return;
    // The lamps keep what they show until the next report of the outputs.
    if (op == kOpLampClick) m_askedOutputs.Clear();
    // The next report of its read fills them.
    if (controls->nRead) m_filledReads.erase(controls->nRead);
    for (int id : controls->ids) {
        if (id) NoteShown(id);
    }
}

bool CM6363::ControlWritePending(int id) const
{
    return std::ranges::any_of(kOperationControls, [&](const SOperationControls& c) {
        return std::ranges::find(c.ids, id) != c.ids.end() && WritePending(c.nOp);
    });
}

void CM6363::ShowModuleValue(int id, const std::string& value)
{
    // A reply must not undo what the operator asked for while the write is pending, nor what the
    // operator typed or chose before the module first reported it.
    if (!ControlWritePending(id) && !OperatorChanged(id)) SetControlValue(id, value);
}

void CM6363::NoteShown(int id)
{
    m_shownValues[id] = ControlValue(id);
}

bool CM6363::OperatorChanged(int id) const
{
    auto shown = m_shownValues.find(id);
    return shown != m_shownValues.end() && ControlValue(id) != shown->second;
}

void CM6363::ShowModuleRow(int nCombo, int row)
{
    ShowModuleValue(nCombo, Format("%d", row));
}

std::string CM6363::ControlValue(int id) const
{
    if (auto* combo = GetDlgItemAs<CComboBox>(id)) return Format("%d", combo->GetCurSel());
    return GetDlgItemText(id);
}

void CM6363::SetControlValue(int id, const std::string& value)
{
    if (auto* combo = GetDlgItemAs<CComboBox>(id))
        combo->SetCurSel(static_cast<int>(StrToLong(value, 10)));
    else
        SetDlgItemText(id, value);
    NoteShown(id);
}

std::optional<CM6363::SOperationOut> CM6363::ValueRequest(char lead, const std::string& body,
                                                          int nEdit)
{
    std::optional<std::string> value = ModuleValue(GetDlgItemText(nEdit));
    if (!value) {
        MessageBox(kValueRefused, "", MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    return SOperationOut{Request(lead, body + *value), *value};
}

std::optional<CM6363::SOperationOut> CM6363::SignalModesRequest(int op) const
{
    std::optional<std::string> reported = Reported(kReadSignalModes);
    if (!reported) return std::nullopt;
    std::array<int, 2> modes = kSignalModes[CharAt(*reported, 0) - '0'];
    size_t channel = op == kOpSignalModes0 ? 0 : 1;
    modes[channel] = m_askedModes[channel];
    auto digit = std::ranges::find(kSignalModes, modes) - std::begin(kSignalModes);
    std::string written(1, Digit(static_cast<int>(digit)));
    return SOperationOut{Request('$', "B" + written), written};
}

std::optional<CM6363::SOperationOut> CM6363::OperationRequest(int op)
{
    auto ofRow = [this](int nCombo, auto request) -> std::optional<SOperationOut> {
        int row = Row(nCombo);
        if (row < 0) return std::nullopt;
        return request(row);
    };
    auto enable = [&](int nCombo, const char* channel) {
        return ofRow(nCombo, [&](int row) {
            return SOperationOut{Request('@', std::string(row == 1 ? "EA" : "DA") + channel),
                                 std::string(1, Digit(row))};
        });
    };
    switch (op) {
    case kOpEnableA0:
        return enable(IDC_CNT_A_ENABLE0, "0");
    case kOpEnableA1:
        return enable(IDC_CNT_A_ENABLE1, "1");
    case kOpValueA0:
        return ValueRequest('@', "PA", IDC_CNT_A_VALUE0);
    case kOpValueA1:
        return ValueRequest('@', "SA", IDC_CNT_A_VALUE1);
    case kOpAlarmB:
        return ofRow(IDC_CNT_B_ALARM, [&](int row) {
            return SOperationOut{Request('@', kModeBCommands[row]), std::string(1, Digit(row))};
        });
    case kOpHighB:
        return ValueRequest('@', "PA", IDC_CNT_B_HIGH);
    case kOpHighHighB:
        return ValueRequest('@', "SA", IDC_CNT_B_HIGHHIGH);
    case kOpSignalModes1:
    case kOpSignalModes0:
        return SignalModesRequest(op);
    case kOpAlarmMode:
        return ofRow(IDC_CNT_ALARM_MODE, [&](int row) {
            return SOperationOut{Request('~', Format("A%d", row)), std::string(1, Digit(row))};
        });
    case kOpClear0:
        return SOperationOut{Request('$', "60"), ""};
    case kOpClear1:
        return SOperationOut{Request('$', "61"), ""};
    case kOpGate:
        return ofRow(IDC_CNT_GATE, [&](int row) {
            std::string digit(1, kGateDigits[row]);
            return SOperationOut{Request('$', "A" + digit), digit};
        });
    case kOpLampClick: {
        // The outputs as the module reports them, with those the operator switched.
        std::optional<std::array<bool, 2>> reported = ReportedOutputs();
        if (!reported) return std::nullopt;
        m_bDoState = m_askedOutputs.Over(*reported);
        std::string written(1, Digit(m_bDoState[0] + 2 * m_bDoState[1]));
        return SOperationOut{Request('@', "DO0" + written), written};
    }
    case kOpPreset0:
        return ValueRequest('@', "P0", IDC_CNT_PRESET0);
    case kOpMax0:
        return ValueRequest('$', "30", IDC_CNT_MAX0);
    case kOpPreset1:
        return ValueRequest('@', "P1", IDC_CNT_PRESET1);
    case kOpMax1:
        return ValueRequest('$', "31", IDC_CNT_MAX1);
    default:
        return std::nullopt;
    }
}

void CM6363::OnLButtonDown(UINT nFlags, CPoint point)
{
    int lamp = m_lamps.HitTest(point);
    if (lamp >= 0) {
        auto k = static_cast<size_t>(lamp);
        if (!WritePending(kOpLampClick)) m_askedOutputs.Clear();
        // Shift or Ctrl held: the outputs are sent again as they stand.
        if (nFlags == MK_LBUTTON) m_askedOutputs.Switch(k, m_bDoState[k]);
        QueueOperation(kOpLampClick);
        if (!WritePending(kOpLampClick)) m_askedOutputs.Clear();
        // The lamps show what the write asks for while it is pending.
        ShowReportedLamps();
    }
    CModuleDlg::OnLButtonDown(nFlags, point);
}

// ---- configuration ----

void CM6363::OnSetting()
{
    UpdateData(TRUE);
    std::optional<SSettingsChoice> choice = ReadSettings({}, EModbusRow::SwitchesByDollar);
    if (!choice) return;
    // The switch to Modbus RTU goes to the address the module answers to now.
    SConfiguration configuration = SettingOf(*choice, choice->bModbus);
    if (choice->bModbus) {
        // The switch leaves the module at its address, and the row with it; the row takes the
        // other settings as the dialog shows them.
        configuration.rowTexts = RowTextsOf(m_strModuleName, *choice);
        configuration.params = ParamsOf(*choice);
        configuration.rowTexts[kAddressText] = std::nullopt;
        configuration.params[kAddress] = std::nullopt;
    }
    QueueConfiguration(kCmdConfigure, std::move(configuration));
}

void CM6363::FinishConfiguration()
{
    ESettingOutcome outcome = ConfigurationOutcome();
    SettleConfiguration(outcome != ESettingOutcome::Refused);
    ShowSettingOutcome(outcome, "Setting MODBUS/RTU OK!");
    OnCancel();
}

// ---- the poll ----

void CM6363::PollStep()
{
    if (LastCommand() == kLastConfigure) {
        FinishConfiguration();
        return;
    }
    // An operation is settled by the module's own answer, and the cycle starts again; a read of
    // the cycle is asked again until its reply fits, three times in a row at most, silence or
    // not: the cycle then goes on to its next read, and asks it again in its turn. The resync goes
    // out before anything queued; a read asked again waits behind the operator's request.
    EReadAnswer answer = EReadAnswer::Fits;
    if (IsOperation(LastCommand())) {
        SettleOperation();
    } else if (IsRead(LastCommand())) {
        answer = ReadPollReply(LastCommand());
    }
    if (Command() != kCmdResync) {
        std::array<bool, 3> pending{};
        for (size_t k = 0; k < kCarryingOps.size(); ++k) pending[k] = WritePending(kCarryingOps[k]);
        ApplyQueuedCommand();
        NoteDroppedWrites(pending);
    }
    SendAscii(NextRequest(answer == EReadAnswer::AskAgain), kTimeout);
    Sleep(kPause);
}

std::string CM6363::NextRequest(bool askAgain)
{
    int command = Command();
    switch (command) {
    case kCmdConfigure:
        SetLastCommand(kLastConfigure);
        return ConfigurationGoesOut();
    case kCmdResync:
        // The cycle starts again with #AA0, so every step reads what it asked for.
        SetCommand(kCmdPoll);
        m_nCycleRead = 0;
        return NextCycleRead();
    case kCmdPoll:
        return askAgain ? ReadRequest(LastCommand()) : NextCycleRead();
    default:
        SetLastCommand(command);
        // What the module reported goes out as it reports it now.
        if (Carries(command)) {
            std::optional<SOperationOut> out = OperationRequest(command);
            m_operations[command] = out.value_or(SOperationOut{});
            if (command == kOpLampClick) ShowReportedLamps();
        }
        m_sentOperation = m_operations[command];
        return m_sentOperation.strRequest;
    }
}

std::string CM6363::ReadRequest(int read)
{
    SetLastCommand(read);
    if (!ModelHasAny(m_strModelText, {"6363", "4363"})) return "";
    const SPollRead& r = PollReadOf(read);
    return Request(r.lead, r.body);
}

std::string CM6363::NextCycleRead()
{
    int read = kCycle[m_nCycleRead];
    m_nCycleRead = (m_nCycleRead + 1) % std::size(kCycle);
    return ReadRequest(read);
}

EReadAnswer CM6363::ReadPollReply(int read)
{
    const SPollRead& r = PollReadOf(read);
    EReadAnswer answer = ReadAnswer(read, ReplyData(Shaped(r.replyLead, r.pShape)));
    ShowRead(read);
    // Tries left: the cycle asks it again at once.
    if (answer == EReadAnswer::GoOn && ReadAskedAgain(read)) return EReadAnswer::AskAgain;
    return answer;
}

void CM6363::ShowRead(int read)
{
    std::optional<std::string> data = Reported(read);
    // The counts and the lamps show what the module reports now; the settings only until the
    // module has once reported them, so that what the operator types is never overwritten.
    if (read == kReadCount0 || read == kReadCount1) {
        ShowChannelValue(read - kReadCount0, data.value_or(""));
        return;
    }
    if (read == kReadDiState) ShowReportedLamps();
    if (!data) {
        ShowUnread(read);
        return;
    }
    if (!m_filledReads.contains(read) && FillSetting(read, *data)) m_filledReads.insert(read);
}

bool CM6363::FillSetting(int read, const std::string& data)
{
    switch (read) {
    case kReadSignalModes:
        ReadSignalModes(data);
        return true;
    case kReadGate:
        ReadGate(data);
        return true;
    case kReadAlarmMode:
        ReadAlarmMode(data);
        return m_nAlarmLayout.has_value();
    case kReadDiState:
        if (!m_nAlarmLayout) return false;
        ReadAlarmEnables(data);
        return true;
    default:
        break;
    }
    std::vector<int> edits = ControlsOfRead(read);
    // Which edit a limit goes to follows the alarm mode: none before it is known.
    if (edits.empty()) return false;
    ShowModuleValue(edits.front(), Mid(data, 0, 8));
    return true;
}

std::vector<int> CM6363::ControlsOfRead(int read) const
{
    switch (read) {
    case kReadSignalModes:
        return {IDC_CNT_MODE0, IDC_CNT_MODE1};
    case kReadGate:
        return {IDC_CNT_GATE};
    case kReadAlarmMode:
        return {IDC_CNT_ALARM_MODE};
    case kReadDiState:
        if (!m_nAlarmLayout) return {};
        if (*m_nAlarmLayout == 0) return {IDC_CNT_A_ENABLE0, IDC_CNT_A_ENABLE1};
        return {IDC_CNT_B_ALARM};
    default:
        break;
    }
    for (const SValueRead& v : kValueReads) {
        if (v.nRead != read) continue;
        if (v.editModeA == v.editModeB) return {v.editModeA};
        if (!m_nAlarmLayout) return {};
        return {*m_nAlarmLayout == 0 ? v.editModeA : v.editModeB};
    }
    return {};
}

void CM6363::ShowUnread(int read)
{
    m_filledReads.erase(read);
    for (int id : ControlsOfRead(read)) {
        if (ControlWritePending(id) || OperatorChanged(id)) continue;
        if (GetDlgItemAs<CComboBox>(id))
            SetControlValue(id, "-1");
        else
            SetControlValue(id, "");
    }
}

void CM6363::ReadSignalModes(const std::string& data)
{
    int digit = CharAt(data, 0) - '0';
    if (digit < 0 || digit > 3) return;
    ShowModuleRow(IDC_CNT_MODE0, kSignalModes[digit][0]);
    ShowModuleRow(IDC_CNT_MODE1, kSignalModes[digit][1]);
}

void CM6363::ReadGate(const std::string& data)
{
    const char* found = std::find(std::begin(kGateDigits), std::end(kGateDigits), CharAt(data, 0));
    if (found != std::end(kGateDigits))
        ShowModuleRow(IDC_CNT_GATE, static_cast<int>(found - std::begin(kGateDigits)));
}

void CM6363::ReadAlarmMode(const std::string& data)
{
    char mode = CharAt(data, 0);
    if (mode != '0' && mode != '1') return;
    ShowModuleRow(IDC_CNT_ALARM_MODE, mode - '0');
    if (m_nAlarmLayout) return;
    m_nAlarmLayout = mode - '0';
    if (*m_nAlarmLayout == 0) {
        for (int id : kModeBControls) GetDlgItem(id)->EnableWindow(FALSE);
    } else {
        for (int id : kModeAControls) GetDlgItem(id)->EnableWindow(FALSE);
    }
}

void CM6363::ReadAlarmEnables(const std::string& data)
{
    int digit = CharAt(data, kAlarmAt) - '0';
    if (m_nAlarmLayout == 0 && digit >= 0 && digit <= 3) {
        ShowModuleRow(IDC_CNT_A_ENABLE0, digit & 1);
        ShowModuleRow(IDC_CNT_A_ENABLE1, (digit >> 1) & 1);
    } else if (m_nAlarmLayout == 1 && digit >= 0 && digit <= 2) {
        ShowModuleRow(IDC_CNT_B_ALARM, digit);
    }
}

std::optional<std::array<bool, 2>> CM6363::ReportedOutputs() const
{
    std::optional<std::string> state = Reported(kReadDiState);
    if (!state) return std::nullopt;
    int digit = CharAt(*state, kOutputsAt) - '0';
    return std::array<bool, 2>{(digit & 1) != 0, (digit & 2) != 0};
}

void CM6363::ShowReportedLamps()
{
    // Outputs not reported show as the template starts them: white.
    std::array<bool, 2> reported = ReportedOutputs().value_or(std::array<bool, 2>{});
    m_bDoState = WritePending(kOpLampClick) ? m_askedOutputs.Over(reported) : reported;
    for (size_t k = 0; k < m_bDoState.size(); ++k) m_lamps.Show(static_cast<int>(k), m_bDoState[k]);
}
