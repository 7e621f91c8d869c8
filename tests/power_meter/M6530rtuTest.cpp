// The power-meter dialog over Modbus RTU, against a simulated meter.
#include "counter_power/M6530rtu.h"
#include "ModuleFixture.h"
#include "RtuFrame.h"
#include "SpoiltLine.h"
#include "counter_power/CounterPowerIds.h"

#include "HexText.h"
#include "LateLine.h"
#include "PowerMeterTestUtil.h"
#include "QuotedLine.h"
#include "Resource.h"
#include "SimPowerMeter.h"
#include "Strings.h"

#include <map>

namespace {

using Requests = std::vector<std::string>;

class M6530rtu : public CModuleFixture {
protected:
    CSimPowerMeter& AddMeter(const char* model, int address, DWORD baud = 9600)
    {
        return static_cast<CSimPowerMeter&>(m_bus.Add(model, address, baud, ESimProtocol::Rtu));
    }
    // A Modbus RTU row fills Module, Address and the Baudrate text.
    void Open(const char* model, const char* address, const char* baud = "9600")
    {
        m_frame.m_strPowerMeterParams = {model, address, baud, "", "", ""};
        m_dlg.Create(IDD_M6530RTU);
    }
    std::string Text(int id) { return m_dlg.GetDlgItemText(id); }
    // A 6530 at 0x0A alone on a bus of its own, for a dialog of the test's own; no box shown yet.
    CSimPowerMeter& FreshMeter(CSimBus& bus)
    {
        auto& meter = static_cast<CSimPowerMeter&>(bus.Add("6530", 0x0A, 9600, ESimProtocol::Rtu));
        m_link.Attach(1, bus);
        m_boxes.m_boxes.clear();
        m_frame.m_strPowerMeterParams = {"6530", "0A", "9600", "", "", ""};
        return meter;
    }

    CM6530rtu m_dlg;
};

} // namespace

TEST_F(M6530rtu, OpensFromTheRowsTextsWithItsLampsDisabled)
{
    AddMeter("6539", 0x0A, 19200);
    Open("6539", "0A", "19200");
    EXPECT_EQ(Text(IDC_PM_ADDRESS), "10");
    EXPECT_EQ(Text(IDC_PM_MODEL), "6539");
    EXPECT_EQ(Text(IDC_PM_BAUD), "19200");
    EXPECT_EQ(Text(IDC_PM_CHECKSUM), "CRC");
    EXPECT_EQ(ui::Rows(m_dlg, IDC_PM_CHECKSUM),
              (std::vector<std::string>{"Enable", "Disable", "CRC"}));
    EXPECT_EQ(m_link.Line(1).dwBaud, 19200u);
    EXPECT_EQ(m_dlg.GetCheckedRadioButton(IDC_PM_COMMAND_ASCII, IDC_PM_COMMAND_MODBUS),
              IDC_PM_COMMAND_MODBUS);
    for (int id : {IDC_PM_BAUD, IDC_PM_CHECKSUM, IDC_PM_COMMAND_MODBUS, IDC_PM_CLEAR, IDC_PM_STEP1,
                   IDC_PM_STEP5, IDC_PM_SAVE, IDC_PM_RESET, IDC_PM_DEFAULT, IDC_PM_SAVE2,
                   IDC_PM_INPUT, IDC_PM_INPUT_LEFT, IDC_PM_OUTPUT0, IDC_PM_OUTPUT1})
        EXPECT_FALSE(m_dlg.GetDlgItem(id)->IsWindowEnabled()) << id;
    EXPECT_EQ(m_dlg.GetDlgItem(IDC_PM_READ_PT), nullptr);
    EXPECT_EQ(TakeRequests(), RtuFrames({"0A0303000007"}));
    EXPECT_TRUE(m_dlg.IsTimerActive(kPollTimer));
}

