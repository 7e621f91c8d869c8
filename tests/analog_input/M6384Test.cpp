// The eight-channel analog-input dialog over ASCII against a simulated module.
#include "analog_input/M6384.h"
#include "ModuleFixture.h"
#include "analog_input/AnalogInputIds.h"

#include "AsciiCommand.h"
#include "Resource.h"
#include "SimAnalogInput.h"
#include "SpoiltLine.h"
#include "Strings.h"

#include <QPushButton>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <utility>

namespace {

class M6384 : public CModuleFixture {
protected:
    // Opens the dialog on a block: address, baud code, check, range, format, model.
    void Open(ModuleParamBlock block) { Open(m_dlg, std::move(block)); }
    void Open(CM6384& dlg, ModuleParamBlock block)
    {
        m_frame.m_strAnalogInputParams = std::move(block);
        dlg.Create(IDD_M6384);
    }
    std::string Value(int ch) { return m_dlg.GetDlgItemText(kAiValueIds[ch]); }
    bool Enabled(int id) { return m_dlg.GetDlgItem(id)->IsWindowEnabled(); }
    CComboBox* Combo(int id) { return m_dlg.GetDlgItemAs<CComboBox>(id); }
    // The requests of the next nine ticks: the eight writes of "FOIIOW CHO" and the poll.
    void ExpectFollowWrites(const char* typeCode)
    {
        TakeRequests();
        Tick(m_dlg, 9);
        std::vector<std::string> requests = TakeRequests();
        ASSERT_EQ(requests.size(), 9u);
        for (int ch = 0; ch < 8; ++ch)
            EXPECT_EQ(requests[static_cast<size_t>(ch)], Format("$017C%dR%s", ch, typeCode));
        EXPECT_EQ(requests[8], "#01");
    }

    CM6384 m_dlg;
};

} // namespace

TEST_F(M6384, OpensReadsTheMaskThenPollsAndReadsOneChannelType)
{
    CSimModule& module = m_bus.Add("6384", 0x12, 9600);
    static_cast<CSimAnalogInput8&>(module).SetEnableMask(0x81);
    module.SetInput(0, 1.5);
    module.SetInput(7, -2.25);
    Open({"12", "06", "0", "08", "0", "4384"});

    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_ADDRESS), "18"); // decimal in the box
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_MODEL), "4384");
    EXPECT_EQ(Combo(IDC_AI_BAUD)->GetCurSel(), 3);
    EXPECT_EQ(Combo(IDC_AI_RANGE)->GetCurSel(), 0);
    EXPECT_EQ(Combo(IDC_AI_CHECKSUM)->GetCurSel(), 1);
    EXPECT_FALSE(Enabled(IDC_AI_HIGH_LIMIT));
    EXPECT_FALSE(Enabled(IDC_AI_CH_READ));
    EXPECT_TRUE(m_dlg.IsTimerActive(kPollTimer));

    Tick(m_dlg, 6);
    EXPECT_EQ(TakeRequests(),
              (std::vector<std::string>{"$126", "$122", "#12", "$128C-1", "#12", "#12", "#12"}));
    EXPECT_EQ(Value(0), "+01.500");
    EXPECT_EQ(Value(7), "-02.250");
    EXPECT_EQ(Value(3), ""); // disabled in the module
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(kAiCheckIds[0]), 1u);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(kAiCheckIds[1]), 0u);
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_STATUS), "Ready!"); // the $AA2 reply
}

TEST_F(M6384, EachModelGroupGetsItsOwnControls)
{
    struct Case {
        const char* model;
        bool range;    // Input Range list
        bool mode;     // conversion Mode list
        bool types;    // CH READ and the other channel-type controls
        bool alarms;   // the limits and alarm controls
        bool channel1; // the CH1 enable box
    } cases[] = {
        {"4384", true, false, false, false, true},   {"4384C", false, false, false, false, true},
        {"6384CF", false, true, false, false, true}, {"4384A", false, false, true, false, true},
        {"4385", true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CM6384 dlg;
        Open(dlg, {"01", "06", "0", "08", "0", c.model});
        auto enabled = [&](int id) { return dlg.GetDlgItem(id)->IsWindowEnabled(); };
        EXPECT_EQ(enabled(IDC_AI_RANGE), c.range);
        EXPECT_EQ(enabled(IDC_AI_MODE), c.mode);
        EXPECT_EQ(enabled(IDC_AI_CH_READ), c.types);
        EXPECT_EQ(enabled(IDC_AI_HIGH_LIMIT), c.alarms);
        EXPECT_EQ(enabled(kAiCheckIds[1]), c.channel1);
        dlg.OnCancel();
    }
}

TEST_F(M6384, ReadingsAreSplitAtTheirSignsOrIntoEqualHexGroups)
{
    struct Case {
        BYTE format;
        double ch1;
        const char* want;
    } cases[] = {{0x00, 2.5, "+02.500"}, {0x01, 2.5, "+025.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        CSimBus bus;
        CSimModule& module = bus.Add("6384", 1, 9600);
        module.SetFormat(c.format);
        static_cast<CSimAnalogInput8&>(module).SetEnableMask(0xFF);
        module.SetInput(1, c.ch1);
        m_link.Attach(1, bus);
        CM6384 dlg;
        Open(dlg, {"01", "06", "0", "08", Format("%d", c.format), "4384"});
        Tick(dlg, 3);
        EXPECT_EQ(dlg.GetDlgItemText(kAiValueIds[1]), c.want);
        dlg.OnCancel();
    }
}

TEST_F(M6384, HexReadingsTakeEightEqualGroups)
{
    CSimModule& module = m_bus.Add("6384", 1, 9600);
    module.SetFormat(0x02);
    static_cast<CSimAnalogInput8&>(module).SetEnableMask(0xFF);
    Open({"01", "06", "0", "08", "2", "4384"});
    Tick(m_dlg, 3);
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(Value(ch).size(), 4u) << ch;
}

namespace {

// An eight-channel module whose readings reply carries one value too many.
class CNineReadings : public CSimAnalogInput8 {
public:
    CNineReadings() : CSimAnalogInput8("6384") {}

protected:
    std::optional<std::string> OnAscii(char lead, std::string_view body, DWORD now) override
    {
        std::optional<std::string> reply = CSimAnalogInput8::OnAscii(lead, body, now);
        if (reply && lead == '#' && body.empty()) *reply += "+09.999";
        return reply;
    }
};

} // namespace

// Eight channels, eight readings: a reply with a ninth is of another shape, a missed exchange.
TEST_F(M6384, AReplyWithANinthValueShowsAsSilence)
{
    auto module = std::make_unique<CNineReadings>();
    module->SetAddress(1);
    module->SetBaud(9600);
    module->SetEnableMask(0xFF);
    module->SetInput(7, -2.25);
    m_bus.Add(std::move(module));
    Open({"01", "06", "0", "08", "0", "4384"});
    Tick(m_dlg, 3);
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(Value(ch), "ERROR!!") << ch;
}

TEST_F(M6384, TickingChannelsWritesTheEnableMask)
{
    CSimModule& module = m_bus.Add("6384", 1, 9600);
    static_cast<CSimAnalogInput8&>(module).SetEnableMask(0x00);
    Open({"01", "06", "0", "08", "0", "4384"});
    Tick(m_dlg, 2);
    TakeRequests();
    ASSERT_TRUE(ui::Click(m_dlg, kAiCheckIds[0]));
    ASSERT_TRUE(ui::Click(m_dlg, kAiCheckIds[7]));
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$01581", "#01"}));
    EXPECT_EQ(static_cast<CSimAnalogInput8&>(module).EnableMask(), 0x81);
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_STATUS), "Ready!");
}

