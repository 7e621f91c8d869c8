// The power-meter dialog over the meter's ASCII command set, against a simulated meter.
#include "counter_power/M63508.h"
#include "ModuleFixture.h"
#include "counter_power/CounterPowerIds.h"
#include "counter_power/PowerMeterReadings.h"

#include "AsciiCommand.h"
#include "LateLine.h"
#include "PowerMeterTestUtil.h"
#include "QuotedLine.h"
#include "Resource.h"
#include "ScriptedLine.h"
#include "SimPowerMeter.h"
#include "SpoiltLine.h"
#include "Strings.h"

#include <map>

namespace {

using Requests = std::vector<std::string>;

// Cycle requests as the wire shows them: with the checksum digits when on.
std::string Wire(const std::string& text, bool checksum)
{
    return checksum ? text + AppendChecksum(text) : text;
}

// A meter whose group "0" reply is scripted.
class CScriptedMeter : public CSimPowerMeter {
public:
    CScriptedMeter() : CSimPowerMeter("6530") {}
    std::string m_strGroupA;

protected:
    std::optional<std::string> OnAscii(char lead, std::string_view body, DWORD now) override
    {
        if (lead == '#' && body == "A") return m_strGroupA;
        return CSimPowerMeter::OnAscii(lead, body, now);
    }
};

class M63508 : public CModuleFixture {
protected:
    CSimPowerMeter& AddMeter(const char* model, int address, bool checksum = false)
    {
        auto& meter = static_cast<CSimPowerMeter&>(m_bus.Add(model, address, 9600));
        meter.SetChecksum(checksum);
        return meter;
    }
    void Open(const ModuleParamBlock& block)
    {
        m_frame.m_strPowerMeterParams = block;
        m_dlg.Create(IDD_M63508);
    }
    std::string Text(int id) { return m_dlg.GetDlgItemText(id); }
    // Every reading box, group by group.
    std::vector<std::string> ReadingTexts()
    {
        std::vector<std::string> texts;
        for (const SPmGroup& group : kPmGroups) {
            for (const SPmField& field : group.fields) texts.push_back(Text(field.nBox));
        }
        return texts;
    }
    HICON Icon(int id) { return m_dlg.GetDlgItemAs<CStatic>(id)->GetIcon(); }
    void ClickLamp(int id, int modifiers = 0)
    {
        ui::ClickAt(m_dlg, ui::CentreOf(m_dlg, id), modifiers);
    }
    static void ClickAt(CDialog& dlg, int id) { ui::ClickAt(dlg, ui::CentreOf(dlg, id)); }

    CM63508 m_dlg;
};

} // namespace

TEST_F(M63508, OpensFromTheBlockAndShowsTheFixedControls)
{
    AddMeter("6539", 0x0A);
    Open({"0A", "07", "4", "01", "0", "6539"});
    EXPECT_EQ(Text(IDC_PM_ADDRESS), "10");
    EXPECT_EQ(Text(IDC_PM_MODEL), "6539");
    EXPECT_EQ(Text(IDC_PM_BAUD), "19200");
    EXPECT_EQ(Text(IDC_PM_CHECKSUM), "Enable");
    EXPECT_EQ(m_link.Line(1).dwBaud, 19200u);
    EXPECT_EQ(m_dlg.GetCheckedRadioButton(IDC_PM_COMMAND_ASCII, IDC_PM_COMMAND_MODBUS),
              IDC_PM_COMMAND_ASCII);
    for (int id : {IDC_PM_COMMAND_ASCII, IDC_PM_COMMAND_MODBUS, IDC_PM_CLEAR, IDC_PM_STEP1,
                   IDC_PM_STEP2, IDC_PM_STEP3, IDC_PM_STEP4, IDC_PM_STEP5, IDC_PM_SAVE,
                   IDC_PM_RESET, IDC_PM_DEFAULT, IDC_PM_SAVE2})
        EXPECT_FALSE(m_dlg.GetDlgItem(id)->IsWindowEnabled()) << id;
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_PM_STEP4), "   Step4 (200V,0.5A,PF=0.5)");
    EXPECT_EQ(ui::Rows(m_dlg, IDC_PM_CHECKSUM), (std::vector<std::string>{"Enable", "Disable"}));
    for (int id : kPmLampIds) EXPECT_EQ(Icon(id), IDI_LAMP_UNUSED);
    EXPECT_EQ(TakeRequests(), Requests{Wire("#0AA", true)});
}

TEST_F(M63508, EachModelHasItsReadingCycleWithAndWithoutTheChecksum)
{
    struct Case {
        const char* model;
        Requests bodies; // after the first #AAA
    } cases[] = {
        {"6530", {"#0AB", "#0AC", "#0AD", "#0AE", "#0AF", "#0AA", "#0AB"}},
        {"9539", {"#0AB", "#0AC", "#0AD", "#0AE", "#0AF", "@0AS", "#0AA", "#0AB"}},
        {"6539", {"#0AB", "#0AC", "#0AD", "#0AE", "#0AF", "@0AS", "@0AS", "#0AA", "#0AB"}},
        {"4539", {"#0AB", "#0AC", "#0AD", "#0AE", "#0AF", "@0AS", "@0AS", "#0AA", "#0AB"}},
    };
    for (bool checksum : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.model) + (checksum ? " checksum" : ""));
            CSimBus bus;
            bus.Add("6539", 0x0A, 9600).SetChecksum(checksum);
            m_link.Attach(1, bus);
            CM63508 dlg;
            m_frame.m_strPowerMeterParams = {"0A", "06", checksum ? "4" : "0", "01", "0", c.model};
            dlg.Create(IDD_M63508);
            TakeRequests();
            Tick(dlg, static_cast<int>(c.bodies.size()));
            Requests expected;
            for (const std::string& body : c.bodies) expected.push_back(Wire(body, checksum));
            EXPECT_EQ(TakeRequests(), expected);
            EXPECT_EQ(dlg.GetDlgItemText(IDC_PM_EQCAP), "00.066"); // every group was answered
        }
    }
}