TEST_F(M6530rtu, EachModelHasItsReadingCycle)
{
    struct Case {
        const char* model;
        std::initializer_list<const char*> requests; // after the first group 0 request
    } cases[] = {
        {"6530",
         {"010303070005", "0103030C0005", "010303110005", "010303160004", "0103031A0008",
          "010303000007", "010303070005"}},
        {"9539",
         {"010303070005", "0103030C0005", "010303110005", "010303160004", "0103031A0008",
          "010300000003", "010303000007", "010303070005"}},
        {"6539",
         {"010303070005", "0103030C0005", "010303110005", "010303160004", "0103031A0008",
          "010300000003", "010303000003", "010303000007", "010303070005"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CSimBus bus;
        bus.Add("6539", 1, 9600, ESimProtocol::Rtu);
        m_link.Attach(1, bus);
        CM6530rtu dlg;
        m_frame.m_strPowerMeterParams = {c.model, "01", "9600", "", "", ""};
        dlg.Create(IDD_M6530RTU);
        TakeRequests();
        Tick(dlg, static_cast<int>(c.requests.size()));
        EXPECT_EQ(TakeRequests(), RtuFrames(c.requests));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_PM_EQCAP), "00.066"); // every group was answered
    }
}

TEST_F(M6530rtu, EveryGroupReachesItsBoxes)
{
    CSimPowerMeter& meter = AddMeter("6539", 1);
    const std::map<int, double> inputs = {
        {kSimV1, 230.06},       {kSimV3, 655.35},      {kSimI1, 0.5},  {kSimP2, -1.0},
        {kSimQ, -10.0},         {kSimS1, 3276.7},      {kSimPF1, 1.0}, {kSimF, 50.0},
        {kSimEpi, 4294.967196}, {kSimEQind, 0.065536},
    };
    HoldReadings(meter, inputs);
    Open("6539", "01");
    Tick(m_dlg, 8);
    const std::map<int, std::string> shown = {
        {IDC_PM_V1, "230.060"},   {IDC_PM_V3, "655.350"}, {IDC_PM_I1, "00.500"},
        {IDC_PM_P2, "-1.000"},    {IDC_PM_Q, "-10.000"},  {IDC_PM_S1, "3276.700"},
        {IDC_PM_PF1, "01.000"},   {IDC_PM_F, "50.000"},   {IDC_PM_EPI, "4294.967"},
        {IDC_PM_EQIND, "00.066"},
    };
    ExpectBoxes(m_dlg, shown);
    // Neither the register reads of the digital I/O nor clicks change a lamp or send anything.
    ui::ClickAt(m_dlg, ui::CentreOf(m_dlg, IDC_PM_OUTPUT0));
    ui::ClickAt(m_dlg, ui::CentreOf(m_dlg, IDC_PM_OUTPUT1));
    TakeRequests();
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), RtuFrames({"010303070005"}));
    for (int id : kPmLampIds)
        EXPECT_EQ(m_dlg.GetDlgItemAs<CStatic>(id)->GetIcon(), IDI_LAMP_OFF) << id;
}

TEST_F(M6530rtu, AShortReplyIsAMissedExchangeAndShowsNothing)
{
    CSimPowerMeter& meter = AddMeter("6530", 1);
    meter.SetInput(kSimV3, 100.0);
    meter.Faults().nCutTo = 3 + 6; // address, function, count and V1 to V3, without the CRC
    Open("6530", "01");
    Tick(m_dlg);
    // A frame cut short carries none of the group: no value, and no zero for the values it lacks.
    for (int id : {IDC_PM_V1, IDC_PM_V2, IDC_PM_V3, IDC_PM_I1}) EXPECT_EQ(Text(id), "") << id;
}