TEST_F(M6384, NoReplyShowsErrorInEnabledChannelsOnly)
{
    CSimModule& module = m_bus.Add("6384", 1, 9600);
    static_cast<CSimAnalogInput8&>(module).SetEnableMask(0x01);
    Open({"01", "06", "0", "08", "0", "4384"});
    Tick(m_dlg, 3);
    module.Faults().nSilentAfter = 0;
    // A tick is its exchange and the pause after it: the first missed reply still fits the 500 ms
    // period.
    DWORD before = GetTickCount();
    Tick(m_dlg);
    EXPECT_EQ(GetTickCount() - before, 300u + 150u);
    // The next request waits until two time-outs have passed since the miss, with the line quiet,
    // so that a reply come late is dropped: with the timer's 500 ms, 400 ms of them remain.
    m_clock.Advance(500 - 450);
    before = GetTickCount();
    Tick(m_dlg);
    EXPECT_EQ(GetTickCount() - before, 400u + 300u + 150u);
    EXPECT_EQ(Value(0), "ERROR!!");
    EXPECT_EQ(Value(1), "");
}

TEST_F(M6384, SettingSendsTheConfigurationAndWritesTheRowBack)
{
    struct Case {
        const char* check;
        int checksumRow;
        const char* wire; // as sent, without CR
        const char* checkDigit;
    } cases[] = {
        {"0", 1, "%0112080600", "0"},
        {"4", 0, nullptr, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        CSimBus bus;
        CSimModule& module = bus.Add("6384", 1, 9600);
        module.SetChecksum(std::string(c.check) == "4");
        m_link.Attach(1, bus);
        CM6384 dlg;
        m_frame.m_bAnalogInputChanged = false;
        Open(dlg, {"01", "06", c.check, "08", "0", "4384"});
        Tick(dlg, 3);
        TakeRequests();
        ASSERT_TRUE(ui::Type(dlg, IDC_AI_ADDRESS, "18"));
        ASSERT_TRUE(ui::Click(dlg, IDC_AI_SETTING));
        EXPECT_FALSE(m_frame.m_bAnalogInputChanged); // written only as it goes out
        Tick(dlg);
        EXPECT_TRUE(m_frame.m_bAnalogInputChanged);
        std::string expected = c.wire ? c.wire : "%0112080640" + AppendChecksum("%0112080640");
        EXPECT_EQ(TakeRequests(), std::vector<std::string>{expected});
        EXPECT_EQ(
            m_frame.m_strNewRowText,
            (RowTexts{"4384", "12", "9600", c.checksumRow ? "Disable" : "Enable", "-10 to +10V"}));
        EXPECT_EQ(m_frame.m_strNewParams[0], "12");
        EXPECT_EQ(m_frame.m_strNewParams[2], c.checkDigit);
        Tick(dlg);
        ASSERT_FALSE(m_boxes.m_boxes.empty());
        EXPECT_EQ(m_boxes.m_boxes.back().text, "Setting Configuration OK!");
        EXPECT_EQ(m_boxes.m_boxes.back().caption, "Setting");
        EXPECT_FALSE(dlg.IsRunning()); // closed after the reply
        EXPECT_EQ(module.Address(), 0x12);
    }
}

TEST_F(M6384, AConversionModeModelSendsItsModeInPlaceOfTheChecksumDigit)
{
    // The module's high format digit is 8 (bit 3 kept); Normal clears bit 1, Fast sets it.
    struct Case {
        int modeRow;
        const char* wire;
    } cases[] = {{0, "%0102080680"}, {1, "%01020806A0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modeRow);
        CSimBus bus;
        bus.Add("6384CF", 1, 9600).SetFormat(0x80);
        m_link.Attach(1, bus);
        CM6384 dlg;
        Open(dlg, {"01", "06", "0", "08", "0", "6384CF"});
        Tick(dlg, 3);
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_AI_MODE)->GetCurSel(), 0); // bit 1 clear
        TakeRequests();
        ui::Type(dlg, IDC_AI_ADDRESS, "2");
        ui::ChooseRow(dlg, IDC_AI_CHECKSUM, 0); // Enable: not in the command
        ui::ChooseRow(dlg, IDC_AI_MODE, c.modeRow);
        ui::Click(dlg, IDC_AI_SETTING);
        Tick(dlg);
        EXPECT_EQ(TakeRequests(), std::vector<std::string>{c.wire});
        // The row takes the checksum that went out: off.
        EXPECT_EQ(m_frame.m_strNewParams[2], "0");
        EXPECT_EQ(m_frame.m_strNewRowText[kChecksumText], "Disable");
        dlg.OnCancel();
    }
}