TEST_F(M63508, EveryGroupReachesItsBoxes)
{
    CSimPowerMeter& meter = AddMeter("6530", 1, true);
    const std::map<int, double> inputs = {
        {kSimV1, 230.06}, {kSimI2, 65.535}, {kSimIn, 0.5},   {kSimP1, -1.0}, {kSimP, -10.0},
        {kSimQ3, 0.1},    {kSimS, 6.0},     {kSimPF2, -0.5}, {kSimF, 49.99}, {kSimEpo, 0.065536},
    };
    HoldReadings(meter, inputs);
    Open({"01", "06", "4", "01", "0", "6530"});
    Tick(m_dlg, 6);
    const std::map<int, std::string> shown = {
        {IDC_PM_V1, "230.060"}, {IDC_PM_I2, "65.535"},  {IDC_PM_IN, "00.500"},
        {IDC_PM_P1, "-1.000"},  {IDC_PM_P, "-10.000"},  {IDC_PM_Q3, "00.100"},
        {IDC_PM_S, "06.000"},   {IDC_PM_PF2, "-0.500"}, {IDC_PM_F, "49.990"},
        {IDC_PM_EPO, "00.066"},
    };
    ExpectBoxes(m_dlg, shown);
}

// A group the meter leaves unanswered keeps none of the others from being read: the cycle goes
// on, and the replies right after it are their own groups' (groups C and D read as many registers
// as B, E fewer).
TEST_F(M63508, AMissedReplyLetsTheCycleGoOn)
{
    CSimPowerMeter& meter = AddMeter("6530", 1);
    Open({"01", "06", "0", "01", "0", "6530"});
    meter.Faults().nSilentAfter = 0;
    Tick(m_dlg); // the group B request goes out unanswered
    meter.Faults().nSilentAfter = -1;
    HoldReadings(meter, {{kSimQ1, 60.0}, {kSimF, 49.0}});
    TakeRequests();
    Tick(m_dlg, 4);
    EXPECT_EQ(TakeRequests(), (Requests{"#01C", "#01D", "#01E", "#01F"}));
    EXPECT_EQ(Text(IDC_PM_Q1), "60.000");
    EXPECT_EQ(Text(IDC_PM_F), "49.000");
}

// A group the meter never answers hides none of the groups after it: those of as many registers
// (C and D after B) show their values cycle after cycle.
TEST_F(M63508, AGroupNeverAnsweredHidesNoOther)
{
    CSimPowerMeter& meter = AddMeter("6530", 1);
    CSpoiltLine silent(ESpoil::Silent, "#01B", INT_MAX);
    Open({"01", "06", "0", "01", "0", "6530"});
    Tick(m_dlg, 6);
    HoldReadings(meter, {{kSimQ1, 60.0}, {kSimS1, 70.0}, {kSimF, 49.0}});
    Tick(m_dlg, 12);
    EXPECT_EQ(Text(IDC_PM_P1), "");
    EXPECT_EQ(Text(IDC_PM_Q1), "60.000");
    EXPECT_EQ(Text(IDC_PM_S1), "70.000");
    EXPECT_EQ(Text(IDC_PM_F), "49.000");
}

// A reply of the right lead but with a register cut, more registers than its group's, or a
// character that is no hex digit, shows nothing, as a missed one does, and the cycle goes on to
// the next group.
TEST_F(M63508, AGroupReplyOfAnotherShapeShowsNothingAndTheCycleGoesOn)
{
    for (const char* reply : {">59D", ">59DE59DE59DE59DE59DE59DE59DE59DE",
                              ">59DE59DE59DE59DE59DE59DE59DG", "!0159DE59DE59DE59DE59DE59DE59DE"}) {
        SCOPED_TRACE(reply);
        CSimBus bus;
        auto scripted = std::make_unique<CScriptedMeter>();
        scripted->SetAddress(1);
        scripted->m_strGroupA = reply;
        bus.Add(std::move(scripted));
        m_link.Attach(1, bus);
        CM63508 dlg;
        m_frame.m_strPowerMeterParams = {"01", "06", "0", "01", "0", "6530"};
        dlg.Create(IDD_M63508);
        TakeRequests();
        Tick(dlg, 2);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_PM_V1), "");
        EXPECT_EQ(TakeRequests(), (Requests{"#01B", "#01C"}));
        dlg.OnCancel();
    }
}

