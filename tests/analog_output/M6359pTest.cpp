// The ASCII dialog of the four-channel output module with digital inputs against a simulated
// module.
#include "analog_output/M6359p.h"
#include "ModuleFixture.h"
#include "analog_output/OutputDiIds.h"

#include "AsciiCommand.h"
#include "DeafLine.h"
#include "LateLine.h"
#include "QuotedLine.h"
#include "Resource.h"
#include "SimOutputDi.h"
#include "SpoiltLine.h"
#include "Strings.h"

#include <set>

namespace {

using Requests = std::vector<std::string>;

// Address 07 at 9600 baud, checksum off, protocol digit "0" (ASCII), format "0".
const ModuleParamBlock kBlock = {"07", "06", "0", "0", "0", "4359A"};

// How late the replies of a late line come, in time-outs of their requests.
const double kLatenesses[] = {1.2, 1.9, 2.0, 2.1, 2.5, 2.9};

const Requests kRangeRead = {"$078C0", "$078C1", "$078C2", "$078C3",
                             "$07DC0", "$07DC1", "$07DC2", "$07DC3"};

class M6359p : public CModuleFixture {
protected:
    CSimOutputDi& AddModule(bool checksum = false)
    {
        auto& module = static_cast<CSimOutputDi&>(m_bus.Add("9359", 7, 9600));
        module.SetChecksum(checksum);
        return module;
    }
    void Open(const ModuleParamBlock& block = kBlock)
    {
        m_frame.m_strAnalogOutputParams = block;
        m_dlg.Create(IDD_M6359P);
    }
    // A dialog of its own on a bus of its own, for a run among several of one test.
    void OpenOn(CSimBus& bus, CM6359p& dlg)
    {
        m_link.Attach(1, bus);
        m_frame.m_strAnalogOutputParams = kBlock;
        dlg.Create(IDD_M6359P);
    }
    // Opens and runs the range read and one value cycle.
    void OpenAndRead(const ModuleParamBlock& block = kBlock)
    {
        Open(block);
        Tick(m_dlg, 16);
        TakeRequests();
    }
    void Ask(const std::string& request)
    {
        ASSERT_TRUE(m_bus.Exchange(ESimProtocol::Ascii, SSimLine{}, request, 0)) << request;
    }
    std::string Text(int id) { return m_dlg.GetDlgItemText(id); }
    int Row(int id) { return m_dlg.GetDlgItemAs<CComboBox>(id)->GetCurSel(); }
    HICON Lamp(int k) { return m_dlg.GetDlgItemAs<CStatic>(kOdiLampIds[k])->GetIcon(); }
    // The operator drags the slider to position and lets go of it.
    void Release(int position) { ASSERT_TRUE(ui::DragSlider(m_dlg, IDC_ODI_SLIDER, position)); }

    CM6359p m_dlg;
};

} // namespace

TEST_F(M6359p, ReadsRangesAndStartupValuesThenCyclesValuesAndInputs)
{
    CSimOutputDi& module = AddModule();
    Ask("$077C1R31");
    Ask("$077C2R32");
    Ask("#07SC2-05.000");
    Ask("#07C1+12.500");
    module.SetDigitalInput(1, true);
    module.SetDigitalInput(3, true);
    Open();
    // The listed name stands for the module's own number: the opening request goes out.
    EXPECT_EQ(TakeRequests(), Requests{"$078C0"});
    EXPECT_EQ(Text(IDC_ODI_VALUE), "+00.000");
    EXPECT_FALSE(m_dlg.GetDlgItem(IDC_ODI_BAUD)->IsWindowEnabled());

    Tick(m_dlg, 9); // the eight reads and one tick without a request
    EXPECT_EQ(TakeRequests(), kRangeRead);
    Tick(m_dlg, 6); // four values, the inputs and one tick without a request
    EXPECT_EQ(TakeRequests(), (Requests{"$076C0", "$076C1", "$076C2", "$076C3", "$07I"}));
    Tick(m_dlg);
    EXPECT_EQ(Row(kOdiRangeIds[0]), 0);
    EXPECT_EQ(Row(kOdiRangeIds[1]), 1); // read after the "R" of "!07C1R31"
    EXPECT_EQ(Row(kOdiRangeIds[2]), 2);
    EXPECT_EQ(Text(kOdiStartupIds[2]), "-05.000");
    EXPECT_EQ(Text(IDC_ODI_CHANNEL), "CH0");
    EXPECT_EQ(Text(IDC_ODI_SCALE), "0            10          20mA");
    EXPECT_EQ(Text(kOdiCurrentIds[1]), "+12.500");
    EXPECT_EQ(Text(kOdiCurrentIds[2]), "+00.000"); // a new range keeps the module's output at 0
    EXPECT_EQ(Lamp(0), IDI_LAMP_OFF);
    EXPECT_EQ(Lamp(1), IDI_LAMP_ON);
    EXPECT_EQ(Lamp(3), IDI_LAMP_ON);
    EXPECT_EQ(TakeRequests(), Requests{"$076C0"}); // every six ticks again
}

TEST_F(M6359p, WithTheChecksumOnTheInputsReplyStillCountsAsFourCharacters)
{
    CSimOutputDi& module = AddModule(true);
    module.SetDigitalInput(2, true);
    Open({"07", "06", "4", "0", "0", "4359A"});
    Tick(m_dlg, 16);
    Requests requests = TakeRequests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[2], "$078C1" + AppendChecksum("$078C1"));
    EXPECT_EQ(Lamp(2), IDI_LAMP_ON);
}