// What was never read is never written: the conversion mode goes out with the other bits of the
// format byte "$AA2" reported. A module in Fast mode whose "$AA2" is answered keeps Fast; with the
// read unanswered or refused, Setting sends nothing and says so, and the module stays in Fast mode.
TEST_F(M6384, TheModeSettingGoesOutOnlyAsTheConfigurationReadReportedIt)
{
    for (std::optional<ESpoil> spoil :
         {std::optional<ESpoil>(), std::optional(ESpoil::Silent), std::optional(ESpoil::Refused)}) {
        SCOPED_TRACE(spoil ? SpoilName(*spoil) : "answered");
        CSimBus bus;
        CSimModule& module = bus.Add("6384F", 1, 9600);
        module.SetFormat(0x20);
        m_link.Attach(1, bus);
        std::optional<CSpoiltLine> line;
        if (spoil) line.emplace(*spoil, "$012", INT_MAX);
        CM6384 dlg;
        Open(dlg, {"01", "06", "0", "08", "0", "6384F"});
        Tick(dlg, 12);
        TakeRequests();
        ui::Click(dlg, IDC_AI_SETTING);
        Tick(dlg);
        std::vector<std::string> sent = TakeRequests();
        if (!spoil) {
            EXPECT_EQ(sent, std::vector<std::string>{"%0101080620"});
        } else {
            for (const std::string& request : sent) EXPECT_NE(request.front(), '%') << request;
            EXPECT_EQ(dlg.GetDlgItemText(IDC_AI_STATUS), "Mode not read yet!");
            EXPECT_TRUE(dlg.IsRunning());
        }
        EXPECT_EQ(module.Format(), 0x20);
        if (dlg.IsRunning()) dlg.OnCancel();
        m_link.Attach(1, m_bus);
    }
}

// The setting carries the module's configuration as its "$AA2" reported it, whatever the row
// says, with the operator's changes only: its type, its data format, the bits of the format byte
// no box shows; the row takes what went out. A model that reads no configuration (the 4385)
// sends the row's.
TEST_F(M6384, TheSettingCarriesTheConfigurationTheModuleReported)
{
    const struct {
        const char* name;
        const char* sim;
        BYTE type;
        BYTE stored; // the module's format byte
        ModuleParamBlock block;
        std::function<void(CM6384&)> change; // besides the new address 05
        const char* wire;
        const char* script; // the row's Script and Format after the setting
        const char* rowFormat;
        const char* description;
    } cases[] = {
        {"as read",
         "6384",
         0x0A,
         0x02,
         {"01", "06", "0", "08", "0", "4384"},
         {},
         "%01050A0602",
         "0A",
         "2",
         "-1 to +1V"},
        {"other bits kept",
         "6384",
         0x0A,
         0x8A,
         {"01", "06", "0", "08", "0", "4384"},
         [](CM6384& dlg) { ASSERT_TRUE(ui::ChooseRow(dlg, IDC_AI_FORMAT, 0)); },
         "%01050A0688",
         "0A",
         "8",
         "-1 to +1V"},
        {"range chosen",
         "6384",
         0x0A,
         0x02,
         {"01", "06", "0", "08", "0", "4384"},
         [](CM6384& dlg) { ASSERT_TRUE(ui::ChooseRow(dlg, IDC_AI_RANGE, 4)); },
         "%01050C0602",
         "0C",
         "2",
         "-150 to +150mV"},
        {"conversion mode",
         "6384F",
         0x09,
         0x22,
         {"01", "06", "0", "08", "0", "6384F"},
         {},
         "%0105090622",
         "09",
         "2",
         "-5 to +5V"},
        {"per-channel",
         "9384P",
         0xFF,
         0x01,
         {"01", "06", "0", "FF", "6", "4384A"},
         [](CM6384& dlg) { ASSERT_TRUE(ui::ChooseRow(dlg, IDC_AI_PROTOCOL, 1)); },
         "%0105FF0605",
         "FF",
         "5",
         nullptr},
        {"no configuration read",
         "6385",
         0x0A,
         0x02,
         {"01", "06", "0", "08", "0", "4385"},
         {},
         "%0105080600",
         "08",
         "0",
         "-10 to +10V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSimBus bus;
        CSimModule& module = bus.Add(c.sim, 1, 9600);
        if (c.type != 0xFF) module.SetType(c.type);
        module.SetFormat(c.stored);
        m_link.Attach(1, bus);
        CM6384 dlg;
        Open(dlg, c.block);
        Tick(dlg, 8);
        TakeRequests();
        ASSERT_TRUE(ui::Type(dlg, IDC_AI_ADDRESS, "5"));
        if (c.change) c.change(dlg);
        ASSERT_TRUE(ui::Click(dlg, IDC_AI_SETTING));
        Tick(dlg);
        EXPECT_EQ(TakeRequests(), std::vector<std::string>{c.wire});
        EXPECT_EQ(m_frame.m_strNewParams[kScript], c.script);
        EXPECT_EQ(m_frame.m_strNewParams[kFormat], c.rowFormat);
        if (c.description) {
            EXPECT_EQ(m_frame.m_strNewRowText[kDescriptionText], c.description);
        }
        Tick(dlg);
        EXPECT_EQ(m_boxes.Texts().back(), "Setting Configuration OK!");
        if (dlg.IsRunning()) dlg.OnCancel();
    }
    m_link.Attach(1, m_bus);
}

// The boxes take the module's configuration when its "$AA2" is answered, but a box the operator
// chose a row of meanwhile keeps his choice: here the read is lost at the opening and comes back
// after the operator chose a data format.
TEST_F(M6384, ABoxTheOperatorChoseKeepsHisChoiceWhenTheConfigurationComes)
{
    CSimModule& module = m_bus.Add("6384", 1, 9600);
    module.SetType(0x0A);
    module.SetFormat(0x02);
    CSpoiltLine line(ESpoil::Silent, "$012", 3);
    Open({"01", "06", "0", "08", "0", "4384"});
    Tick(m_dlg, 4);
    EXPECT_EQ(Combo(IDC_AI_RANGE)->GetCurSel(), 0); // the row's until the module says otherwise
    ASSERT_TRUE(ui::ChooseRow(m_dlg, IDC_AI_FORMAT, 1));
    Tick(m_dlg, 16);
    ASSERT_EQ(line.Left(), 0);
    EXPECT_EQ(Combo(IDC_AI_RANGE)->GetCurSel(), 2);
    EXPECT_EQ(Combo(IDC_AI_FORMAT)->GetCurSel(), 1);
    TakeRequests();
    ui::Click(m_dlg, IDC_AI_SETTING);
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"%01010A0601"});
}