// A group answered short shows the fields that came, each whole; the fields it lacks, and one it
// cuts, keep what they showed, as after silence. A reply that came in time is the read's own, also
// where it is as long as the group asked before.
TEST_F(M63508, AGroupAnsweredShortShowsTheFieldsThatCame)
{
    struct Case {
        const char* request;
        const char* reply;
        std::map<int, std::string> shown;
    } cases[] = {
        {"#01A",
         ">2710271027102710",
         {{IDC_PM_V1, "100.000"},
          {IDC_PM_V2, "100.000"},
          {IDC_PM_V3, "100.000"},
          {IDC_PM_I1, "10.000"},
          {IDC_PM_I2, "04.900"},
          {IDC_PM_IN, "00.200"}}},
        // The 32-bit total is cut: it keeps its value.
        {"#01B", ">0064006400640000", {{IDC_PM_P1, "10.000"}, {IDC_PM_P, "3108.500"}}},
        // Four registers, as many as group E reads.
        {"#01F", ">0000000100000001", {{IDC_PM_EPI, "00.000"}, {IDC_PM_EPO, "00.000"}}},
        {"#01F", ">000000010000000100000001", {{IDC_PM_EPI, "00.000"}, {IDC_PM_EQIND, "00.000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " " + c.reply);
        CSimBus bus;
        bus.Add("6530", 1, 9600);
        m_link.Attach(1, bus);
        CM63508 dlg;
        m_frame.m_strPowerMeterParams = {"01", "06", "0", "01", "0", "6530"};
        dlg.Create(IDD_M63508);
        Tick(dlg, 6); // every group answered whole
        CQuotedLine line(c.request, c.reply, 1);
        Tick(dlg, 7);
        EXPECT_EQ(line.Given(), 1);
        ExpectBoxes(dlg, c.shown);
        dlg.OnCancel();
    }
}

// Groups B, C and D carry as many registers: a reply to B cut short on every cycle is no late
// reply of group A, so it keeps neither C nor D from their boxes.
TEST_F(M63508, AGroupReplyCutShortEveryCycleLeavesTheNextGroupsTheirBoxes)
{
    AddMeter("6530", 1);
    CSpoiltLine line(ESpoil::Cut, "#01B", INT_MAX);
    Open({"01", "06", "0", "01", "0", "6530"});
    Tick(m_dlg, 14);
    EXPECT_GE(line.Spoilt(), 2);
    EXPECT_EQ(Text(IDC_PM_P1), "");
    for (int id : {IDC_PM_Q1, IDC_PM_S1, IDC_PM_F, IDC_PM_EPI}) EXPECT_NE(Text(id), "") << id;
}

TEST_F(M63508, RatiosAreReadAndWrittenWithoutTheChecksum)
{
    CSimPowerMeter& meter = AddMeter("6530", 1);
    meter.SetPtRatio(100);
    meter.SetCtRatio(0xFFFF);
    Open({"01", "06", "0", "01", "0", "6530"});
    Tick(m_dlg, 3); // waiting for group 3
    TakeRequests();
    ui::Click(m_dlg, IDC_PM_READ_PT);
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), (Requests{"$013", "#01A"}));
    EXPECT_EQ(Text(IDC_PM_PT_READ), "100");
    ui::Click(m_dlg, IDC_PM_READ_CT);
    Tick(m_dlg, 2);
    EXPECT_EQ(Text(IDC_PM_CT_READ), "65535");
    ui::Type(m_dlg, IDC_PM_PT_SET, "250");
    ui::Click(m_dlg, IDC_PM_SET_PT);
    ui::Type(m_dlg, IDC_PM_CT_SET, "5");
    ui::Click(m_dlg, IDC_PM_SET_CT);
    TakeRequests();
    Tick(m_dlg, 3);
    // Both writes go out, each in its turn, and then the cycle starts again.
    EXPECT_EQ(TakeRequests(), (Requests{"$01500fa", "$0160005", "#01A"}));
    EXPECT_EQ(meter.PtRatio(), 250);
    EXPECT_EQ(meter.CtRatio(), 5);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

// The meter takes its ratio requests without the checksum also while it is on, and ends its
// replies in its digits ("!0100644C", "!0182"): each request goes out once, the ratio read shows,
// and the cycle goes on through groups B to F.
TEST_F(M63508, RatioRequestsGoWithoutTheChecksumEvenWhenItIsOn)
{
    CSimPowerMeter& meter = AddMeter("6530", 1, true);
    Open({"01", "06", "4", "01", "0", "6530"});
    Tick(m_dlg);
    ui::Type(m_dlg, IDC_PM_PT_SET, "100");
    ui::Click(m_dlg, IDC_PM_SET_PT);
    TakeRequests();
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), (Requests{"$0150064", Wire("#01A", true)}));
    EXPECT_EQ(meter.PtRatio(), 100);
    ui::Click(m_dlg, IDC_PM_READ_PT);
    Tick(m_dlg, 7);
    Requests cycle;
    for (const char* group : {"#01A", "#01B", "#01C", "#01D", "#01E", "#01F"})
        cycle.push_back(Wire(group, true));
    cycle.insert(cycle.begin(), "$013");
    EXPECT_EQ(TakeRequests(), cycle);
    EXPECT_EQ(Text(IDC_PM_PT_READ), "100");
    EXPECT_EQ(Text(IDC_PM_STATUS), "");
    EXPECT_NE(Text(IDC_PM_F), "");
}