// A group answered short, well framed, shows the registers that came, each field whole; the
// fields it lacks keep what they showed, as after silence. A reply that came in time is the read's
// own, also where it is as long as the group read before.
TEST_F(M6530rtu, AGroupAnsweredShortShowsTheFieldsThatCame)
{
    struct Case {
        const char* request;
        const char* reply;
        std::map<int, std::string> shown;
    } cases[] = {
        {"01 03 03 00",
         "01 03 06 27 10 27 10 27 10",
         {{IDC_PM_V1, "100.000"},
          {IDC_PM_V2, "100.000"},
          {IDC_PM_V3, "100.000"},
          {IDC_PM_I1, "05.000"},
          {IDC_PM_IN, "00.200"}}},
        {"01 03 03 07",
         "01 03 08 00 64 00 64 00 64 00 00",
         {{IDC_PM_P1, "10.000"}, {IDC_PM_P3, "10.000"}, {IDC_PM_P, "3108.500"}}},
        // Four registers, as many as group 4 reads.
        {"01 03 03 1A",
         "01 03 08 00 00 00 01 00 00 00 01",
         {{IDC_PM_EPI, "00.000"}, {IDC_PM_EPO, "00.000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        CSimBus bus;
        bus.Add("6530", 1, 9600, ESimProtocol::Rtu);
        m_link.Attach(1, bus);
        m_frame.m_strPowerMeterParams = {"6530", "01", "9600", "", "", ""};
        CM6530rtu dlg;
        dlg.Create(IDD_M6530RTU);
        Tick(dlg, 6); // every group answered whole
        CQuotedLine line(c.request, c.reply, 1);
        Tick(dlg, 7);
        EXPECT_EQ(line.Given(), 1);
        ExpectBoxes(dlg, c.shown);
        dlg.OnCancel();
    }
}

// An exception to one group, or a reply cut short, is no silence: the group's boxes show what
// silence shows (they keep what they had), and the cycle goes on to the next group, so the
// groups after it (the energies of group 5 among them) are read all the same.
TEST_F(M6530rtu, AnExceptionOrAShortReplyLetsTheCycleGoOn)
{
    struct Case {
        const char* what;
        ESpoil spoil;
        const char* group; // the request's start
        int box;           // a box of the group
    } cases[] = {
        {"exception to group 1", ESpoil::Refused, "01 03 03 07", IDC_PM_P1},
        // Groups 1 to 3 read as many registers: a cut reply to one is no late reply of another.
        {"short reply to group 1", ESpoil::Cut, "01 03 03 07", IDC_PM_P1},
        {"short reply to group 4", ESpoil::Cut, "01 03 03 16", IDC_PM_F},
        {"short reply to group 5", ESpoil::Cut, "01 03 03 1A", IDC_PM_EPI},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSimBus bus;
        bus.Add("6530", 1, 9600, ESimProtocol::Rtu);
        m_link.Attach(1, bus);
        CSpoiltLine line(c.spoil, c.group, INT_MAX);
        m_frame.m_strPowerMeterParams = {"6530", "01", "9600", "", "", ""};
        CM6530rtu dlg;
        dlg.Create(IDD_M6530RTU);
        Tick(dlg, 14);
        EXPECT_EQ(TakeRequests(),
                  RtuFrames({"010303000007", "010303070005", "0103030C0005", "010303110005",
                             "010303160004", "0103031A0008", "010303000007", "010303070005",
                             "0103030C0005", "010303110005", "010303160004", "0103031A0008",
                             "010303000007", "010303070005", "0103030C0005"}));
        for (int box : {IDC_PM_P1, IDC_PM_Q1, IDC_PM_S1, IDC_PM_F, IDC_PM_EPI})
            EXPECT_EQ(dlg.GetDlgItemText(box).empty(), box == c.box) << box;
        dlg.OnCancel();
    }
}

// A group the meter leaves unanswered, every time, keeps none of the others from being read: the
// cycle goes on, and the groups that read other register counts than it show their values.
TEST_F(M6530rtu, AGroupLeftUnansweredKeepsNoneOfTheOthersFromBeingRead)
{
    AddMeter("6530", 1);
    CSpoiltLine silent(ESpoil::Silent, "01 03 03 07", INT_MAX);
    Open("6530", "01");
    Tick(m_dlg, 12);
    EXPECT_EQ(
        TakeRequests(),
        RtuFrames({"010303000007", "010303070005", "0103030C0005", "010303110005", "010303160004",
                   "0103031A0008", "010303000007", "010303070005", "0103030C0005", "010303110005",
                   "010303160004", "0103031A0008", "010303000007"}));
    for (int box : {IDC_PM_V1, IDC_PM_F, IDC_PM_EPI}) EXPECT_NE(Text(box), "") << box;
    EXPECT_EQ(Text(IDC_PM_P1), "");
}

TEST_F(M6530rtu, TheAddressWriteIsJudgedByItsOwnReply)
{
    struct Case {
        const char* typed;
        const char* request;
        int fault; // 0 none, 1 silence, 2 line noise
        const char* message;
        int address;
    } cases[] = {
        {"10", "0A060812000A", 0, "Setting Configuration OK!", 0x0A},
        {"17", "0A0608120011", 0, "Setting Configuration OK!", 0x11},
        // Address 0 is the broadcast: the meter refuses it with an exception reply.
        {"0", "0A0608120000", 0, kConfigurationError, 0x0A},
        // A meter that took its new address answers there, not here: silence takes the write.
        {"17", "0A0608120011", 1, "Setting Configuration OK!", 0x0A},
        {"17", "0A0608120011", 2, kConfigurationError, 0x0A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " fault " + std::to_string(c.fault));
        CSimBus bus;
        CSimPowerMeter& meter = FreshMeter(bus);
        CM6530rtu dlg;
        dlg.Create(IDD_M6530RTU);
        WatchTimerAtBoxes(dlg);
        ui::Type(dlg, IDC_PM_ADDRESS, c.typed);
        ui::Click(dlg, IDC_PM_SETTING);
        TakeRequests();
        if (c.fault == 1) meter.Faults().nSilentAfter = 0;
        if (c.fault == 2) meter.Faults().nGarbage = 8;
        Tick(dlg);
        EXPECT_EQ(TakeRequests(), RtuFrames({c.request}));
        EXPECT_TRUE(m_boxes.Texts().empty());
        Tick(dlg);
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(m_boxes.m_boxes.at(0).caption, "Setting");
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_FALSE(m_link.IsRtuOpen());
        EXPECT_FALSE(m_bTimerRanUnderBox);
        if (c.fault != 2) {
            EXPECT_EQ(meter.Address(), c.address);
        }
    }
}

TEST_F(M6530rtu, SettingWritesTheRowAsItGoesOut)
{
    AddMeter("6539", 0x0A, 19200);
    Open("6539", "0A", "19200");
    // No request carries a baud rate or checksum: the boxes cannot promise one.
    EXPECT_FALSE(ui::ChooseRow(m_dlg, IDC_PM_BAUD, 3));
    EXPECT_FALSE(ui::ChooseRow(m_dlg, IDC_PM_CHECKSUM, 0));
    ui::Type(m_dlg, IDC_PM_ADDRESS, "17");
    ui::Click(m_dlg, IDC_PM_SETTING);
    EXPECT_FALSE(m_frame.m_bPowerMeterChanged) << "nothing has gone out yet";
    TakeRequests();
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), RtuFrames({"0A0608120011"}));
    EXPECT_TRUE(m_frame.m_bPowerMeterChanged);
    EXPECT_EQ(m_frame.m_strNewRowText, (RowTexts{"6539", "11", "19200", "CRC", ""}));
    EXPECT_EQ(m_frame.m_strNewParams[0], "11");
    for (size_t i = 1; i < 5; ++i) EXPECT_EQ(m_frame.m_strNewParams[i], "") << i;
}

TEST_F(M6530rtu, TheSwitchToAsciiStopsPollingOnceItsOwnExchangeIsDone)
{
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "echo");
        CSimBus bus;
        CSimPowerMeter& meter = FreshMeter(bus);
        CM6530rtu dlg;
        dlg.Create(IDD_M6530RTU);
        ui::Type(dlg, IDC_PM_ADDRESS, "17"); // the switch carries no address
        ui::Click(dlg, IDC_PM_PROTOCOL_SWITCH);
        ui::Click(dlg, IDC_PM_SETTING);
        TakeRequests();
        if (silent) meter.Faults().nSilentAfter = 0;
        Tick(dlg);
        EXPECT_EQ(TakeRequests(), RtuFrames({"0A06080D0001"}));
        DWORD before = GetTickCount();
        Tick(dlg);
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Setting ASCII OK!"});
        EXPECT_GE(GetTickCount() - before, 100u);
        EXPECT_TRUE(dlg.IsRunning());
        EXPECT_FALSE(dlg.IsTimerActive(kPollTimer));
        EXPECT_TRUE(TakeRequests().empty());
        EXPECT_EQ(meter.Protocol(), silent ? ESimProtocol::Rtu : ESimProtocol::Ascii);
        EXPECT_EQ(m_frame.m_strNewRowText[1], "") << "the row keeps its address";
        EXPECT_EQ(m_frame.m_strNewParams[0], "");
    }
}