// While the module's configuration is unknown (its "$AA2" unanswered or refused) the setting
// sends nothing and says so; answered again, it goes out as the module reported it.
TEST_F(M6384, TheSettingWaitsForTheModulesConfiguration)
{
    const struct {
        const char* sim;
        const char* model;
        const char* said;
        const char* wire;
    } models[] = {{"6384", "4384", "Configuration not read yet!", "%01010A0600"},
                  {"6384F", "6384F", "Mode not read yet!", "%01010A0600"}};
    for (const auto& m : models) {
        for (ESpoil spoil : {ESpoil::Silent, ESpoil::Refused}) {
            SCOPED_TRACE(std::string(m.model) + " " + SpoilName(spoil));
            CSimBus bus;
            bus.Add(m.sim, 1, 9600).SetType(0x0A);
            m_link.Attach(1, bus);
            std::optional<CSpoiltLine> line(std::in_place, spoil, "$012", INT_MAX);
            CM6384 dlg;
            Open(dlg, {"01", "06", "0", "08", "0", m.model});
            Tick(dlg, 12);
            TakeRequests();
            ui::Click(dlg, IDC_AI_SETTING);
            Tick(dlg, 2);
            for (const std::string& request : TakeRequests()) EXPECT_NE(request.front(), '%');
            EXPECT_EQ(dlg.GetDlgItemText(IDC_AI_STATUS), m.said);
            line.reset();
            Tick(dlg, 24); // the read comes back within 5 s
            TakeRequests();
            ui::Click(dlg, IDC_AI_SETTING);
            Tick(dlg);
            EXPECT_EQ(TakeRequests(), std::vector<std::string>{m.wire});
            if (dlg.IsRunning()) dlg.OnCancel();
        }
    }
    m_link.Attach(1, m_bus);
}

TEST_F(M6384, AddressZeroOpensAt9600WithoutChecksumAndIsNotAcceptedAsNewAddress)
{
    CSimModule& module = m_bus.Add("6384", 5, 19200);
    module.SetInit(true);
    Open({"00", "07", "4", "08", "0", "4384"});
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_ADDRESS), "0");
    ASSERT_FALSE(m_link.Traffic().empty());
    EXPECT_EQ(m_link.Traffic().back().line.dwBaud, 9600u);
    EXPECT_EQ(m_link.Traffic().back().strRequest, "$006");
    ui::Click(m_dlg, IDC_AI_SETTING);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"重新设置时地址不能为0!"});
    EXPECT_EQ(m_boxes.m_boxes[0].caption, "");
}

TEST_F(M6384, ANonHexCheckCharacterReadsAsZero)
{
    m_bus.Add("6384", 1, 9600);
    Open({"01", "06", "x", "08", "0", "4384"});
    Tick(m_dlg, 2); // the start-up reads
    ui::Type(m_dlg, IDC_AI_ADDRESS, "2");
    ui::ChooseRow(m_dlg, IDC_AI_CHECKSUM, 0);
    ui::Click(m_dlg, IDC_AI_SETTING);
    Tick(m_dlg);
    EXPECT_EQ(m_link.Requests().back(), "%0102080640");
    EXPECT_EQ(m_frame.m_strNewParams[2], "4");
}

TEST_F(M6384, AnOperatorsRequestIsNotDroppedByAReplyReader)
{
    CSimModule& module = m_bus.Add("6384", 1, 9600);
    static_cast<CSimAnalogInput8&>(module).SetEnableMask(0x00);
    Open({"01", "06", "0", "08", "0", "4384"});
    Tick(m_dlg); // $012 goes out; its reader will choose the poll
    ASSERT_TRUE(ui::Click(m_dlg, kAiCheckIds[2]));
    TakeRequests();
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"$01504"});
}

TEST_F(M6384, SwitchToModbusGoesToTheOldAddressAndIsReportedOnlyWhenSent)
{
    CSimModule& module = m_bus.Add("6384", 1, 9600);
    Open({"01", "06", "0", "08", "0", "4384"});
    Tick(m_dlg, 3);
    ui::Type(m_dlg, IDC_AI_ADDRESS, "9");
    ui::ChooseRow(m_dlg, IDC_AI_PROTOCOL, 1);
    ui::Click(m_dlg, IDC_AI_SETTING);
    TakeRequests();
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"$01R1"});
    EXPECT_EQ(m_boxes.Texts().back(), "Setting MODBUS/RTU OK!");
    EXPECT_EQ(module.Protocol(), ESimProtocol::Rtu);
}

TEST_F(M6384, ARefusedConfigurationShowsTheInitText)
{
    m_bus.Add("6384", 1, 9600);
    Open({"01", "06", "0", "08", "0", "4384"});
    Tick(m_dlg, 3);
    ui::ChooseRow(m_dlg, IDC_AI_BAUD, 4); // a new rate outside INIT is refused
    ui::Click(m_dlg, IDC_AI_SETTING);
    Tick(m_dlg, 2);
    EXPECT_EQ(m_boxes.Texts().back(),
              "Setting Configuration Error! \r\n Please Connect Init* to GND!");
    EXPECT_FALSE(m_dlg.IsRunning());
    EXPECT_FALSE(m_link.IsAsciiOpen());
}

TEST_F(M6384, TheConfigurationBoxStopsTheTimerFirst)
{
    m_bus.Add("6384", 1, 9600);
    Open({"01", "06", "0", "08", "0", "4384"});
    Tick(m_dlg, 2); // the start-up reads
    ui::Click(m_dlg, IDC_AI_SETTING);
    Tick(m_dlg);
    WatchTimerAtBoxes(m_dlg);
    Tick(m_dlg);
    EXPECT_FALSE(m_bTimerRanUnderBox);
    EXPECT_EQ(m_boxes.m_boxes.size(), 1u);
}

TEST_F(M6384, EnterClosesTheLineAsEscapeDoes)
{
    m_bus.Add("6384", 1, 9600);
    Open({"01", "06", "0", "08", "0", "4384"});
    for (auto* b : m_dlg.GetWidget()->findChildren<QPushButton*>()) EXPECT_FALSE(b->isDefault());
    ui::PressKeyIn(m_dlg, IDC_AI_ADDRESS, Qt::Key_Return);
    EXPECT_FALSE(m_dlg.IsRunning());
    EXPECT_FALSE(m_link.IsAsciiOpen());
    EXPECT_EQ(g_bDialogClosed, 1);
}