TEST_F(M63508, ATypedRatioOutside16BitsOrNotANumberIsRefusedAndNothingIsSent)
{
    AddMeter("6530", 1);
    Open({"01", "06", "0", "01", "0", "6530"});
    for (const char* typed : {"65536", "-1", "abc", "", "4294967396", "1e3"}) {
        SCOPED_TRACE(typed);
        m_boxes.m_boxes.clear();
        ui::Type(m_dlg, IDC_PM_PT_SET, typed);
        ui::Click(m_dlg, IDC_PM_SET_PT);
        ui::Type(m_dlg, IDC_PM_CT_SET, typed);
        ui::Click(m_dlg, IDC_PM_SET_CT);
        EXPECT_EQ(m_boxes.Texts().size(), 2u);
        TakeRequests();
        Tick(m_dlg);
        EXPECT_EQ(CharAt(TakeRequests().at(0), 0), '#');
    }
    EXPECT_EQ(m_boxes.Texts().at(0), "The ratio must be a number from 0 to 65535!");
}

// A ratio reply without its four digits is asked for again, twice at most: one that keeps coming
// back so is a read error, and a good one after it is read. The read lost so is asked again once
// the meter has answered another request.
TEST_F(M63508, ARatioReplyWithoutItsDigitsIsAReadError)
{
    CSimPowerMeter& meter = AddMeter("6530", 1);
    meter.SetPtRatio(100);
    Open({"01", "06", "0", "01", "0", "6530"});
    struct SSpoilt {
        const char* what;
        SSimFaults faults;
    } spoilt[] = {
        {"noise 3", {.nGarbage = 3}},
        {"noise 6", {.nGarbage = 6}},
        {"noise 9", {.nGarbage = 9}},
        {"padded", {.nLongTo = 9}}, // "!01" and six digits: no ratio of four
    };
    for (const SSpoilt& s : spoilt) {
        for (int spoiltSends : {3, 1}) {
            SCOPED_TRACE(std::string(s.what) + " " + std::to_string(spoiltSends));
            m_dlg.SetDlgItemText(IDC_PM_STATUS, "");
            m_dlg.SetDlgItemText(IDC_PM_PT_READ, "");
            Tick(m_dlg);
            TakeRequests();
            ui::Click(m_dlg, IDC_PM_READ_PT);
            meter.Faults() = s.faults;
            Tick(m_dlg, spoiltSends); // $013 goes out and the spoilt reply comes back
            meter.Faults() = {};
            Tick(m_dlg, 2);
            Requests wire = TakeRequests();
            // Three in a row, then, lost, once more as soon as the meter has answered a poll.
            EXPECT_EQ(std::ranges::count(wire, "$013"), spoiltSends == 3 ? 4 : 2);
            EXPECT_EQ(Text(IDC_PM_STATUS), spoiltSends == 3 ? "Read Error!" : "");
            EXPECT_EQ(Text(IDC_PM_PT_READ), spoiltSends == 3 ? "" : "100");
        }
    }
}

TEST_F(M63508, LampClicksSwitchTheOutputsOfA6539)
{
    CSimPowerMeter& meter = AddMeter("6539", 1);
    Open({"01", "06", "0", "01", "0", "6539"});
    Tick(m_dlg, 8); // the cycle up to the reply of its second @01S: the outputs as reported
    TakeRequests();
    ClickLamp(IDC_PM_OUTPUT0, Qt::ShiftModifier); // nothing
    ClickLamp(IDC_PM_OUTPUT0);
    Tick(m_dlg);
    EXPECT_EQ(Icon(IDC_PM_OUTPUT0), IDI_LAMP_ON);
    EXPECT_EQ(Icon(IDC_PM_OUTPUT1), IDI_LAMP_OFF);
    ClickLamp(IDC_PM_OUTPUT1);
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), (Requests{"@01O1", "@01O3", "#01A"}));
    EXPECT_EQ(meter.Outputs(), 3);
    EXPECT_EQ(Icon(IDC_PM_OUTPUT1), IDI_LAMP_ON);
    EXPECT_EQ(Text(IDC_PM_STATUS), "");
    // A click beside the lamps sends nothing.
    CPoint beside = ui::CentreOf(m_dlg, IDC_PM_OUTPUT0);
    beside.x += 40;
    ui::ClickAt(m_dlg, beside);
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), (Requests{"#01B"}));
}

// A heard output write makes the outputs it sent the meter's, not the lamps clicked since: a second
// click before the first write's answer, whose own write the meter refuses, leaves the outputs as
// the first write set them, and the next click builds on those.
TEST_F(M63508, AHeardOutputWriteReportsWhatWentOutNotALaterClick)
{
    CSimPowerMeter& meter = AddMeter("6539", 1);
    Open({"01", "06", "0", "01", "0", "6539"});
    Tick(m_dlg, 8);
    TakeRequests();
    ClickLamp(IDC_PM_OUTPUT0);
    Tick(m_dlg); // "@01O1" goes out
    ClickLamp(IDC_PM_OUTPUT1);
    {
        CScriptedLine refused(CScriptedLine::Answering("@01O3", "?01"));
        Tick(m_dlg); // heard; "@01O3" goes out, and the meter refuses it
    }
    meter.SetOption("outputs", "1"); // a refusal leaves the meter as it was
    Tick(m_dlg);
    ASSERT_EQ(TakeRequests(), (Requests{"@01O1", "@01O3", "#01A"}));
    EXPECT_EQ(Text(IDC_PM_STATUS), "DIO Error!");
    EXPECT_EQ(Icon(IDC_PM_OUTPUT1), IDI_LAMP_OFF) << "the refused output shows as the meter has it";
    ClickLamp(IDC_PM_OUTPUT0);
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), (Requests{"@01O0"}));
    EXPECT_EQ(meter.Outputs(), 0);
}