// Lamps come only from an answer to "$AAI": until the module has answered it they show the unread
// look (grey), not decoded from whatever another reading held; once answered they show the inputs,
// and a refusal makes the inputs unknown again, grey, until the module answers again.
TEST_F(M6359p, LampsStayWithoutAReadingOfTheInputs)
{
    CSimOutputDi& module = AddModule();
    Ask("#07SC0+05.000"); // "+" read as a digit would light DI0, DI1 and DI3
    module.SetDigitalInput(2, true);
    Open();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Lamp(k), IDI_LAMP_UNUSED) << k;
    Tick(m_dlg, 13); // the range read and four value reads
    module.Faults().nSilentAfter = 0;
    Tick(m_dlg);
    ASSERT_EQ(TakeRequests().back(), "$07I"); // unanswered
    module.Faults().nSilentAfter = -1;
    Tick(m_dlg, 2); // the cycle's end, then its values shown
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Lamp(k), IDI_LAMP_UNUSED) << k;

    Tick(m_dlg, 6); // the next cycle, answered
    EXPECT_EQ(Lamp(2), IDI_LAMP_ON);
    EXPECT_EQ(Lamp(0), IDI_LAMP_OFF);
    {
        CSpoiltLine refusing(ESpoil::Refused, "$07I");
        Tick(m_dlg, 6);
    }
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Lamp(k), IDI_LAMP_UNUSED) << k;
    Tick(m_dlg, 6);
    EXPECT_EQ(Lamp(2), IDI_LAMP_ON);
}

// A module whose replies come after their time-out, in time for the next request: each value
// would land in the next channel's field. The link drops each reply before the next request goes
// out, so the cycle shows as a silent one: no channel ever shows another channel's value.
TEST_F(M6359p, RepliesAfterTheTimeOutShowNoValueInAnotherChannelsField)
{
    AddModule();
    Ask("#07C0+01.000");
    Ask("#07C1+02.000");
    Ask("#07C2+03.000");
    Ask("#07C3+04.000");
    OpenAndRead();
    ASSERT_EQ(Text(kOdiCurrentIds[1]), "+02.000");
    CLateLine line;
    line.SetLate(true);
    for (int i = 0; i < 18; ++i) {
        Tick(m_dlg);
        for (int ch = 0; ch < 4; ++ch) {
            std::string shown = Text(kOdiCurrentIds[ch]);
            EXPECT_TRUE(shown == Format("+0%d.000", ch + 1) || shown.empty())
                << "tick " << i << " CH" << ch << " " << shown;
        }
    }
    EXPECT_EQ(Text(kOdiCurrentIds[1]), "");
}

// Each field of the value cycle follows its own reply: a refused value read leaves its own channel
// empty; a reply that fits no value keeps the channel's value, as a miss does, until its third
// cycle in a row; the lamps likewise, grey once the inputs are unknown. Every other field shows
// what its own reply brought.
TEST_F(M6359p, EachFieldOfTheCycleFollowsItsOwnReply)
{
    struct Case {
        const char* request;
        ESpoil spoil;
        int cycles; // spoilt in a row
        std::array<const char*, 4> shown;
        HICON lamp; // DI0's, lit since the cycle before the spoilt ones
    } cases[] = {
        {"$076C1", ESpoil::Refused, 1, {"+01.000", "", "+03.000", "+04.000"}, IDI_LAMP_ON},
        {"$076C3", ESpoil::Padded, 1, {"+01.000", "+02.000", "+03.000", "+04.000"}, IDI_LAMP_ON},
        {"$076C3", ESpoil::Padded, 3, {"+01.000", "+02.000", "+03.000", ""}, IDI_LAMP_ON},
        {"$07I", ESpoil::Refused, 1, {"+01.000", "+02.000", "+03.000", "+04.000"}, IDI_LAMP_UNUSED},
        {"$07I", ESpoil::Padded, 1, {"+01.000", "+02.000", "+03.000", "+04.000"}, IDI_LAMP_OFF},
        {"$07I", ESpoil::Cut, 1, {"+01.000", "+02.000", "+03.000", "+04.000"}, IDI_LAMP_OFF},
        {"$07I", ESpoil::Cut, 3, {"+01.000", "+02.000", "+03.000", "+04.000"}, IDI_LAMP_UNUSED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " " + SpoilName(c.spoil) + " " +
                     std::to_string(c.cycles));
        CSimBus bus;
        auto& module = static_cast<CSimOutputDi&>(bus.Add("9359", 7, 9600));
        for (int ch = 0; ch < 4; ++ch)
            bus.Exchange(ESimProtocol::Ascii, {}, Format("#07C%d+0%d.000", ch, ch + 1), 0);
        CM6359p dlg;
        OpenOn(bus, dlg);
        Tick(dlg, 16);
        module.SetDigitalInput(0, true);
        CSpoiltLine line(c.spoil, c.request, c.cycles);
        Tick(dlg, 6 * c.cycles);
        EXPECT_EQ(line.Left(), 0);
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_EQ(dlg.GetDlgItemText(kOdiCurrentIds[ch]), c.shown[static_cast<size_t>(ch)])
                << ch;
        EXPECT_EQ(dlg.GetDlgItemAs<CStatic>(kOdiLampIds[0])->GetIcon(), c.lamp);
        Tick(dlg, 6); // the next cycle, answered
        EXPECT_EQ(dlg.GetDlgItemText(kOdiCurrentIds[3]), "+04.000");
        EXPECT_EQ(dlg.GetDlgItemAs<CStatic>(kOdiLampIds[0])->GetIcon(), IDI_LAMP_ON);
        dlg.OnCancel();
    }
}