TEST_F(M6384, OpenComErrorKeepsPollingAnUnopenedLine)
{
    m_link.Detach(1);
    Open({"01", "06", "0", "08", "0", "4384"});
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Open Com Error!"});
    EXPECT_EQ(m_boxes.m_boxes[0].caption, "talvik4333");
    EXPECT_TRUE(m_dlg.IsTimerActive(kPollTimer));
    // The ticks run the failure path: once the opening reads are given up the poll goes out
    // unanswered, and no box is ticked (no mask came), so the field is cleared.
    m_dlg.SetDlgItemText(kAiValueIds[0], "stale");
    Tick(m_dlg, 10);
    EXPECT_EQ(Value(0), "");
}

TEST_F(M6384, PerChannelModelSendsFFAndTheProtocolBit)
{
    m_bus.Add("9384P", 1, 9600);
    Open({"01", "06", "0", "FF", "5", "4384A"});
    EXPECT_EQ(Combo(IDC_AI_FORMAT)->GetCurSel(), 1);
    EXPECT_EQ(Combo(IDC_AI_PROTOCOL)->GetCurSel(), 1);
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_CH_NUMBER), "CH0");
    EXPECT_FALSE(Enabled(IDC_AI_RANGE));
    EXPECT_TRUE(Enabled(IDC_AI_FOLLOW_CH0));
    // The module answers in ASCII in engineering units: its "$AA2" says so, and the boxes show
    // it until the operator chooses again.
    Tick(m_dlg, 2);
    EXPECT_EQ(Combo(IDC_AI_FORMAT)->GetCurSel(), 0);
    EXPECT_EQ(Combo(IDC_AI_PROTOCOL)->GetCurSel(), 0);
    ui::Type(m_dlg, IDC_AI_ADDRESS, "2");
    ui::ChooseRow(m_dlg, IDC_AI_FORMAT, 1);
    ui::ChooseRow(m_dlg, IDC_AI_PROTOCOL, 1);
    ui::Click(m_dlg, IDC_AI_SETTING);
    Tick(m_dlg);
    EXPECT_EQ(m_link.Requests().back(), "%0102FF0605");
}

TEST_F(M6384, FollowChannelZeroNeedsCh0AndWritesItsTypeToEveryChannel)
{
    CSimModule& module = m_bus.Add("9384P", 1, 9600);
    Open({"01", "06", "0", "FF", "1", "4384A"});
    Tick(m_dlg, 4);
    auto* number = Combo(IDC_AI_CH_NUMBER);
    number->SetCurSel(3);
    ui::Click(m_dlg, IDC_AI_FOLLOW_CH0);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Select the CH0!"});
    number->SetCurSel(0);
    ui::ChooseRow(m_dlg, IDC_AI_CH_TYPE, 2); // "+/-5V"
    ui::Click(m_dlg, IDC_AI_FOLLOW_CH0);
    ExpectFollowWrites("09");
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(module.ChannelType(ch), 0x09);
}

TEST_F(M6384, SingleChannelModelCyclesThroughAlarmsAndOutputs)
{
    CSimModule& module = m_bus.Add("6385", 1, 9600);
    module.SetInput(0, 3.0);
    Open({"01", "06", "0", "08", "0", "4385"});
    EXPECT_TRUE(Enabled(IDC_AI_HIGH_LIMIT));
    EXPECT_FALSE(Enabled(kAiValueIds[1]));
    EXPECT_FALSE(Enabled(kAiCheckIds[0]));
    Tick(m_dlg, 8);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"#01", "@01DI", "#01", "@01RH", "@01RL",
                                                        "#01", "@01DI", "#01", "@01DI"}));
    EXPECT_EQ(Value(0), "+03.000");
    EXPECT_FALSE(m_dlg.GetDlgItemText(IDC_AI_HIGH_LIMIT).empty());
    EXPECT_FALSE(m_dlg.GetDlgItemText(IDC_AI_LOW_LIMIT).empty());
}

TEST_F(M6384, LampClicksSwitchOutputsAndShiftClicksResendThem)
{
    m_bus.Add("6385", 1, 9600);
    Open({"01", "06", "0", "08", "0", "4385"});
    Tick(m_dlg, 3);
    TakeRequests();
    m_dlg.OnLButtonDown(1, ui::CentreOf(m_dlg, IDC_AI_LAMP0));
    Tick(m_dlg);
    m_dlg.OnLButtonDown(1, ui::CentreOf(m_dlg, IDC_AI_LAMP1));
    Tick(m_dlg);
    m_dlg.OnLButtonDown(1 | 4, ui::CentreOf(m_dlg, IDC_AI_LAMP1)); // Shift held
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"@01DO01", "@01DO03", "@01DO03"}));
    m_dlg.OnLButtonDown(1, CPoint{1, 1}); // not on a lamp
    Tick(m_dlg);
    EXPECT_NE(TakeRequests()[0].substr(0, 5), "@01DO");
}

TEST_F(M6384, TheFirstOutputReadShowsTheAlarmModeAndTheLamps)
{
    m_bus.Add("6385", 1, 9600);
    ASSERT_TRUE(m_bus.Exchange(ESimProtocol::Ascii, SSimLine{}, "@01EAL", 0)); // latch, outputs off
    Open({"01", "06", "0", "08", "0", "4385"});
    Tick(m_dlg);
    EXPECT_EQ(m_link.Requests().back(), "@01DI");
    Tick(m_dlg);
    EXPECT_EQ(Combo(IDC_AI_ALARM_MODE)->GetCurSel(), 2);
    EXPECT_EQ(m_dlg.GetDlgItemAs<CStatic>(IDC_AI_LAMP0)->GetIcon(), IDI_LAMP_OFF);
    EXPECT_EQ(m_dlg.GetDlgItemAs<CStatic>(IDC_AI_LAMP1)->GetIcon(), IDI_LAMP_OFF);
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_STATUS), "Ready!");
}