TEST_F(M63508, TheSecondStateReadOfA6539SetsTheLamps)
{
    CSimPowerMeter& meter = AddMeter("6539", 1);
    meter.SetDigitalInput(0, true);
    meter.SetOption("outputs", "2");
    Open({"01", "06", "0", "01", "0", "6539"});
    Tick(m_dlg, 7); // through group 5 and the reply of the first @01S
    EXPECT_EQ(Icon(IDC_PM_INPUT), IDI_LAMP_UNUSED); // the reply of the first @01S is not shown
    EXPECT_EQ(Icon(IDC_PM_OUTPUT1), IDI_LAMP_UNUSED);
    Tick(m_dlg);
    EXPECT_EQ(Icon(IDC_PM_INPUT), IDI_LAMP_ON);
    EXPECT_EQ(Icon(IDC_PM_INPUT_LEFT), IDI_LAMP_UNUSED);
    EXPECT_EQ(Icon(IDC_PM_OUTPUT1), IDI_LAMP_ON);
    EXPECT_EQ(Icon(IDC_PM_OUTPUT0), IDI_LAMP_OFF);
    EXPECT_EQ(m_dlg.m_bDoState, (std::array<bool, 2>{false, true}));
    meter.SetDigitalInput(0, false);
    Tick(m_dlg, 8);
    EXPECT_EQ(Icon(IDC_PM_INPUT), IDI_LAMP_OFF);
}

// An output write the meter never acknowledges says nothing while the core still sends it, and
// "DIO Error!" once its last try is not heard either.
TEST_F(M63508, AnOutputWriteNeverAcknowledgedShowsDioErrorOnceGivenUp)
{
    AddMeter("6539", 1);
    Open({"01", "06", "0", "01", "0", "6539"});
    Tick(m_dlg, 8);
    CSpoiltLine noise(ESpoil::Garbled, "@01O", INT_MAX);
    ClickLamp(IDC_PM_OUTPUT0);
    TakeRequests();
    for (int i = 0; i < 5; ++i) {
        Tick(m_dlg); // each write not heard, then a poll the meter answers
        EXPECT_EQ(Text(IDC_PM_STATUS), "") << i;
    }
    EXPECT_EQ(std::ranges::count(TakeRequests(), "@01O1"), 3);
    Tick(m_dlg);
    EXPECT_EQ(Text(IDC_PM_STATUS), "DIO Error!");
    EXPECT_EQ(TakeRequests(), Requests{"#01A"});
}

// The lamps and both ratios asked for before one tick all reach the meter.
TEST_F(M63508, WritesToSeveralControlsInOneTickAllReachTheMeter)
{
    CSimPowerMeter& meter = AddMeter("6539", 1);
    Open({"01", "06", "0", "01", "0", "6539"});
    Tick(m_dlg, 8);
    ClickLamp(IDC_PM_OUTPUT1);
    ui::Type(m_dlg, IDC_PM_PT_SET, "7");
    ui::Click(m_dlg, IDC_PM_SET_PT);
    ui::Type(m_dlg, IDC_PM_CT_SET, "9");
    ui::Click(m_dlg, IDC_PM_SET_CT);
    Tick(m_dlg, 4);
    EXPECT_EQ(meter.Outputs(), 2);
    EXPECT_EQ(meter.PtRatio(), 7);
    EXPECT_EQ(meter.CtRatio(), 9);
}

TEST_F(M63508, AMeterWithoutDigitalIoHasDisabledLampsThatTakeNoClicks)
{
    AddMeter("6530", 1);
    Open({"01", "06", "0", "01", "0", "6530"});
    for (int id : kPmLampIds) EXPECT_FALSE(m_dlg.GetDlgItem(id)->IsWindowEnabled());
    ClickLamp(IDC_PM_OUTPUT0);
    TakeRequests();
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), (Requests{"#01B"}));
}