// The module's start-up values read again (Refresh) while its replies come 1.2 to 2.9 times their
// time-out late: no start-up or current value field shows another channel's value (one whose read
// is lost shows none). Once the module answers in time again the lost reads come back, and one
// press of Update writes each channel its own start-up value.
TEST_F(M6359p, AStartupUpdateAfterLateRepliesWritesNoChannelAnothersValue)
{
    auto startup = [](int ch) { return Format("+0%d.000", ch + 1); };
    auto output = [](int ch) { return Format("+0%d.000", ch + 5); };
    for (double lateness : kLatenesses) {
        SCOPED_TRACE(lateness);
        CSimBus bus;
        auto& module = static_cast<CSimOutputDi&>(bus.Add("9359", 7, 9600));
        for (int ch = 0; ch < 4; ++ch) {
            module.SetInput(ch, ch + 5.0);
            bus.Exchange(ESimProtocol::Ascii, {}, "#07SC" + std::to_string(ch) + startup(ch), 0);
        }
        CM6359p dlg;
        OpenOn(bus, dlg);
        Tick(dlg, 16);
        auto ownOrNone = [&](int id, const std::string& own) {
            std::string shown = dlg.GetDlgItemText(id);
            return shown == own || shown.empty();
        };
        {
            CLateLine line(lateness);
            line.SetLate(true);
            ui::Click(dlg, IDC_ODI_REFRESH);
            for (int i = 0; i < 60; ++i) {
                Tick(dlg);
                for (int ch = 0; ch < 4; ++ch) {
                    EXPECT_TRUE(ownOrNone(kOdiStartupIds[ch], startup(ch)))
                        << "tick " << i << " CH" << ch;
                    EXPECT_TRUE(ownOrNone(kOdiCurrentIds[ch], output(ch)))
                        << "tick " << i << " CH" << ch;
                }
            }
        }
        for (int i = 0; i < 40 && !dlg.GetDlgItem(IDC_ODI_UPDATE_STARTUP)->IsWindowEnabled(); ++i)
            Tick(dlg);
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_EQ(dlg.GetDlgItemText(kOdiStartupIds[ch]), startup(ch)) << ch;
        m_link.ClearTraffic();
        ASSERT_TRUE(ui::Click(dlg, IDC_ODI_UPDATE_STARTUP));
        Tick(dlg, 12);
        Requests sent = TakeRequests();
        for (int ch = 0; ch < 4; ++ch) {
            std::string write = "#07SC" + std::to_string(ch);
            EXPECT_EQ(std::ranges::count_if(
                          sent, [&](const std::string& r) { return r.starts_with(write); }),
                      1)
                << ch;
            EXPECT_EQ(std::ranges::count(sent, write + startup(ch)), 1) << ch;
            EXPECT_DOUBLE_EQ(module.Startup(ch), ch + 1.0) << ch;
        }
        dlg.OnCancel();
    }
}

// The first value read of the cycle left unanswered for good: every other channel and the inputs
// show what their own reads bring, cycle after cycle.
TEST_F(M6359p, AValueReadNeverAnsweredHidesNoOtherField)
{
    CSimOutputDi& module = AddModule();
    for (int ch = 0; ch < 4; ++ch) Ask(Format("#07C%d+0%d.000", ch, ch + 1));
    module.SetDigitalInput(1, true);
    CSpoiltLine silent(ESpoil::Silent, "$076C0", INT_MAX);
    OpenAndRead();
    Tick(m_dlg, 12);
    EXPECT_EQ(Text(kOdiCurrentIds[0]), "");
    for (int ch = 1; ch < 4; ++ch) EXPECT_EQ(Text(kOdiCurrentIds[ch]), Format("+0%d.000", ch + 1));
    EXPECT_EQ(Lamp(1), IDI_LAMP_ON);
    EXPECT_EQ(Lamp(0), IDI_LAMP_OFF);
}

TEST_F(M6359p, NoReplyLeavesTheRangesAndShowsNoValues)
{
    CSimOutputDi& module = AddModule();
    module.Faults().nSilentAfter = 0;
    Open();
    Tick(m_dlg, 16);
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(Row(kOdiRangeIds[ch]), -1);
    EXPECT_EQ(Text(kOdiCurrentIds[0]), ""); // no piece of "ERROR" is a value
}

TEST_F(M6359p, ARangeChangeIsWrittenAndItsOutcomeShown)
{
    CSimOutputDi& module = AddModule();
    OpenAndRead();
    ui::ChooseRow(m_dlg, kOdiRangeIds[3], 2);
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), (Requests{"$077C3R32", "$076C0"}));
    EXPECT_EQ(Text(IDC_ODI_RESPOND), "Change Successful");
    EXPECT_EQ(module.ChannelType(3), 0x32);
    // Refused, the list shows the module's range again.
    CSpoiltLine refusing(ESpoil::Declined, "$077C3");
    refusing.HideFrom(m_bus);
    ui::ChooseRow(m_dlg, kOdiRangeIds[3], 0);
    Tick(m_dlg, 2);
    EXPECT_EQ(Text(IDC_ODI_RESPOND), "Change UnSuccessful");
    EXPECT_EQ(Row(kOdiRangeIds[3]), 2);
    EXPECT_EQ(module.ChannelType(3), 0x32);
}