TEST_F(M6384, TheOutputReadLightsEachLampByItsBit)
{
    for (int outputs = 0; outputs < 4; ++outputs) {
        SCOPED_TRACE(outputs);
        CSimBus bus;
        bus.Add("6385", 1, 9600);
        ASSERT_TRUE(bus.Exchange(ESimProtocol::Ascii, SSimLine{}, Format("@01DO0%d", outputs), 0));
        m_link.Attach(1, bus);
        CM6384 dlg;
        Open(dlg, {"01", "06", "0", "08", "0", "4385"});
        Tick(dlg, 2);
        EXPECT_EQ(dlg.GetDlgItemAs<CStatic>(IDC_AI_LAMP0)->GetIcon(),
                  outputs & 1 ? IDI_LAMP_ON : IDI_LAMP_OFF);
        EXPECT_EQ(dlg.GetDlgItemAs<CStatic>(IDC_AI_LAMP1)->GetIcon(),
                  outputs & 2 ? IDI_LAMP_ON : IDI_LAMP_OFF);
        dlg.OnCancel();
    }
}

// A press while the start-up alarm-mode read is awaited waits for its reply, then goes out as it
// was pressed: the alarm mode chosen, the setting. (A lamp's write carries the outputs that read
// reports: a click before it is answered writes nothing.)
TEST_F(M6384, APressWhileTheModeReadIsAwaitedGoesOutOnceItIsRead)
{
    const struct {
        const char* request;
        void (*press)(CM6384&);
    } cases[] = {
        {"@01EAM",
         [](CM6384& dlg) {
             ui::ChooseRow(dlg, IDC_AI_ALARM_MODE, 1);
             ui::Click(dlg, IDC_AI_ALARM_TYPE);
         }},
        {"%0102080600",
         [](CM6384& dlg) {
             ui::Type(dlg, IDC_AI_ADDRESS, "2");
             ui::Click(dlg, IDC_AI_SETTING);
         }},
    };
    m_bus.Add("6385", 1, 9600);
    for (const auto& c : cases) { // the setting comes last: it moves the module to 02
        SCOPED_TRACE(c.request);
        CM6384 dlg;
        Open(dlg, {"01", "06", "0", "08", "0", "4385"});
        Tick(dlg); // the mode read goes out
        TakeRequests();
        c.press(dlg);
        Tick(dlg);
        EXPECT_EQ(TakeRequests(), std::vector<std::string>{c.request});
        dlg.OnCancel();
    }
}

TEST_F(M6384, AlarmValueSettingNeedsBothLimits)
{
    m_bus.Add("6385", 1, 9600);
    Open({"01", "06", "0", "08", "0", "4385"});
    Tick(m_dlg, 6);
    TakeRequests();
    ui::Type(m_dlg, IDC_AI_HIGH_LIMIT, "+05.000");
    ui::Type(m_dlg, IDC_AI_LOW_LIMIT, "");
    ui::Click(m_dlg, IDC_AI_ALARM_VALUE);
    Tick(m_dlg);
    EXPECT_NE(TakeRequests()[0].substr(0, 5), "@01HI");
    ui::Type(m_dlg, IDC_AI_LOW_LIMIT, "+01.000");
    ui::Click(m_dlg, IDC_AI_ALARM_VALUE);
    Tick(m_dlg, 4);
    // A poll stands between the two: their acknowledgements are alike.
    EXPECT_EQ(TakeRequests(),
              (std::vector<std::string>{"@01HI+05.000", "#01", "@01LO+01.000", "#01"}));
}

// Limits go out only as the module shows them: a sign and six digits or point. Anything else gets
// the thermocouple dialog's "Note" box, and neither limit is sent.
TEST_F(M6384, AlarmLimitsAreCheckedBeforeTheyGoOut)
{
    CSimModule& module = m_bus.Add("6385", 1, 9600);
    Open({"01", "06", "0", "08", "0", "4385"});
    Tick(m_dlg, 8);
    struct Case {
        const char* high;
        const char* low;
    } refused[] = {
        {"abc", "+01.000"},     {"99999999", "+01.000"},  {"+05.000", "-1"},
        {"+05.000", "+1.0.00"}, {"+05.000\r", "+01.000"}, {"+05.000", "+01.0000"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.high) + " " + c.low);
        m_boxes.m_boxes.clear();
        TakeRequests();
        ui::Type(m_dlg, IDC_AI_HIGH_LIMIT, c.high);
        ui::Type(m_dlg, IDC_AI_LOW_LIMIT, c.low);
        ui::Click(m_dlg, IDC_AI_ALARM_VALUE);
        ASSERT_EQ(m_boxes.Texts(),
                  std::vector<std::string>{"The limit must be a sign and 6 digits or point, "
                                           "eg.(+0500.0)!"});
        EXPECT_EQ(m_boxes.m_boxes[0].caption, "Note");
        Tick(m_dlg, 3);
        for (const std::string& r : TakeRequests()) {
            EXPECT_NE(r.substr(0, 5), "@01HI") << r;
            EXPECT_NE(r.substr(0, 5), "@01LO") << r;
        }
    }
    ui::Type(m_dlg, IDC_AI_HIGH_LIMIT, "+05.000");
    ui::Type(m_dlg, IDC_AI_LOW_LIMIT, "-01.000");
    ui::Click(m_dlg, IDC_AI_ALARM_VALUE);
    Tick(m_dlg, 4);
    EXPECT_EQ(TakeRequests(),
              (std::vector<std::string>{"@01HI+05.000", "#01", "@01LO-01.000", "#01"}));
    EXPECT_DOUBLE_EQ(static_cast<CSimAnalogInputAlarm&>(module).HighLimit(), 5.0);
}

// The single-channel module of the default bus (4385 at 04 over ASCII, range code 09): a press of
// "AlarmValue Setting" with the limits as read writes them back, and the readings go on.
TEST_F(M6384, WritingTheLimitsAsReadKeepsTheReadingsLive)
{
    CSimModule& module = m_bus.Add("6385", 4, 19200);
    module.SetType(0x09);
    module.SetInput(0, 3.0);
    Open({"04", "07", "0", "09", "0", "4385"});
    Tick(m_dlg, 8);
    TakeRequests();
    ui::Click(m_dlg, IDC_AI_ALARM_VALUE);
    Tick(m_dlg, 4);
    std::vector<std::string> writes = TakeRequests();
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[0].substr(0, 5), "@04HI");
    EXPECT_EQ(writes[1], "#04");
    EXPECT_EQ(writes[2].substr(0, 5), "@04LO");
    EXPECT_EQ(writes[3], "#04");
    std::string before = Value(0);
    module.SetInput(0, 1.25);
    Tick(m_dlg, 4);
    EXPECT_NE(Value(0), before);
}