// A reply to the switch is no verdict: nothing is said, and the polls go on.
TEST_F(M6530rtu, ASwitchNotTakenShowsNothingAndPollingGoesOn)
{
    CSimPowerMeter& meter = AddMeter("6530", 1);
    Open("6530", "01");
    ui::Click(m_dlg, IDC_PM_PROTOCOL_SWITCH);
    ui::Click(m_dlg, IDC_PM_SETTING);
    meter.Faults().nGarbage = 6; // line noise in place of the echo
    Tick(m_dlg);
    meter.Faults() = {};
    meter.SetProtocol(ESimProtocol::Rtu); // and the meter did not take the switch
    Tick(m_dlg);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{});
    EXPECT_TRUE(m_dlg.IsTimerActive(kPollTimer));
    // Later missed replies are only missed replies.
    meter.Faults().nSilentAfter = 0;
    Tick(m_dlg, 3);
    meter.Faults().nSilentAfter = -1;
    Tick(m_dlg, 2);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{});
    EXPECT_TRUE(m_dlg.IsTimerActive(kPollTimer));
    EXPECT_TRUE(TakeRequests().back().starts_with("01 03 03")) << "the reading cycle goes on";
}

TEST_F(M6530rtu, EnterClosesTheDialogLikeCancel)
{
    AddMeter("6530", 1);
    Open("6530", "01");
    ui::PressKey(m_dlg, Qt::Key_Return);
    EXPECT_FALSE(m_dlg.IsRunning());
    EXPECT_FALSE(m_dlg.IsTimerActive(kPollTimer));
    EXPECT_FALSE(m_link.IsRtuOpen());
}