TEST_F(M6359p, TheSliderFillsTheValueAndOutputSendsItForTheSelectedChannel)
{
    CSimOutputDi& module = AddModule();
    Ask("$077C2R32");
    OpenAndRead();
    struct Case {
        int channel;
        int position;
        const char* text;
        const char* request;
    } cases[] = {
        {0, 12500, "+12.500", "#07C0+12.500"},
        {2, 5000, "-05.000", "#07C2-05.000"}, // +/-10 V: the position less 10000
        {2, 20000, "+10.000", "#07C2+10.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        ui::ChooseRow(m_dlg, IDC_ODI_CHANNEL, c.channel);
        Release(c.position);
        EXPECT_EQ(Text(IDC_ODI_VALUE), c.text);
        EXPECT_TRUE(TakeRequests().empty()); // a release sends nothing
        ui::Click(m_dlg, IDC_ODI_OUTPUT);
        Tick(m_dlg, 2);
        EXPECT_EQ(TakeRequests(), (Requests{c.request, "$076C0"}));
    }
    EXPECT_DOUBLE_EQ(module.Output(2), 10.0);
}

TEST_F(M6359p, AClickOnTheSlidersGrooveFillsTheValueThatOutputSends)
{
    CSimOutputDi& module = AddModule();
    OpenAndRead();
    ui::ChooseRow(m_dlg, IDC_ODI_CHANNEL, 1);
    m_dlg.GetDlgItemAs<CSliderCtrl>(IDC_ODI_SLIDER)->SetPos(5000);
    ASSERT_TRUE(ui::PressSlider(m_dlg, IDC_ODI_SLIDER, ui::SliderSpot::GrooveAfterThumb));
    int position = m_dlg.GetDlgItemAs<CSliderCtrl>(IDC_ODI_SLIDER)->GetPos();
    ASSERT_GT(position, 5000);
    std::string value = Format("+%02d.%03d", position / 1000, position % 1000);
    EXPECT_EQ(Text(IDC_ODI_VALUE), value);
    EXPECT_TRUE(TakeRequests().empty());
    ui::Click(m_dlg, IDC_ODI_OUTPUT);
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), (Requests{"#07C1" + value, "$076C0"}));
    EXPECT_DOUBLE_EQ(module.Output(1), position / 1000.0);
}

// Values the channel's range cannot take, or that are no number, are refused and nothing goes
// out; without a channel chosen neither the slider nor Output do anything.
TEST_F(M6359p, OnlyValuesInsideTheChannelsRangeGoOut)
{
    AddModule();
    OpenAndRead();
    for (const char* typed : {"25", "-1", "abc", "1.2.3", "", "+5.00x1", "20.0005"}) {
        SCOPED_TRACE(typed);
        m_boxes.m_boxes.clear();
        ui::Type(m_dlg, IDC_ODI_VALUE, typed);
        ui::Click(m_dlg, IDC_ODI_OUTPUT);
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Please Input Valid Value!"});
        Tick(m_dlg);
        for (const std::string& r : TakeRequests()) EXPECT_NE(r.substr(0, 4), "#07C") << r;
    }
    m_dlg.GetDlgItemAs<CComboBox>(IDC_ODI_CHANNEL)->SetCurSel(-1);
    ui::Type(m_dlg, IDC_ODI_VALUE, "+05.000");
    Release(7000);
    EXPECT_EQ(Text(IDC_ODI_VALUE), "+05.000");
    ui::Click(m_dlg, IDC_ODI_OUTPUT);
    Tick(m_dlg, 2);
    for (const std::string& r : TakeRequests()) EXPECT_NE(r.substr(0, 4), "#07C") << r;
}

// A typed value with more decimals than three is rounded to three, then checked against the range.
TEST_F(M6359p, TypedValuesAreRoundedToThreeDecimals)
{
    AddModule();
    OpenAndRead();
    struct Case {
        const char* typed;
        const char* request;
    } cases[] = {
        {"+5.0001", "#07C0+05.000"},  {"5.0005", "#07C0+05.001"},  {"12.34567", "#07C0+12.346"},
        {"19.99951", "#07C0+20.000"}, {"20.0004", "#07C0+20.000"},
    };
    ui::ChooseRow(m_dlg, IDC_ODI_CHANNEL, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_boxes.m_boxes.clear();
        ui::Type(m_dlg, IDC_ODI_VALUE, c.typed);
        ui::Click(m_dlg, IDC_ODI_OUTPUT);
        EXPECT_TRUE(m_boxes.Texts().empty());
        Tick(m_dlg, 2);
        EXPECT_EQ(TakeRequests(), (Requests{c.request, "$076C0"}));
    }
}

TEST_F(M6359p, StartupValuesAreWrittenInTurnAndTheBoxShowsWithPollingBehindIt)
{
    CSimOutputDi& module = AddModule();
    OpenAndRead();
    for (int ch = 0; ch < 4; ++ch) ui::Type(m_dlg, kOdiStartupIds[ch], Format("%d", 4 + ch));
    int ticksUnderBox = 0;
    m_boxes.m_onBox = [&](const MessageBoxRequest&) {
        EXPECT_TRUE(m_dlg.IsTimerActive(kPollTimer));
        m_dlg.FireTimer(kPollTimer);
        ++ticksUnderBox;
        return IDOK;
    };
    ui::Click(m_dlg, IDC_ODI_UPDATE_STARTUP);
    Tick(m_dlg, 8);
    // A read stands between two writes, so that no write takes another's late reply.
    Requests requests = TakeRequests();
    EXPECT_EQ(Requests(requests.begin(), requests.begin() + 7),
              (Requests{"#07SC0+04.000", "$076C0", "#07SC1+05.000", "$076C0", "#07SC2+06.000",
                        "$076C0", "#07SC3+07.000"}));
    ASSERT_EQ(m_boxes.Texts(), std::vector<std::string>{"Update Channel Setup Succeeded"});
    EXPECT_EQ(m_boxes.m_boxes[0].caption, "talvik4333");
    EXPECT_EQ(ticksUnderBox, 1);
    // The range read starts again, and goes on behind the box.
    EXPECT_EQ(Requests(requests.begin() + 7, requests.end()), (Requests{"$078C0", "$078C1"}));
    EXPECT_DOUBLE_EQ(module.Startup(3), 7.0);
    EXPECT_TRUE(m_dlg.IsRunning());
}