TEST_F(M63508, SettingWritesTheConfigurationAndTheRowAsItGoesOut)
{
    struct Case {
        const char* check;
        const char* address;
        int checksumRow;
        bool modbus;
        std::string request;
        const char* checkDigit;
        const char* checksumText;
    } cases[] = {
        {"0", "2", 0, false, "%0102010640", "4", "Enable"},
        {"0", "2", 0, true, "%0102020640", "4", "Enable"},
        {"4", "17", 1, false, Wire("%0111010600", true), "0", "Disable"},
        // Bit 2 of the character code of "C" is clear: the checksum counts as off.
        {"C", "1", 0, false, "%01010106C0", "C", "Enable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        CSimBus bus;
        bus.Add("6530", 1, 9600).SetChecksum(ChecksumOn(c.check));
        m_link.Attach(1, bus);
        CM63508 dlg;
        m_frame.m_strPowerMeterParams = {"01", "06", c.check, "01", "0", "6530"};
        m_frame.m_bPowerMeterChanged = false;
        dlg.Create(IDD_M63508);
        ui::Type(dlg, IDC_PM_ADDRESS, c.address);
        ui::ChooseRow(dlg, IDC_PM_BAUD, 3);
        ui::ChooseRow(dlg, IDC_PM_CHECKSUM, c.checksumRow);
        if (c.modbus) ui::Click(dlg, IDC_PM_PROTOCOL_SWITCH);
        ui::Click(dlg, IDC_PM_SETTING);
        EXPECT_FALSE(m_frame.m_bPowerMeterChanged) << "nothing has gone out yet";
        TakeRequests();
        Tick(dlg);
        EXPECT_EQ(TakeRequests(), Requests{c.request});
        std::string address = Format("%02X", std::stoi(c.address));
        EXPECT_TRUE(m_frame.m_bPowerMeterChanged);
        EXPECT_EQ(m_frame.m_strNewRowText,
                  (RowTexts{"6530", address, "9600", c.checksumText, "智能电量模块"}));
        EXPECT_EQ(m_frame.m_strNewParams[0], address);
        EXPECT_EQ(m_frame.m_strNewParams[1], "06");
        EXPECT_EQ(m_frame.m_strNewParams[2], c.checkDigit);
        EXPECT_EQ(m_frame.m_strNewParams[3], "01");
        EXPECT_EQ(m_frame.m_strNewParams[4], "0");
    }
}

TEST_F(M63508, TheOutcomeOfTheConfigurationClosesTheDialog)
{
    struct Case {
        const char* address;
        bool modbus;
        bool silent;
        const char* message;
        int answeredAt;
        ESimProtocol protocol;
    } cases[] = {
        {"17", false, false, "Setting Configuration OK!", 0x11, ESimProtocol::Ascii},
        {"1", true, false, "Setting Modbus/RTU OK!", 0x01, ESimProtocol::Rtu},
        // Silence is success only for the switch, after which the meter no longer speaks ASCII.
        {"17", false, true, "Setting Configuration Error! \r\n Please Connect Init* to GND!", 0x01,
         ESimProtocol::Ascii},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CSimBus bus;
        auto& meter = static_cast<CSimPowerMeter&>(bus.Add("6530", 1, 9600));
        m_link.Attach(1, bus);
        m_boxes.m_boxes.clear();
        CM63508 dlg;
        m_frame.m_strPowerMeterParams = {"01", "06", "0", "01", "0", "6530"};
        dlg.Create(IDD_M63508);
        WatchTimerAtBoxes(dlg);
        Tick(dlg);
        ui::Type(dlg, IDC_PM_ADDRESS, c.address);
        if (c.modbus) ui::Click(dlg, IDC_PM_PROTOCOL_SWITCH);
        ui::Click(dlg, IDC_PM_SETTING);
        if (c.silent) meter.Faults().nSilentAfter = 0;
        Tick(dlg, 2);
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(m_boxes.m_boxes.at(0).caption, "Setting");
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_FALSE(m_link.IsAsciiOpen());
        EXPECT_FALSE(m_bTimerRanUnderBox);
        EXPECT_EQ(meter.Address(), c.answeredAt);
        EXPECT_EQ(meter.Protocol(), c.protocol);
    }
}

TEST_F(M63508, ARefusedConfigurationShowsTheInitText)
{
    AddMeter("6530", 1);
    Open({"01", "06", "0", "01", "0", "6530"});
    ui::ChooseRow(m_dlg, IDC_PM_BAUD, 4); // a new baud rate needs INIT*
    ui::Click(m_dlg, IDC_PM_SETTING);
    Tick(m_dlg, 2);
    EXPECT_EQ(
        m_boxes.Texts(),
        std::vector<std::string>{"Setting Configuration Error! \r\n Please Connect Init* to GND!"});
    EXPECT_FALSE(m_dlg.IsRunning());
}

TEST_F(M63508, ATypedChecksumTextKeepsTheModulesSetting)
{
    AddMeter("6530", 1, true);
    Open({"01", "06", "4", "01", "0", "6530"});
    ui::Type(m_dlg, IDC_PM_CHECKSUM, "maybe");
    ui::Click(m_dlg, IDC_PM_SETTING);
    TakeRequests();
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), Requests{Wire("%0101010640", true)});
    EXPECT_EQ(m_frame.m_strNewParams[2], "4");
    EXPECT_EQ(m_frame.m_strNewRowText[3], "Enable");
}

TEST_F(M63508, TheSettingsBoxesShowTheBlockAndWriteItBackUntouched)
{
    AddMeter("6530", 0x22);
    m_frame.m_strPowerMeterParams = {"22", "07", "4", "01", "0", "6530"};
    ExpectSettingsRoundTrip<CM63508>(IDD_M63508, IDC_PM_SETTING,
                                     {{IDC_PM_BAUD, 4}, {IDC_PM_CHECKSUM, 0}},
                                     {"22", "07", "4", "01", "0"}, 1);
}

TEST_F(M63508, EnterClosesTheDialogLikeCancel)
{
    AddMeter("6530", 1);
    Open({"01", "06", "0", "01", "0", "6530"});
    ui::PressKey(m_dlg, Qt::Key_Return);
    EXPECT_FALSE(m_dlg.IsRunning());
    EXPECT_FALSE(m_dlg.IsTimerActive(kPollTimer));
    EXPECT_FALSE(m_link.IsAsciiOpen());
    EXPECT_FALSE(m_frame.m_bPowerMeterChanged);
}