// A limit the module refuses is not sent again and again with the readings stopped.
TEST_F(M6384, ARefusedLimitEndsTheWriteAndPollingGoesOn)
{
    CSimModule& module = m_bus.Add("6385", 1, 9600);
    Open({"01", "06", "0", "08", "0", "4385"});
    Tick(m_dlg, 8);
    TakeRequests();
    ui::Type(m_dlg, IDC_AI_HIGH_LIMIT, "+99.000"); // outside the module's range
    ui::Click(m_dlg, IDC_AI_ALARM_VALUE);
    Tick(m_dlg, 2);
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_STATUS), "Error!");
    std::string before = Value(0);
    module.SetInput(0, 2.0);
    Tick(m_dlg, 2);
    std::vector<std::string> requests = TakeRequests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "@01HI+99.000"), 1);
    EXPECT_NE(Value(0), before);
    // The field shows the limit the module holds.
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_HIGH_LIMIT), "+10.000");
}

// "AlarmValue Setting" writes each limit as a write of its own, sent again at once while nothing
// answers, three times at most: on a line where the module hears nothing the two go out in turn,
// then both are given up with "Error!" and the fields stay empty (the module may have taken either
// limit) until the limits are read again once it answers; a clear asked meanwhile takes the place
// of neither, and reaches the module once it answers again.
TEST_F(M6384, EachLimitIsAWriteOfItsOwnAndAClearTakesTheirPlaceOfNeither)
{
    CSimModule& module = m_bus.Add("6385", 1, 9600);
    Open({"01", "06", "0", "08", "0", "4385"});
    Tick(m_dlg, 8);
    module.Faults().nSilentAfter = 0;
    TakeRequests();
    ui::Type(m_dlg, IDC_AI_HIGH_LIMIT, "+4.0000");
    ui::Type(m_dlg, IDC_AI_LOW_LIMIT, "-3.0000"); // the module holds -10.000
    ui::Click(m_dlg, IDC_AI_ALARM_VALUE);
    Tick(m_dlg, 3);
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_HIGH_LIMIT), "+4.0000");
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_LOW_LIMIT), "-3.0000");
    ui::Click(m_dlg, IDC_AI_ALARM_CLEAR);
    Tick(m_dlg, 6);
    std::vector<std::string> silent = TakeRequests();
    EXPECT_EQ(std::ranges::count(silent, "@01HI+4.0000"), 3);
    EXPECT_EQ(std::ranges::count(silent, "@01LO-3.0000"), 3);
    EXPECT_EQ(std::ranges::count(silent, "@01CA"), 1);
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_HIGH_LIMIT), "");
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_LOW_LIMIT), "");
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_STATUS), "Error!");
    module.Faults().nSilentAfter = -1;
    Tick(m_dlg, 8);
    std::vector<std::string> answered = TakeRequests();
    EXPECT_EQ(std::ranges::count(answered, "@01CA"), 1);
    EXPECT_EQ(std::ranges::count(answered, "@01HI+4.0000"), 0);
    auto& alarm = static_cast<CSimAnalogInputAlarm&>(module);
    EXPECT_DOUBLE_EQ(alarm.HighLimit(), 10.0);
    EXPECT_DOUBLE_EQ(alarm.LowLimit(), -10.0);
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_HIGH_LIMIT), "+10.000");
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_LOW_LIMIT), "-10.000");
    // Back in the cycle, the status shows the output read's reply: no error, the outputs off.
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_STATUS), "!0100000");
}

// What was never read is never written: a channel box clicked before the opening "$AA6" is
// answered stays as it was and writes nothing (the status says why); the reply then marks the
// module's channels, and a click from then on writes the module's mask with that channel changed.
TEST_F(M6384, ABoxClickedBeforeTheMaskIsReadWritesNothing)
{
    CSimModule& module = m_bus.Add("6384", 1, 9600);
    static_cast<CSimAnalogInput8&>(module).SetEnableMask(0x0F);
    Open({"01", "06", "0", "08", "0", "4384"});
    ASSERT_TRUE(ui::Click(m_dlg, kAiCheckIds[7]));
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(kAiCheckIds[7]), 0u);
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_AI_STATUS), "Channel mask not read yet!");
    Tick(m_dlg, 3);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$016", "$012", "#01", "$018C-1"}));
    EXPECT_EQ(static_cast<CSimAnalogInput8&>(module).EnableMask(), 0x0F);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(kAiCheckIds[0]), 1u);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(kAiCheckIds[7]), 0u);
    ASSERT_TRUE(ui::Click(m_dlg, kAiCheckIds[7]));
    Tick(m_dlg, 3);
    EXPECT_EQ(static_cast<CSimAnalogInput8&>(module).EnableMask(), 0x8F);
}

// "FOIIOW CHO" interrupted by the operator's "CH READ": the read goes out between two writes and
// the chain goes on where it stood, each channel written once.
TEST_F(M6384, AnInterruptedFollowChainWritesEveryChannelOnce)
{
    CSimModule& module = m_bus.Add("9384P", 1, 9600);
    Open({"01", "06", "0", "FF", "1", "4384A"});
    Tick(m_dlg, 4);
    Combo(IDC_AI_CH_NUMBER)->SetCurSel(0);
    ui::ChooseRow(m_dlg, IDC_AI_CH_TYPE, 2);
    ui::Click(m_dlg, IDC_AI_FOLLOW_CH0);
    TakeRequests();
    Tick(m_dlg, 3);
    ui::Click(m_dlg, IDC_AI_CH_READ);
    Tick(m_dlg, 8);
    std::vector<std::string> requests = TakeRequests();
    std::vector<std::string> writes;
    for (const std::string& r : requests)
        if (r.substr(0, 5) == "$017C") writes.push_back(r);
    ASSERT_EQ(writes.size(), 8u);
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_EQ(writes[static_cast<size_t>(ch)], Format("$017C%dR09", ch));
    EXPECT_EQ(requests[3], "$018C0"); // the operator's read, between the third and fourth write
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(module.ChannelType(ch), 0x09);
}