// Each startup value is a write of its own: a refused one shows the module's value again and the
// others are still written; no success is shown, and the range read starts again once all four
// are settled.
TEST_F(M6359p, ARefusedStartupValueShowsTheModulesValueAndNoSuccess)
{
    CSimOutputDi& module = AddModule();
    Ask("#07SC1+03.000");
    OpenAndRead();
    for (int ch = 0; ch < 4; ++ch) ui::Type(m_dlg, kOdiStartupIds[ch], "5");
    CSpoiltLine refusing(ESpoil::Declined, "#07SC1");
    refusing.HideFrom(m_bus);
    ui::Click(m_dlg, IDC_ODI_UPDATE_STARTUP);
    Tick(m_dlg, 4);
    EXPECT_EQ(Text(kOdiStartupIds[1]), "+03.000");
    EXPECT_EQ(Text(kOdiStartupIds[2]), "5") << "a value still to be written stays";
    Tick(m_dlg, 4);
    Requests requests = TakeRequests();
    EXPECT_EQ(std::ranges::count(requests, "#07SC1+05.000"), 1);
    EXPECT_EQ(requests.back(), "$078C0");
    EXPECT_TRUE(m_boxes.m_boxes.empty());
    EXPECT_DOUBLE_EQ(module.Startup(1), 3.0);
    EXPECT_DOUBLE_EQ(module.Startup(3), 5.0);
    Tick(m_dlg, 9);
    EXPECT_EQ(Text(kOdiStartupIds[3]), "+05.000");
}

TEST_F(M6359p, UpdateSendsTheConfigurationAndTheFlagFollowsTheAcknowledgement)
{
    struct Case {
        int protocolRow;
        int checksumRow;
        const char* request;
        const char* check;
    } cases[] = {
        {0, 1, "%0008000600", "0"},
        {1, 1, "%0008000680", "0"},
        {1, 0, "%00080006C0", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        CSimBus bus;
        bus.Add("9359", 0, 9600).SetInit(true);
        m_link.Attach(1, bus);
        m_frame.m_bAnalogOutputChanged = false;
        m_boxes.m_boxes.clear();
        m_frame.m_strAnalogOutputParams = {"00", "06", "0", "0", "0", "4359A"};
        CM6359p dlg;
        dlg.Create(IDD_M6359P);
        ui::Type(dlg, IDC_ODI_ADDRESS, "8");
        ui::ChooseRow(dlg, IDC_ODI_PROTOCOL, c.protocolRow);
        ui::ChooseRow(dlg, IDC_ODI_CHECKSUM, c.checksumRow);
        ui::Click(dlg, IDC_ODI_UPDATE);
        EXPECT_FALSE(m_frame.m_bAnalogOutputChanged);
        m_link.ClearTraffic();
        dlg.FireTimer(kPollTimer);
        EXPECT_EQ(m_link.Requests(), Requests{c.request});
        dlg.FireTimer(kPollTimer);
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Setting Configuration OK!"});
        EXPECT_TRUE(m_frame.m_bAnalogOutputChanged);
        EXPECT_EQ(m_frame.m_strNewRowText[1], "08"); // the texts come with the flag
        EXPECT_EQ(m_frame.m_strNewParams[2], c.check);
        EXPECT_EQ(m_frame.m_strNewParams[4], "0");
        EXPECT_FALSE(dlg.IsRunning());
    }
}

TEST_F(M6359p, ARefusedConfigurationClosesWithoutTheFlag)
{
    AddModule();
    OpenAndRead();
    ui::Type(m_dlg, IDC_ODI_ADDRESS, "9");
    ui::Click(m_dlg, IDC_ODI_UPDATE);
    m_bus.Module(0).Faults().nGarbage = 3;
    WatchTimerAtBoxes(m_dlg);
    Tick(m_dlg, 2);
    EXPECT_EQ(
        m_boxes.Texts(),
        std::vector<std::string>{"Setting Configuration Error! \r\n Please Connect Init* to GND!"});
    EXPECT_FALSE(m_bTimerRanUnderBox);
    EXPECT_FALSE(m_frame.m_bAnalogOutputChanged);
    EXPECT_FALSE(m_dlg.IsRunning());
    EXPECT_FALSE(m_link.IsAsciiOpen());
}

TEST_F(M6359p, AddressZeroIsRefused)
{
    AddModule();
    OpenAndRead();
    ui::Type(m_dlg, IDC_ODI_ADDRESS, "0");
    ui::Click(m_dlg, IDC_ODI_UPDATE);
    ASSERT_EQ(m_boxes.Texts(), std::vector<std::string>{"地址不可设置为0"});
    EXPECT_EQ(m_boxes.m_boxes[0].caption, "talvik4333");
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests()[0].substr(0, 3), "$07"); // the old address, still polled
}