// While the outputs' write waits for a meter that does not answer, the lamp shows the bit the click
// asked for, and still once the meter has taken it.
TEST_F(M63508, ALampShowsTheClickWhileItsWriteWaits)
{
    CSimPowerMeter& meter = AddMeter("6539", 1);
    Open({"01", "06", "0", "01", "0", "6539"});
    Tick(m_dlg, 8);
    ASSERT_EQ(Icon(IDC_PM_OUTPUT0), IDI_LAMP_OFF);
    meter.Faults().nSilentAfter = 0;
    ClickLamp(IDC_PM_OUTPUT0);
    EXPECT_EQ(Icon(IDC_PM_OUTPUT0), IDI_LAMP_ON);
    Tick(m_dlg, 4);
    EXPECT_EQ(Icon(IDC_PM_OUTPUT0), IDI_LAMP_ON);
    meter.Faults() = {};
    Tick(m_dlg, 10);
    EXPECT_EQ(meter.Outputs(), 1);
    EXPECT_EQ(Icon(IDC_PM_OUTPUT0), IDI_LAMP_ON);
    EXPECT_EQ(Icon(IDC_PM_OUTPUT1), IDI_LAMP_OFF);
}

// Nothing tests the reply to a ratio's set: "!" and the address or ">" take it, and the set goes
// out once.
TEST_F(M63508, ARatioSetIsTakenByEitherAcknowledgement)
{
    struct Case {
        int edit;
        int button;
        const char* write;
        const char* reply;
    } cases[] = {
        {IDC_PM_PT_SET, IDC_PM_SET_PT, "$01500fa", ">"},
        {IDC_PM_PT_SET, IDC_PM_SET_PT, "$01500fa", "!01"},
        {IDC_PM_CT_SET, IDC_PM_SET_CT, "$01600fa", ">"},
        {IDC_PM_CT_SET, IDC_PM_SET_CT, "$01600fa", "!01"},
    };
    AddMeter("6530", 1);
    Open({"01", "06", "0", "01", "0", "6530"});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.write) + " answered " + c.reply);
        CQuotedLine line(c.write, c.reply, 1000);
        Tick(m_dlg);
        TakeRequests();
        ui::Type(m_dlg, c.edit, "250");
        ui::Click(m_dlg, c.button);
        Tick(m_dlg, 8);
        EXPECT_EQ(std::ranges::count(TakeRequests(), c.write), 1);
        EXPECT_EQ(Text(c.edit), "250");
    }
}

TEST_F(M63508, ASettingAfterAMissedReplyGoesOutOnTheNextTick)
{
    CSimPowerMeter& meter = AddMeter("6530", 1);
    Open({"01", "06", "0", "01", "0", "6530"});
    meter.Faults().nSilentAfter = 0;
    Tick(m_dlg); // this request gets no reply
    ui::Click(m_dlg, IDC_PM_READ_PT);
    ui::Type(m_dlg, IDC_PM_ADDRESS, "5");
    ui::Click(m_dlg, IDC_PM_SETTING);
    meter.Faults().nSilentAfter = -1;
    TakeRequests();
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), Requests{"%0105010600"});
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Setting Configuration OK!"});
    EXPECT_EQ(meter.Address(), 5);
}

TEST_F(M63508, OpenComErrorLeavesTheDialogPollingIntoSilence)
{
    m_link.Detach(1);
    Open({"01", "06", "0", "01", "0", "6530"});
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Open Com Error!"});
    EXPECT_TRUE(m_dlg.IsTimerActive(kPollTimer));
    Tick(m_dlg, 2);
    EXPECT_EQ(Text(IDC_PM_V1), "");
    // A Setting on the line that never opened sends nothing, so the row stays as it is.
    ui::Type(m_dlg, IDC_PM_ADDRESS, "5");
    ui::Click(m_dlg, IDC_PM_SETTING);
    Tick(m_dlg, 2);
    EXPECT_FALSE(m_dlg.IsRunning());
    EXPECT_FALSE(m_frame.m_bPowerMeterChanged);
    EXPECT_EQ(m_frame.m_strNewParams, ModuleParamBlock{});
}

// "Read PT" pressed after a Setting with a new address waits: the "%" goes out first, to the
// address the meter answers to, and only then is the new address the one polled.
TEST_F(M63508, ARequestPressedAfterTheSettingDoesNotDisplaceIt)
{
    CSimPowerMeter& meter = AddMeter("6530", 1);
    Open({"01", "06", "0", "01", "0", "6530"});
    Tick(m_dlg);
    ui::Type(m_dlg, IDC_PM_ADDRESS, "5");
    ui::Click(m_dlg, IDC_PM_SETTING);
    ui::Click(m_dlg, IDC_PM_READ_PT);
    TakeRequests();
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), Requests{"%0105010600"});
    Tick(m_dlg);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Setting Configuration OK!"});
    EXPECT_EQ(meter.Address(), 5);
    EXPECT_EQ(m_frame.m_strNewParams[0], "05");
}