// A new press of "FOIIOW CHO" starts the chain again from CH0 with the new type.
TEST_F(M6384, AFollowPressMidChainStartsAgainFromChannelZero)
{
    m_bus.Add("9384P", 1, 9600);
    Open({"01", "06", "0", "FF", "1", "4384A"});
    Tick(m_dlg, 4);
    Combo(IDC_AI_CH_NUMBER)->SetCurSel(0);
    ui::ChooseRow(m_dlg, IDC_AI_CH_TYPE, 2);
    ui::Click(m_dlg, IDC_AI_FOLLOW_CH0);
    Tick(m_dlg, 3);
    ui::ChooseRow(m_dlg, IDC_AI_CH_TYPE, 0);
    ui::Click(m_dlg, IDC_AI_FOLLOW_CH0);
    ExpectFollowWrites("07");
}

TEST_F(M6384, SettingsBoxesRoundTrip)
{
    // The module's configuration is its block's: the start-up reads are answered, and the setting
    // goes out once they are.
    CSimModule& module = m_bus.Add("6384", 0x12, 19200);
    module.SetChecksum(true);
    module.SetType(0x0B);
    module.SetFormat(0x02);
    Open({"12", "07", "4", "0B", "2", "4384"});
    Tick(m_dlg, 3);
    CheckRoundTrip(m_dlg, IDC_AI_SETTING,
                   {{IDC_AI_BAUD, 4}, {IDC_AI_CHECKSUM, 0}, {IDC_AI_RANGE, 3}, {IDC_AI_FORMAT, 2}},
                   {"12", "07", "4", "0B", "2"}, 2);
}

// The ASCII template's header and lamps differ from the Modbus one's.
TEST_F(M6384, TheHeaderReadsAIModuleAndTheLampsAreEnabled)
{
    m_bus.Add("6384", 1, 9600);
    Open({"01", "06", "0", "08", "0", "4384"});
    EXPECT_TRUE(ui::HasStaticText(m_dlg, "AI _Module ("));
    EXPECT_TRUE(Enabled(IDC_AI_LAMP0));
    EXPECT_TRUE(Enabled(IDC_AI_LAMP1));
}

// The start-up reads take only the module's own reply of their shape: a bare "!", another address
// or the reply of another request shows "Error!", and the list the read sets is not set from it.
TEST_F(M6384, AStartUpReadAnsweredByAnotherReplyShowsError)
{
    const struct {
        const char* sim;
        const char* model;
        const char* request; // the read, sent at the first tick
        int box;             // the list it sets
        int moduleRow;       // the row the module's own reply selects there
    } reads[] = {
        {"6384CF", "6384CF", "$012", IDC_AI_MODE, 1},    // conversion mode Fast
        {"6385", "4385", "@01DI", IDC_AI_ALARM_MODE, 2}, // alarm mode Latch
    };
    for (const auto& read : reads) {
        auto run = [&](std::optional<ESpoil> spoil) {
            CSimBus bus;
            bus.Add(read.sim, 1, 9600).SetFormat(0xA0);
            bus.Exchange(ESimProtocol::Ascii, SSimLine{}, "@01EAL", 0);
            m_link.Attach(1, bus);
            std::optional<CSpoiltLine> line;
            if (spoil) line.emplace(*spoil, read.request);
            CM6384 dlg;
            Open(dlg, {"01", "06", "0", "08", "0", read.model});
            Tick(dlg);
            EXPECT_EQ(m_link.Requests().back(), read.request);
            Tick(dlg);
            std::pair result(dlg.GetDlgItemText(IDC_AI_STATUS),
                             dlg.GetDlgItemAs<CComboBox>(read.box)->GetCurSel());
            dlg.OnCancel();
            return result;
        };
        SCOPED_TRACE(read.request);
        EXPECT_EQ(run(std::nullopt), std::pair(std::string("Ready!"), read.moduleRow));
        for (ESpoil spoil : {ESpoil::Bare, ESpoil::OtherAddress, ESpoil::Stale}) {
            SCOPED_TRACE(SpoilName(spoil));
            auto [status, row] = run(spoil);
            EXPECT_EQ(status, "Error!");
            EXPECT_NE(row, read.moduleRow);
        }
    }
}

// A lost "$AA2" shows "Error!" and is asked again between the polls until the module's reply shows
// "Ready!" and its conversion mode; the module's refusal shows "Error!" and ends it.
TEST_F(M6384, ALostOrRefusedConfigurationReadIsAskedAgain)
{
    for (ESpoil spoil : {ESpoil::Silent, ESpoil::Late, ESpoil::Cut, ESpoil::Refused}) {
        SCOPED_TRACE(SpoilName(spoil));
        CSimBus bus;
        bus.Add("6384CF", 1, 9600).SetFormat(0xA0); // conversion mode Fast
        m_link.Attach(1, bus);
        CSpoiltLine line(spoil, "$012");
        CM6384 dlg;
        Open(dlg, {"01", "06", "0", "08", "0", "6384CF"});
        Tick(dlg, 2);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_AI_STATUS), "Error!");
        Tick(dlg, 8);
        std::vector<std::string> requests = TakeRequests();
        EXPECT_EQ(std::count(requests.begin(), requests.end(), "$012"), 2);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_AI_STATUS), "Ready!");
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_AI_MODE)->GetCurSel(), 1);
        dlg.OnCancel();
    }
}

// An alarm clear answered by anything but the module's acknowledgement counts as refused: the low
// limit is read next, as after a refusal.
TEST_F(M6384, AnAlarmClearAnsweredByAnotherReplyReadsTheLowLimit)
{
    for (ESpoil spoil : {ESpoil::Bare, ESpoil::OtherAddress, ESpoil::Stale}) {
        SCOPED_TRACE(SpoilName(spoil));
        CSimBus bus;
        bus.Add("6385", 1, 9600);
        m_link.Attach(1, bus);
        CM6384 dlg;
        Open(dlg, {"01", "06", "0", "08", "0", "4385"});
        Tick(dlg, 8);
        CSpoiltLine line(spoil, "@01CA");
        ui::Click(dlg, IDC_AI_ALARM_CLEAR);
        TakeRequests();
        Tick(dlg, 2);
        EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"@01CA", "@01RL"}));
        dlg.OnCancel();
    }
}