// The module's answer to an output value is not fixed: "!AA" and ">" both hear it, so it goes out
// once.
TEST_F(M6359p, AnOutputIsHeardByEitherAcknowledgement)
{
    for (const char* reply : {"!07", ">"}) {
        SCOPED_TRACE(reply);
        CSimBus bus;
        auto& module = static_cast<CSimOutputDi&>(bus.Add("9359", 7, 9600));
        CM6359p dlg;
        OpenOn(bus, dlg);
        Tick(dlg, 16);
        CQuotedLine line("#07C0", reply, 1000);
        ui::Type(dlg, IDC_ODI_VALUE, "8");
        ui::Click(dlg, IDC_ODI_OUTPUT);
        TakeRequests();
        Tick(dlg, 12);
        EXPECT_EQ(std::ranges::count(TakeRequests(), "#07C0+08.000"), 1);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_ODI_VALUE), "8");
        EXPECT_DOUBLE_EQ(module.Output(0), 8.0);
        dlg.OnCancel();
    }
}

// An output refused, or given up after its last try, shows the module's value again in the value
// field and in the slider.
TEST_F(M6359p, AFailedOutputShowsTheModulesValueInTheFieldAndTheSlider)
{
    using R = CDeafLine::EReply;
    for (R reply : {R::Refused, R::Misfit}) {
        SCOPED_TRACE(reply == R::Refused ? "refused" : "misfit");
        CSimBus bus;
        CSimModule& module = bus.Add("9359", 7, 9600);
        bus.Exchange(ESimProtocol::Ascii, {}, "#07C0+02.000", 0);
        CM6359p dlg;
        OpenOn(bus, dlg);
        Tick(dlg, 16);
        CDeafLine line(module, reply, "#07C0", 1000);
        ASSERT_TRUE(ui::DragSlider(dlg, IDC_ODI_SLIDER, 8000));
        ASSERT_EQ(dlg.GetDlgItemText(IDC_ODI_VALUE), "+08.000");
        ui::Click(dlg, IDC_ODI_OUTPUT);
        Tick(dlg, 12);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_ODI_VALUE), "+02.000");
        EXPECT_EQ(dlg.GetDlgItemAs<CSliderCtrl>(IDC_ODI_SLIDER)->GetPos(), 2000);
        dlg.OnCancel();
    }
}

// A range or startup value whose read failed is asked again, three sends in a row at most; given
// up, it comes back once the module has answered another request, so that its field is filled.
TEST_F(M6359p, ARangeReadStepIsAskedAgainAfterALoss)
{
    struct Case {
        const char* request;
        ESpoil spoil;
        int losses;
    } cases[] = {
        {"$078C1", ESpoil::Silent, 3}, {"$078C1", ESpoil::Misfit, 2}, {"$078C1", ESpoil::Silent, 4},
        {"$078C1", ESpoil::Late, 3},   {"$07DC2", ESpoil::Silent, 1}, {"$07DC2", ESpoil::Cut, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " " + SpoilName(c.spoil));
        CSimBus bus;
        bus.Add("9359", 7, 9600);
        bus.Exchange(ESimProtocol::Ascii, {}, "$077C1R31", 0);
        bus.Exchange(ESimProtocol::Ascii, {}, "#07SC2+06.000", 0);
        m_link.Attach(1, bus);
        CSpoiltLine line(c.spoil, c.request, c.losses);
        CM6359p dlg;
        m_frame.m_strAnalogOutputParams = kBlock;
        dlg.Create(IDD_M6359P);
        Tick(dlg, 40);
        EXPECT_EQ(line.Left(), 0);
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(kOdiRangeIds[1])->GetCurSel(), 1);
        EXPECT_EQ(dlg.GetDlgItemText(kOdiStartupIds[2]), "+06.000");
        dlg.OnCancel();
    }
}

// What was never read is never written: a channel whose range the module refused to tell has no
// row, and Output and the startup Update, which send values in the channel's range, stay disabled
// and send nothing. Another channel's Output is there; once the channel takes a range the
// operator chose, its value goes out too.
TEST_F(M6359p, AChannelWithoutARangeTakesNoValueUntilItHasOne)
{
    CSimOutputDi& module = AddModule();
    CSpoiltLine refusing(ESpoil::Refused, "$078C0", 1000);
    Open();
    Tick(m_dlg, 20);
    ASSERT_EQ(Row(kOdiRangeIds[0]), -1);
    ASSERT_EQ(Text(IDC_ODI_CHANNEL), "CH0");
    auto enabled = [&](int id) { return m_dlg.GetDlgItem(id)->IsWindowEnabled(); };
    EXPECT_FALSE(enabled(IDC_ODI_OUTPUT));
    EXPECT_FALSE(enabled(IDC_ODI_UPDATE_STARTUP));
    ui::Type(m_dlg, IDC_ODI_VALUE, "5");
    EXPECT_FALSE(ui::Click(m_dlg, IDC_ODI_OUTPUT));
    for (int ch = 0; ch < 4; ++ch) ui::Type(m_dlg, kOdiStartupIds[ch], "6");
    EXPECT_FALSE(ui::Click(m_dlg, IDC_ODI_UPDATE_STARTUP));
    ASSERT_TRUE(ui::ChooseRow(m_dlg, IDC_ODI_CHANNEL, 1));
    EXPECT_TRUE(enabled(IDC_ODI_OUTPUT)) << "CH1's range is known";
    ASSERT_TRUE(ui::ChooseRow(m_dlg, IDC_ODI_CHANNEL, 0));
    TakeRequests();
    Tick(m_dlg, 10);
    Requests sent = TakeRequests();
    EXPECT_EQ(std::ranges::count_if(sent, [](const std::string& r) { return r[0] == '#'; }), 0);
    EXPECT_DOUBLE_EQ(module.Output(0), 0.0);
    EXPECT_DOUBLE_EQ(module.Startup(0), 0.0);

    ASSERT_TRUE(ui::ChooseRow(m_dlg, kOdiRangeIds[0], 0));
    Tick(m_dlg, 2);
    EXPECT_TRUE(enabled(IDC_ODI_OUTPUT));
    EXPECT_TRUE(enabled(IDC_ODI_UPDATE_STARTUP));
    ui::Type(m_dlg, IDC_ODI_VALUE, "5");
    EXPECT_TRUE(ui::Click(m_dlg, IDC_ODI_OUTPUT));
    TakeRequests();
    Tick(m_dlg, 2);
    EXPECT_EQ(std::ranges::count(TakeRequests(), "#07C0+05.000"), 1);
    EXPECT_DOUBLE_EQ(module.Output(0), 5.0);
}