namespace {

// The 6539's lamps as letters: the input, output bit 1, output bit 0 (R lit, W dark, G grey).
std::string DioLamps(CDialog& dlg)
{
    std::string shown;
    for (int id : {IDC_PM_INPUT, IDC_PM_OUTPUT1, IDC_PM_OUTPUT0}) {
        HICON icon = dlg.GetDlgItemAs<CStatic>(id)->GetIcon();
        shown += icon == IDI_LAMP_ON ? 'R' : icon == IDI_LAMP_OFF ? 'W' : 'G';
    }
    return shown;
}

} // namespace

// The digital I/O the meter no longer reports ("@AAS" refused, or unanswered three times in a row)
// shows grey as before its first report, and a lamp click writes nothing and says so: the meter
// may have put other outputs out meanwhile (here output 0 alone, where it reported output 1). Once
// it reports them again the lamps show them, and a click writes them with the clicked one switched.
TEST_F(M63508, OutputsTheMeterNoLongerReportsAreNeitherShownNorWritten)
{
    for (ESpoil spoil : {ESpoil::Refused, ESpoil::Silent}) {
        SCOPED_TRACE(SpoilName(spoil));
        CSimBus bus;
        auto& meter = static_cast<CSimPowerMeter&>(bus.Add("6539", 1, 9600));
        meter.SetOption("outputs", "2");
        m_link.Attach(1, bus);
        CM63508 dlg;
        m_frame.m_strPowerMeterParams = {"01", "06", "0", "01", "0", "6539"};
        dlg.Create(IDD_M63508);
        Tick(dlg, 8);
        ASSERT_EQ(DioLamps(dlg), "WRW");
        {
            CSpoiltLine lost(spoil, "@01S", INT_MAX);
            Tick(dlg, 24);
            ASSERT_TRUE(bus.Exchange(ESimProtocol::Ascii, SSimLine{}, "@01O1", 0));
            EXPECT_EQ(DioLamps(dlg), "GGG");
            TakeRequests();
            ClickAt(dlg, IDC_PM_OUTPUT1);
            Tick(dlg, 3);
            for (const std::string& r : TakeRequests()) EXPECT_FALSE(r.starts_with("@01O")) << r;
            EXPECT_EQ(dlg.GetDlgItemText(IDC_PM_STATUS), "DIO Error!");
            EXPECT_EQ(DioLamps(dlg), "GGG");
        }
        Tick(dlg, 8);
        EXPECT_EQ(DioLamps(dlg), "WWR");
        TakeRequests();
        ClickAt(dlg, IDC_PM_OUTPUT1);
        Tick(dlg);
        EXPECT_EQ(TakeRequests(), Requests{"@01O3"});
        EXPECT_EQ(meter.Outputs(), 3);
        dlg.OnCancel();
    }
}

// A group the meter refuses shows nothing from then on, as does one it leaves unanswered three
// cycles in a row (silence keeps the boxes until then); the other groups show on, and the group
// shows again once the meter answers it.
TEST_F(M63508, AGroupTheMeterNoLongerReportsShowsNothingUntilReadAgain)
{
    for (ESpoil spoil : {ESpoil::Refused, ESpoil::Silent}) {
        SCOPED_TRACE(SpoilName(spoil));
        CSimBus bus;
        bus.Add("6530", 1, 9600);
        m_link.Attach(1, bus);
        CM63508 dlg;
        m_frame.m_strPowerMeterParams = {"01", "06", "0", "01", "0", "6530"};
        dlg.Create(IDD_M63508);
        ExpectTheLostGroupShowsNothingUntilReadAgain(dlg, spoil, "#01B",
                                                     [&](int n) { Tick(dlg, n); });
        dlg.OnCancel();
    }
}

// A ratio read the meter refuses empties its box and says "Read Error!"; it is asked again once
// the meter has answered another request, and its box shows the ratio once answered. A ratio set
// the meter heard leaves the ratio read before unknown: its box empties.
TEST_F(M63508, ARatioNoLongerReportedShowsNothingAndIsAskedAgain)
{
    CSimPowerMeter& meter = AddMeter("6530", 1);
    meter.SetPtRatio(100);
    Open({"01", "06", "0", "01", "0", "6530"});
    Tick(m_dlg);
    ui::Click(m_dlg, IDC_PM_READ_PT);
    Tick(m_dlg, 2);
    ASSERT_EQ(Text(IDC_PM_PT_READ), "100");
    {
        CQuotedLine refused("$013", "?01", 1);
        ui::Click(m_dlg, IDC_PM_READ_PT);
        TakeRequests();
        Tick(m_dlg, 2);
        EXPECT_EQ(refused.Given(), 1);
        EXPECT_EQ(Text(IDC_PM_PT_READ), "");
        EXPECT_EQ(Text(IDC_PM_STATUS), "Read Error!");
        Tick(m_dlg, 2);
        EXPECT_EQ(std::ranges::count(TakeRequests(), "$013"), 2);
        EXPECT_EQ(Text(IDC_PM_PT_READ), "100");
    }
    ui::Type(m_dlg, IDC_PM_PT_SET, "250");
    ui::Click(m_dlg, IDC_PM_SET_PT);
    Tick(m_dlg, 2);
    EXPECT_EQ(meter.PtRatio(), 250);
    EXPECT_EQ(Text(IDC_PM_PT_READ), "");
}