TEST_F(M6530rtu, OpenComErrorLeavesTheDialogWithoutPolling)
{
    m_link.Detach(1);
    Open("6530", "01");
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Open Com Error!"});
    EXPECT_FALSE(m_dlg.IsTimerActive(kPollTimer));
    EXPECT_TRUE(m_dlg.IsRunning());
    // A Setting then sends nothing, so the row stays as it is.
    ui::Type(m_dlg, IDC_PM_ADDRESS, "5");
    ui::Click(m_dlg, IDC_PM_SETTING);
    EXPECT_FALSE(m_frame.m_bPowerMeterChanged);
    EXPECT_EQ(m_frame.m_strNewParams, ModuleParamBlock{});
}

// A group the meter refuses (its exception) shows nothing from then on, as does one it leaves
// unanswered three cycles in a row (silence keeps the boxes until then); the other groups show
// on, and the group shows again once the meter answers it.
TEST_F(M6530rtu, AGroupTheMeterNoLongerReportsShowsNothingUntilReadAgain)
{
    for (ESpoil spoil : {ESpoil::Refused, ESpoil::Silent}) {
        SCOPED_TRACE(SpoilName(spoil));
        CSimBus bus;
        FreshMeter(bus);
        CM6530rtu dlg;
        m_frame.m_strPowerMeterParams = {"6530", "0A", "9600", "", "", ""};
        dlg.Create(IDD_M6530RTU);
        ExpectTheLostGroupShowsNothingUntilReadAgain(dlg, spoil, "0A 03 03 07",
                                                     [&](int n) { Tick(dlg, n); });
        dlg.OnCancel();
    }
}