// A step of the range read whose reply comes late every time is given up, and comes back later;
// its late reply (a value) reaches the request after it: the next startup value's read, or the
// value cycle's first. Neither takes it: no field shows another field's value.
TEST_F(M6359p, ALateStartupValueShowsInNoOtherField)
{
    CSimOutputDi& module = AddModule();
    for (int ch = 0; ch < 4; ++ch) module.SetInput(ch, ch + 1.0);
    Ask("#07SC2+06.000");
    CSpoiltLine late(ESpoil::Late, "$07DC2", INT_MAX);
    Open();
    std::set<std::string> shown;
    for (int i = 0; i < 80; ++i) {
        Tick(m_dlg);
        shown.insert(Text(kOdiCurrentIds[0]));
    }
    EXPECT_FALSE(shown.contains("+06.000"));
    EXPECT_TRUE(shown.contains("+01.000"));
    EXPECT_EQ(Text(kOdiStartupIds[2]), "");
    EXPECT_EQ(Text(kOdiStartupIds[3]), "+00.000");
}

// A range or startup value the module answered, then refuses when the range read runs again
// (Refresh), is unknown: the range list shows no row or the startup field is blank, and Output
// and the startup Update, whose writes carry it, are disabled and send nothing. Once the module
// answers again they come back.
TEST_F(M6359p, ARangeOrStartupValueRefusedAfterItsAnswerIsUnknownUntilAnsweredAgain)
{
    for (bool range : {true, false}) {
        SCOPED_TRACE(range ? "range" : "startup value");
        CSimBus bus;
        auto& module = static_cast<CSimOutputDi&>(bus.Add("9359", 7, 9600));
        bus.Exchange(ESimProtocol::Ascii, {}, "$077C1R31", 0);
        bus.Exchange(ESimProtocol::Ascii, {}, "#07SC1+06.000", 0);
        CM6359p dlg;
        OpenOn(bus, dlg);
        Tick(dlg, 16);
        auto enabled = [&](int id) { return dlg.GetDlgItem(id)->IsWindowEnabled(); };
        auto shown = [&] {
            return Format("%d", dlg.GetDlgItemAs<CComboBox>(kOdiRangeIds[1])->GetCurSel()) + "|" +
                   dlg.GetDlgItemText(kOdiStartupIds[1]);
        };
        ASSERT_EQ(shown(), "1|+06.000");
        ASSERT_TRUE(ui::ChooseRow(dlg, IDC_ODI_CHANNEL, 1));
        ASSERT_TRUE(enabled(IDC_ODI_UPDATE_STARTUP));
        {
            CSpoiltLine refusing(ESpoil::Refused, range ? "$078C1" : "$07DC1", INT_MAX);
            ui::Click(dlg, IDC_ODI_REFRESH);
            Tick(dlg, 12);
            ASSERT_TRUE(ui::ChooseRow(dlg, IDC_ODI_CHANNEL, 1)); // the range read chose CH0
            EXPECT_EQ(shown(), range ? "-1|+06.000" : "1|");
            EXPECT_EQ(enabled(IDC_ODI_OUTPUT), !range);
            EXPECT_FALSE(enabled(IDC_ODI_UPDATE_STARTUP));
            for (int id : kOdiStartupIds) ui::Type(dlg, id, "5");
            EXPECT_FALSE(ui::Click(dlg, IDC_ODI_UPDATE_STARTUP));
            m_link.ClearTraffic();
            Tick(dlg, 12);
            for (const std::string& r : TakeRequests()) EXPECT_NE(r.substr(0, 5), "#07SC") << r;
            EXPECT_DOUBLE_EQ(module.Startup(1), 6.0);
        }
        Tick(dlg, 30);
        ui::Click(dlg, IDC_ODI_REFRESH); // the fields the operator typed into show the module's
        Tick(dlg, 10);
        ASSERT_TRUE(ui::ChooseRow(dlg, IDC_ODI_CHANNEL, 1));
        EXPECT_EQ(shown(), "1|+06.000");
        EXPECT_TRUE(enabled(IDC_ODI_OUTPUT));
        EXPECT_TRUE(enabled(IDC_ODI_UPDATE_STARTUP));
        dlg.OnCancel();
    }
}

// A range write given up may have been taken: the channel's range is unknown (no row, Output
// disabled) until it is read again, and then the list shows what the module holds.
TEST_F(M6359p, ARangeWriteGivenUpLeavesTheRangeUnknownUntilItIsReadAgain)
{
    CSimOutputDi& module = AddModule();
    OpenAndRead();
    ASSERT_TRUE(ui::ChooseRow(m_dlg, IDC_ODI_CHANNEL, 2));
    {
        CSpoiltLine silent(ESpoil::Silent, [](const std::string& r) { return r == "$077C2R32"; });
        ASSERT_TRUE(ui::ChooseRow(m_dlg, kOdiRangeIds[2], 2));
        for (int i = 0; i < 12 && Text(IDC_ODI_RESPOND).empty(); ++i) Tick(m_dlg);
        EXPECT_EQ(silent.Spoilt(), 3);
    }
    EXPECT_EQ(Text(IDC_ODI_RESPOND), "Change UnSuccessful");
    EXPECT_EQ(module.ChannelType(2), 0x32) << "the module took it";
    EXPECT_EQ(Row(kOdiRangeIds[2]), -1);
    EXPECT_FALSE(m_dlg.GetDlgItem(IDC_ODI_OUTPUT)->IsWindowEnabled());
    TakeRequests();
    Tick(m_dlg, 2);
    EXPECT_EQ(std::ranges::count(TakeRequests(), "$078C2"), 1) << "read again";
    EXPECT_EQ(Row(kOdiRangeIds[2]), 2);
    EXPECT_TRUE(m_dlg.GetDlgItem(IDC_ODI_OUTPUT)->IsWindowEnabled());
}

// A range written while the module's replies come 1.2 to 2.9 times their time-out late is not
// heard and waits, with no verdict yet; once the module answers in time it goes out again and ends
// with its text, three sends in all at most.
TEST_F(M6359p, ARangeWriteUnderLateRepliesEndsWithItsText)
{
    for (double lateness : kLatenesses) {
        SCOPED_TRACE(lateness);
        CSimBus bus;
        auto& module = static_cast<CSimOutputDi&>(bus.Add("9359", 7, 9600));
        CM6359p dlg;
        OpenOn(bus, dlg);
        Tick(dlg, 16);
        m_link.ClearTraffic();
        {
            CLateLine line(lateness);
            line.SetLate(true);
            ASSERT_TRUE(ui::ChooseRow(dlg, kOdiRangeIds[3], 2));
            Tick(dlg, 10);
            EXPECT_EQ(dlg.GetDlgItemText(IDC_ODI_RESPOND), "");
            EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(kOdiRangeIds[3])->GetCurSel(), 2);
        }
        Tick(dlg, 8);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_ODI_RESPOND), "Change Successful");
        EXPECT_EQ(module.ChannelType(3), 0x32);
        long sends = std::ranges::count(TakeRequests(), "$077C3R32");
        EXPECT_GE(sends, 1);
        EXPECT_LE(sends, 3);
        dlg.OnCancel();
    }
}

// A write waiting to go out again whose channel's range becomes unknown meanwhile (a range write
// the module did not hear, given up) waits until the range is read again, then goes out with what
// is left of its tries; never heard, it ends as a refused one does. An output's field shows the
// module's output again; a startup value's field the module's startup value, and the Update ends
// without success.
TEST_F(M6359p, AWriteWhoseRangeBecameUnknownWaitsForItsRange)
{
    for (bool startup : {false, true}) {
        SCOPED_TRACE(startup ? "startup value" : "output");
        CSimBus bus;
        auto& module = static_cast<CSimOutputDi&>(bus.Add("9359", 7, 9600));
        module.SetInput(3, 2.0);
        bus.Exchange(ESimProtocol::Ascii, {}, "#07SC3+03.000", 0);
        CM6359p dlg;
        OpenOn(bus, dlg);
        Tick(dlg, 16);
        ASSERT_TRUE(ui::ChooseRow(dlg, IDC_ODI_CHANNEL, 3));
        // The module hears neither the range nor the values: each waits for an answered read.
        CSpoiltLine unheard(ESpoil::Unheard, [](const std::string& r) {
            return r == "$077C3R32" || r.starts_with("#07C3") || r.starts_with("#07SC");
        });
        unheard.HideFrom(bus);
        ASSERT_TRUE(ui::ChooseRow(dlg, kOdiRangeIds[3], 2));
        Tick(dlg, 2);
        if (startup) {
            for (int id : kOdiStartupIds) ui::Type(dlg, id, "5");
            ASSERT_TRUE(ui::Click(dlg, IDC_ODI_UPDATE_STARTUP));
        } else {
            ui::Type(dlg, IDC_ODI_VALUE, "5");
            ASSERT_TRUE(ui::Click(dlg, IDC_ODI_OUTPUT));
        }
        m_link.ClearTraffic();
        Tick(dlg, 60);
        Requests sent = TakeRequests();
        EXPECT_EQ(dlg.GetDlgItemText(IDC_ODI_RESPOND), "Change UnSuccessful");
        std::string write = startup ? "#07SC3+05.000" : "#07C3+05.000";
        EXPECT_EQ(std::ranges::count(sent, write), 3) << "its tries, the range known";
        EXPECT_EQ(dlg.GetDlgItemText(startup ? kOdiStartupIds[3] : IDC_ODI_VALUE),
                  startup ? "+03.000" : "+02.000");
        if (startup) {
            EXPECT_TRUE(m_boxes.m_boxes.empty());
            EXPECT_EQ(std::ranges::count(sent, "$078C0"), 1) << "the range read starts again";
        }
        dlg.OnCancel();
    }
}
