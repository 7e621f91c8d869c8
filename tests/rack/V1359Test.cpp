// The analog output slot dialog against the 1359 in slot 1 of a simulated rack.
#include "rack/V1359.h"
#include "DeafLine.h"
#include "LateLine.h"
#include "RackFixture.h"
#include "rack/RackIds.h"

#include "ScriptedLine.h"
#include "SpoiltLine.h"
#include "UiDriver.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>

namespace {

class V1359 : public CRackFixture {
protected:
    explicit V1359(const char* address = "50") : CRackFixture("27,59,FF,FF,FF,FF,FF,FF", address)
    {
        // Ranges: 4 ~ 20 mA, 0 ~ 20 mA, 0 ~ 10 V, 4 ~ 20 mA; outputs 4, 0, 2.5, 12.
        struct {
            char range;
            BYTE slew;
            double output;
        } channels[] = {{'1', 0x08, 4.0}, {'0', 0x00, 0.0}, {'2', 0x2C, 2.5}, {'1', 0x04, 12.0}};
        for (int ch = 0; ch < 4; ++ch) {
            auto& c = Module().Channel(ch);
            c.cRange = channels[ch].range;
            c.nSlew = channels[ch].slew;
            c.dOutput = channels[ch].output;
        }
        OpenLine();
        m_frame.m_strSlotAoParams = {address, "", "1", "", "", "1359"};
    }
    CSimAnalogOutputSlot& Module() { return m_pRack->SlotAs<CSimAnalogOutputSlot>(1); }
    // Opens the dialog and runs the configuration reads and one read-back cycle.
    void OpenAndRead()
    {
        m_dlg.Create(IDD_RACK_AO);
        Tick(m_dlg, 8);
        TakeRequests();
    }
    std::string Text(int id) { return m_dlg.GetDlgItemText(id); }
    int Row(int id) { return m_dlg.GetDlgItemAs<CComboBox>(id)->GetCurSel(); }
    CSliderCtrl& Slider(int ch)
    {
        return *m_dlg.GetDlgItemAs<CSliderCtrl>(rack_ao::kChannelIds[ch].nSlider);
    }
    std::vector<std::string> Outputs()
    {
        std::vector<std::string> texts;
        for (const rack_ao::SChannelIds& ids : rack_ao::kChannelIds)
            texts.push_back(Text(ids.nOutput));
        return texts;
    }

    CV1359 m_dlg;
};

class V1359AtAddress00 : public V1359 {
protected:
    V1359AtAddress00() : V1359("00") {}
};

} // namespace

TEST_F(V1359, OpeningReadsEachChannelsConfigurationThenItsOutputs)
{
    m_dlg.Create(IDD_RACK_AO);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"$50S1C0B"});
    Tick(m_dlg, 10);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{
                                  "$50S1C1B", "$50S1C2B", "$50S1C3B", "$50S1C06", "$50S1C16",
                                  "$50S1C26", "$50S1C36", "$50S1C06", "$50S1C16", "$50S1C26"}));
    struct Case {
        int row;
        const char* unit;
        int min, max;
        const char* output;
        int position;
    } cases[] = {{1, "mA", 4, 20, "04.000", 4},
                 {0, "mA", 0, 20, "00.000", 0},
                 {2, "V", 0, 10, "02.500", 2},
                 {1, "mA", 4, 20, "12.000", 12}};
    for (int ch = 0; ch < 4; ++ch) {
        SCOPED_TRACE(ch);
        const Case& c = cases[ch];
        const rack_ao::SChannelIds& ids = rack_ao::kChannelIds[ch];
        EXPECT_EQ(Row(ids.nRange), c.row);
        EXPECT_EQ(Text(ids.nOutputUnit), c.unit);
        EXPECT_EQ(Text(ids.nReadBackUnit), c.unit);
        EXPECT_EQ(Slider(ch).GetRangeMin(), c.min);
        EXPECT_EQ(Slider(ch).GetRangeMax(), c.max);
        EXPECT_EQ(Text(ids.nReadBack), c.output);
        EXPECT_EQ(Text(ids.nOutput), c.output);
        EXPECT_EQ(Slider(ch).GetPos(), c.position);
    }
    EXPECT_EQ(Text(rack_ao::IDC_FORMAT), "Engineering Units");
    EXPECT_TRUE(ui::ShowsWholeText(m_dlg, rack_ao::IDC_FORMAT)) << "the whole text";
    EXPECT_EQ(ui::Rows(m_dlg, rack_ao::IDC_SLEW)[1], "0.0125mV/sec");
    EXPECT_EQ(Row(rack_ao::IDC_SLEW), 2);                                  // "08"
    EXPECT_FALSE(m_dlg.GetDlgItem(rack_ao::IDC_TRIM4)->IsWindowEnabled()); // address 50
    // The read-backs keep coming; the output edits are filled once.
    Module().Channel(0).dOutput = 7.25;
    Tick(m_dlg, 4);
    EXPECT_EQ(Text(rack_ao::kChannelIds[0].nReadBack), "07.250");
    EXPECT_EQ(Text(rack_ao::kChannelIds[0].nOutput), "04.000");
}

TEST_F(V1359, ChangingTheChannelRereadsAllConfigurationsAndRefillsTheSlewList)
{
    OpenAndRead();
    ASSERT_TRUE(ui::ChooseRow(m_dlg, rack_ao::IDC_CHANNEL, 2));
    Tick(m_dlg, 4);
    EXPECT_EQ(TakeRequests(),
              (std::vector<std::string>{"$50S1C0B", "$50S1C1B", "$50S1C2B", "$50S1C3B"}));
    EXPECT_EQ(ui::Rows(m_dlg, rack_ao::IDC_SLEW)[1], "0.0625V/sec");
    EXPECT_EQ(Row(rack_ao::IDC_SLEW), 11);
}

TEST_F(V1359, SendChecksItsChannelsRangeAndPadsTheValue)
{
    OpenAndRead();
    struct Case {
        int ch;
        const char* typed;
        const char* request; // nothing: refused with a message
    } cases[] = {
        {0, "5", "#50S1C005.000"},
        {0, "20", "#50S1C020.000"},
        {0, "12.3456", "#50S1C012.346"},
        {1, "0", "#50S1C100.000"},
        {1, "abc", "#50S1C100.000"},
        {0, "3", nullptr},
        {2, "10.5", nullptr},
        {2, "10", "#50S1C210.000"},
        {3, "1e9", nullptr},
        {3, "99999999999999999999999999999999999999999", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_boxes.m_boxes.clear();
        ui::Type(m_dlg, rack_ao::kChannelIds[c.ch].nOutput, c.typed);
        ASSERT_TRUE(ui::Click(m_dlg, rack_ao::kChannelIds[c.ch].nSend));
        Tick(m_dlg, 2);
        std::vector<std::string> requests = TakeRequests();
        if (!c.request) {
            EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Please Input Valid Value!"});
            for (const std::string& r : requests) EXPECT_NE(r[0], '#');
            continue;
        }
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests[0], c.request);
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Update Output Value Succeeded!"});
        EXPECT_EQ(Text(rack_ao::kChannelIds[c.ch].nOutput), std::string(c.request).substr(7));
    }
}

// A Send the module does not hear waits, its channel keeping the operator's value, and goes out
// again once the module answers a read-back; a Send it refuses is reported, and its channel shows
// the module's value again: the output edit and slider now, and the edit after a later Send of
// another channel.
TEST_F(V1359, AnUnheardSendWaitsForTheModuleAndARefusedOneShowsItsValueAgain)
{
    OpenAndRead();
    const rack_ao::SChannelIds& ch3 = rack_ao::kChannelIds[3];
    std::string module = Text(ch3.nReadBack);
    m_pRack->Faults().nSilentAfter = 0;
    ui::Type(m_dlg, ch3.nOutput, "6");
    ui::Click(m_dlg, ch3.nSend);
    Tick(m_dlg, 6);
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_EQ(Text(ch3.nOutput), "6");
    EXPECT_EQ(Slider(3).GetPos(), 6);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"#50S1C306.000", "$50S1C06", "$50S1C16",
                                                        "$50S1C26", "$50S1C36", "$50S1C06"}));
    m_pRack->Faults().nSilentAfter = -1;
    Tick(m_dlg, 4);
    EXPECT_EQ(TakeRequests(),
              (std::vector<std::string>{"$50S1C16", "#50S1C306.000", "$50S1C06", "$50S1C16"}));
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Update Output Value Succeeded!"});
    EXPECT_EQ(Module().Channel(3).dOutput, 6.0);
    EXPECT_EQ(Text(ch3.nOutput), "06.000");

    m_boxes.m_boxes.clear();
    {
        CDeafLine line(*m_pRack, CDeafLine::EReply::Refused, "#50S1C3");
        ui::Type(m_dlg, ch3.nOutput, "9");
        ui::Click(m_dlg, ch3.nSend);
        Tick(m_dlg, 6);
    }
    EXPECT_EQ(std::ranges::count(TakeRequests(), "#50S1C309.000"), 1) << "refused: not again";
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Update Output Value Error!"});
    EXPECT_EQ(Module().Channel(3).dOutput, 6.0);
    EXPECT_EQ(Text(ch3.nReadBack), "06.000");
    EXPECT_EQ(Text(ch3.nOutput), "06.000");
    EXPECT_EQ(Slider(3).GetPos(), 6);
    ui::Type(m_dlg, rack_ao::kChannelIds[0].nOutput, "5");
    ui::Click(m_dlg, rack_ao::kChannelIds[0].nSend);
    Tick(m_dlg, 2);
    EXPECT_EQ(m_boxes.Texts().back(), "Update Output Value Succeeded!");
    EXPECT_EQ(Text(ch3.nOutput), "06.000");
}

TEST_F(V1359, MovingASliderFillsEveryOutputEditAndSendsNothing)
{
    OpenAndRead();
    Slider(1).SetPos(7);
    m_dlg.OnHScroll(SB_THUMBTRACK, 7, &Slider(1));
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"4.000", "7.000", "2.000", "12.000"}));
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"$50S1C16"});
}

TEST_F(V1359, UpdatesSendRangeAndSlewAndReportTheirOutcome)
{
    OpenAndRead();
    ui::ChooseRow(m_dlg, rack_ao::kChannelIds[2].nRange, 0);
    ui::Click(m_dlg, rack_ao::kChannelIds[2].nUpdate);
    Tick(m_dlg, 2);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Update Channel2 Succeeded!"});
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$50S1C2A302C", "$50S1C0B"}));
    EXPECT_EQ(Module().Channel(2).cRange, '0');

    ui::ChooseRow(m_dlg, rack_ao::IDC_SLEW, 3);
    ui::Click(m_dlg, rack_ao::IDC_UPDATE);
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$50S1C0A310C", "$50S1C06"}));
    EXPECT_EQ(m_boxes.Texts().back(), "Update Setting Succeeded!");
    EXPECT_EQ(Module().Channel(0).nSlew, 0x0C);

    ui::Click(m_dlg, rack_ao::kChannelIds[3].nInitial);
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$50S1C34", "$50S1C0B"}));
    EXPECT_EQ(m_boxes.Texts().back(), "Startup Calibration Succeeded!");

    m_pRack->Faults().bRefuseSettings = true;
    ui::Click(m_dlg, rack_ao::kChannelIds[0].nUpdate);
    Tick(m_dlg, 2);
    EXPECT_EQ(m_boxes.Texts().back(), "Update Channel0 Error!");
}

// A setting the module did not hear waits for a read-back it answers and goes out again; one that
// came back answered by something else three times is given up with its error text, and the slew
// list shows the module's slew again.
TEST_F(V1359, ASettingNotHeardGoesOutAgainAndIsGivenUpAfterItsThirdMisfit)
{
    OpenAndRead();
    {
        CSpoiltLine line(ESpoil::Silent, "$50S1C0A3");
        ui::ChooseRow(m_dlg, rack_ao::IDC_SLEW, 3);
        ui::Click(m_dlg, rack_ao::IDC_UPDATE);
        Tick(m_dlg, 4);
        EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$50S1C0A310C", "$50S1C06",
                                                            "$50S1C0A310C", "$50S1C06"}));
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Update Setting Succeeded!"});
    }
    m_boxes.m_boxes.clear();
    CDeafLine line(*m_pRack, CDeafLine::EReply::Misfit, "$50S1C0A3", INT_MAX);
    ui::ChooseRow(m_dlg, rack_ao::IDC_SLEW, 5);
    ui::Click(m_dlg, rack_ao::IDC_UPDATE);
    Tick(m_dlg, 12);
    std::vector<std::string> wire = TakeRequests();
    EXPECT_EQ(std::ranges::count(wire, "$50S1C0A3114"), 3);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Update Setting Error!"});
    EXPECT_EQ(Row(rack_ao::IDC_SLEW), 3);
    EXPECT_EQ(Module().Channel(0).nSlew, 0x0C);
}

// A slew Update whose reply did not come, and whose channel the operator left before its answer,
// goes out no more: never to the channel chosen now. It ends as one given up, with its error text,
// and the configuration it may have changed is read again.
TEST_F(V1359, AnUnansweredSlewUpdateEndsWhenTheChannelIsLeft)
{
    OpenAndRead();
    const BYTE channel1Slew = Module().Channel(1).nSlew;
    {
        CSpoiltLine line(ESpoil::Silent, "$50S1C0A");
        ui::ChooseRow(m_dlg, rack_ao::IDC_SLEW, 3);
        ui::Click(m_dlg, rack_ao::IDC_UPDATE);
        Tick(m_dlg);
        ASSERT_EQ(TakeRequests(), std::vector<std::string>{"$50S1C0A310C"});
        ui::ChooseRow(m_dlg, rack_ao::IDC_CHANNEL, 1);
        Tick(m_dlg, 12);
    }
    for (const std::string& request : TakeRequests())
        EXPECT_FALSE(request.starts_with("$50S1C1A")) << request;
    EXPECT_EQ(Module().Channel(1).nSlew, channel1Slew);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Update Setting Error!"});
}

// A configuration read answered by a read-back reply that came late ("!50" and "04.000") is no
// configuration: its ".0" is no slew code. Given up, the read is no longer known: the channel's
// range and the slew list show none, and its Update sends nothing until it has come back; then it
// sends the slew the module told.
TEST_F(V1359, ALateReadBackIsNoConfiguration)
{
    OpenAndRead();
    {
        CScriptedLine line(CScriptedLine::Answering("$50S1C0B", "!5004.000"));
        ui::ChooseRow(m_dlg, rack_ao::IDC_CHANNEL, 0);
        Tick(m_dlg, 8);
    }
    EXPECT_EQ(Row(rack_ao::kChannelIds[0].nRange), -1);
    EXPECT_EQ(Row(rack_ao::IDC_SLEW), -1);
    EXPECT_FALSE(m_dlg.GetDlgItem(rack_ao::kChannelIds[0].nUpdate)->IsWindowEnabled());
    TakeRequests();
    m_dlg.OnUpdateChannel<0>(); // as if the button took the click
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Choose the Output Range!"});
    Tick(m_dlg, 2);
    for (const std::string& r : TakeRequests()) EXPECT_FALSE(r.starts_with("$50S1C0A")) << r;
    Tick(m_dlg, 60); // the lost read comes back
    TakeRequests();
    ASSERT_EQ(Row(rack_ao::kChannelIds[0].nRange), 1);
    ui::Click(m_dlg, rack_ao::kChannelIds[0].nUpdate);
    Tick(m_dlg, 2);
    std::vector<std::string> wire = TakeRequests();
    ASSERT_FALSE(wire.empty());
    EXPECT_EQ(wire[0], "$50S1C0A3108");
    EXPECT_EQ(Module().Channel(0).nSlew, 0x08);
}

TEST_F(V1359, UpdatesWithoutASelectedRowNameTheListAndSendNothing)
{
    Module().Channel(0).nSlew = 0x30; // no row of the slew list
    Module().Channel(1).cRange = '7'; // no row of the range list
    OpenAndRead();
    EXPECT_EQ(Row(rack_ao::IDC_SLEW), -1);
    EXPECT_EQ(Row(rack_ao::kChannelIds[1].nRange), -1);
    EXPECT_EQ(Text(rack_ao::kChannelIds[1].nOutputUnit), "mA");
    ui::Click(m_dlg, rack_ao::IDC_UPDATE);
    ui::Click(m_dlg, rack_ao::kChannelIds[1].nUpdate);
    Tick(m_dlg, 4);
    for (const std::string& r : TakeRequests()) EXPECT_EQ(r.find('A'), std::string::npos) << r;
    EXPECT_EQ(m_boxes.Texts(),
              (std::vector<std::string>{"Choose the Slew Rate!", "Choose the Output Range!"}));
}

// A chosen channel whose range the module never told: the general Update names the range it
// lacks and sends nothing.
TEST_F(V1359, AGeneralUpdateForAChannelWhoseRangeWasNeverReadNamesTheRange)
{
    m_pRack->Faults().nSilentAfter = 1; // channel 0's configuration only
    OpenAndRead();
    ASSERT_GE(Row(rack_ao::IDC_SLEW), 0);
    ui::ChooseRow(m_dlg, rack_ao::IDC_CHANNEL, 1);
    ui::Click(m_dlg, rack_ao::IDC_UPDATE);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Choose the Output Range!"});
    Tick(m_dlg, 4);
    for (const std::string& r : TakeRequests()) EXPECT_EQ(r.find("A3"), std::string::npos) << r;
}

TEST_F(V1359, WithTheChecksumOnRepliesLoseTheirDigits)
{
    ChecksumOn();
    OpenAndRead();
    EXPECT_EQ(Text(rack_ao::kChannelIds[3].nReadBack), "12.000");
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), Wire({"$50S1C16"}));
}

TEST_F(V1359AtAddress00, TrimButtonsFollowTheChosenChannelsRange)
{
    OpenAndRead();
    EXPECT_TRUE(m_dlg.GetDlgItem(rack_ao::IDC_TRIM4)->IsWindowEnabled());
    EXPECT_TRUE(m_dlg.GetDlgItem(rack_ao::IDC_TRIM20)->IsWindowEnabled());
    ui::ChooseRow(m_dlg, rack_ao::IDC_CHANNEL, 1); // 0 ~ 20 mA
    Tick(m_dlg, 4);
    EXPECT_FALSE(m_dlg.GetDlgItem(rack_ao::IDC_TRIM4)->IsWindowEnabled());
}

// A channel's Update writes the slew rate the module reported for it: until its configuration has
// come, the channel's Update is disabled and nothing goes out; once it comes, it works.
TEST_F(V1359, AChannelsUpdateWaitsForItsConfiguration)
{
    {
        CSpoiltLine silent(ESpoil::Silent, "$50S1C0B", INT_MAX);
        m_dlg.Create(IDD_RACK_AO);
        Tick(m_dlg, 12);
        EXPECT_FALSE(m_dlg.GetDlgItem(rack_ao::kChannelIds[0].nUpdate)->IsWindowEnabled());
        EXPECT_TRUE(m_dlg.GetDlgItem(rack_ao::kChannelIds[1].nUpdate)->IsWindowEnabled());
        ASSERT_TRUE(ui::ChooseRow(m_dlg, rack_ao::kChannelIds[0].nRange, 2));
        EXPECT_FALSE(ui::Click(m_dlg, rack_ao::kChannelIds[0].nUpdate));
        Tick(m_dlg, 6);
        for (const std::string& r : TakeRequests()) EXPECT_FALSE(r.starts_with("$50S1C0A")) << r;
    }
    Tick(m_dlg, 60);
    EXPECT_TRUE(m_dlg.GetDlgItem(rack_ao::kChannelIds[0].nUpdate)->IsWindowEnabled());
    EXPECT_EQ(Module().Channel(0).cRange, '1');
    EXPECT_EQ(Module().Channel(0).nSlew, 0x08);
}

// A Send is checked against the range the module reported for its channel: until that has come,
// the channel's Send is disabled and nothing goes out, not even a value past every range; once it
// comes, the check refuses that value.
TEST_F(V1359, ASendWaitsForItsChannelsRange)
{
    {
        CSpoiltLine silent(ESpoil::Silent, "$50S1C0B", INT_MAX);
        m_dlg.Create(IDD_RACK_AO);
        Tick(m_dlg, 12);
        EXPECT_FALSE(m_dlg.GetDlgItem(rack_ao::kChannelIds[0].nSend)->IsWindowEnabled());
        EXPECT_TRUE(m_dlg.GetDlgItem(rack_ao::kChannelIds[1].nSend)->IsWindowEnabled());
        ui::Type(m_dlg, rack_ao::kChannelIds[0].nOutput, "25");
        m_dlg.OnSend<0>(); // as if the button took the click
        Tick(m_dlg, 6);
        for (const std::string& r : TakeRequests()) EXPECT_FALSE(r.starts_with("#50S1C0")) << r;
        EXPECT_TRUE(m_boxes.Texts().empty());
    }
    Tick(m_dlg, 60);
    ASSERT_TRUE(m_dlg.GetDlgItem(rack_ao::kChannelIds[0].nSend)->IsWindowEnabled());
    ui::Type(m_dlg, rack_ao::kChannelIds[0].nOutput, "25");
    ASSERT_TRUE(ui::Click(m_dlg, rack_ao::kChannelIds[0].nSend));
    Tick(m_dlg, 2);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Please Input Valid Value!"});
    for (const std::string& r : TakeRequests()) EXPECT_FALSE(r.starts_with("#50S1C0")) << r;
    EXPECT_EQ(Module().Channel(0).dOutput, 4.0);
}

// "!" and the address alone is the module's answer to a Send, but not the ">" that takes the
// value: the Send ends after one send, with its error.
TEST_F(V1359, ASendAnsweredWithTheAddressAloneEndsWithItsError)
{
    OpenAndRead();
    CQuotedLine line("#50S1C3", "!50", INT_MAX);
    ui::Type(m_dlg, rack_ao::kChannelIds[3].nOutput, "6");
    ASSERT_TRUE(ui::Click(m_dlg, rack_ao::kChannelIds[3].nSend));
    Tick(m_dlg, 12);
    EXPECT_EQ(std::ranges::count(TakeRequests(), "#50S1C306.000"), 1);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Update Output Value Error!"});
}

// A channel Update the module heard sets what the module holds: a slew Update after it writes the
// new range, not the one read before, whether the configuration read after it is silent once or
// for good (then the range is unknown, and the slew Update sends nothing and names the range).
TEST_F(V1359, ASlewUpdateAfterAHeardRangeUpdateNeverWritesTheOldRange)
{
    struct Case {
        const char* name;
        int silentReads;
        std::vector<std::string> slewWrite;
        std::vector<std::string> boxes;
    } cases[] = {
        {"re-read silent once", 1, {"$50S1C0A320C"}, {"Update Setting Succeeded!"}},
        {"re-read silent for good", INT_MAX, {}, {"Choose the Output Range!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Module().Channel(0).cRange = '1';
        m_boxes.m_boxes.clear();
        CV1359 dlg;
        dlg.Create(IDD_RACK_AO);
        Tick(dlg, 8);
        ASSERT_TRUE(ui::ChooseRow(dlg, rack_ao::kChannelIds[0].nRange, 2));
        ASSERT_TRUE(ui::Click(dlg, rack_ao::kChannelIds[0].nUpdate));
        std::optional<CSpoiltLine> silent;
        silent.emplace(ESpoil::Silent, "$50S1C0B", c.silentReads);
        Tick(dlg, 2);
        ASSERT_EQ(Module().Channel(0).cRange, '2');
        Tick(dlg, 6);
        TakeRequests();
        m_boxes.m_boxes.clear();
        dlg.GetDlgItemAs<CComboBox>(rack_ao::IDC_SLEW)->SetCurSel(3);
        ui::Click(dlg, rack_ao::IDC_UPDATE);
        Tick(dlg, 2);
        std::vector<std::string> writes;
        for (const std::string& r : TakeRequests())
            if (r.starts_with("$50S1C0A")) writes.push_back(r);
        EXPECT_EQ(writes, c.slewWrite);
        EXPECT_EQ(m_boxes.Texts(), c.boxes);
        EXPECT_EQ(Module().Channel(0).cRange, '2');
        dlg.OnCancel();
    }
}

// With every reply late by 1.2 to 2.9 time-outs, no configuration read takes the reply of the read
// before it: no channel shows its neighbour's range or slew, and a channel's Update never writes
// another channel's slew (channel 1's is "00", channel 0's "08").
TEST_F(V1359, LateRepliesShowNoNeighboursConfigurationAndAnUpdateWritesNone)
{
    for (double lateness : {1.2, 1.9, 2.0, 2.1, 2.5, 2.9}) {
        SCOPED_TRACE(lateness);
        m_boxes.m_boxes.clear();
        CV1359 dlg;
        dlg.Create(IDD_RACK_AO);
        Tick(dlg, 8);
        CLateLine line(lateness);
        line.SetLate(true);
        ASSERT_TRUE(ui::ChooseRow(dlg, rack_ao::IDC_CHANNEL, 1));
        const int ownRow[] = {1, 0, 2, 1};
        for (int tick = 0; tick < 30; ++tick) {
            Tick(dlg);
            for (int ch = 0; ch < 4; ++ch) {
                int row = dlg.GetDlgItemAs<CComboBox>(rack_ao::kChannelIds[ch].nRange)->GetCurSel();
                EXPECT_TRUE(row == ownRow[ch] || row == -1) << "channel " << ch << ": " << row;
            }
            int slew = dlg.GetDlgItemAs<CComboBox>(rack_ao::IDC_SLEW)->GetCurSel();
            EXPECT_TRUE(slew == 0 || slew == -1) << slew;
        }
        dlg.GetDlgItemAs<CComboBox>(rack_ao::kChannelIds[1].nRange)->SetCurSel(0);
        dlg.OnUpdateChannel<1>(); // as if the button took the click
        Tick(dlg, 12);
        for (const std::string& r : TakeRequests())
            EXPECT_FALSE(r.starts_with("$50S1C1A3") && !r.starts_with("$50S1C1A300")) << r;
        EXPECT_EQ(Module().Channel(1).nSlew, 0x00);
        dlg.OnCancel();
    }
}

// Under a line whose every reply is 1.9 time-outs late, a Send and a slew Update each go out three
// times at most and end with their failure text: none vanishes without a verdict. Each waits for
// an answered poll before it goes out again, and, the module answering nothing in time, ends once
// it has waited thirty seconds.
TEST_F(V1359, UnderALateLineEveryWriteEndsWithItsVerdict)
{
    struct Case {
        const char* name;
        std::function<void(CV1359&)> ask;
        const char* write;
        const char* verdict;
    } cases[] = {
        {"Send",
         [](CV1359& dlg) {
             ui::Type(dlg, rack_ao::kChannelIds[3].nOutput, "6");
             ui::Click(dlg, rack_ao::kChannelIds[3].nSend);
         },
         "#50S1C306.000", "Update Output Value Error!"},
        {"slew Update",
         [](CV1359& dlg) {
             dlg.GetDlgItemAs<CComboBox>(rack_ao::IDC_SLEW)->SetCurSel(3);
             ui::Click(dlg, rack_ao::IDC_UPDATE);
         },
         "$50S1C0A310C", "Update Setting Error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.m_boxes.clear();
        CV1359 dlg;
        dlg.Create(IDD_RACK_AO);
        Tick(dlg, 8);
        TakeRequests();
        CLateLine line(1.9);
        line.SetLate(true);
        c.ask(dlg);
        Tick(dlg, 100); // about a minute

        long sends = std::ranges::count(TakeRequests(), c.write);
        EXPECT_GE(sends, 1);
        EXPECT_LE(sends, 3);
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{c.verdict});
        dlg.OnCancel();
    }
}

// A refused configuration read comes back like a lost one once the module has answered another
// request, and shows once answered; refused again for good after it was answered, the channel's
// range is unknown once more: its list shows none, and its Update and Send are disabled.
TEST_F(V1359, ARefusedConfigurationComesBackAndShowsOnceAnswered)
{
    {
        CSpoiltLine refused(ESpoil::Refused, "$50S1C2B", 1);
        m_dlg.Create(IDD_RACK_AO);
        Tick(m_dlg, 3);
        EXPECT_EQ(Row(rack_ao::kChannelIds[2].nRange), -1);
        EXPECT_FALSE(m_dlg.GetDlgItem(rack_ao::kChannelIds[2].nUpdate)->IsWindowEnabled());
        Tick(m_dlg, 6);
        EXPECT_EQ(refused.Spoilt(), 1);
    }
    EXPECT_EQ(std::ranges::count(TakeRequests(), "$50S1C2B"), 2);
    EXPECT_EQ(Row(rack_ao::kChannelIds[2].nRange), 2);
    EXPECT_TRUE(m_dlg.GetDlgItem(rack_ao::kChannelIds[2].nUpdate)->IsWindowEnabled());
    CSpoiltLine refused(ESpoil::Refused, "$50S1C2B", INT_MAX);
    ui::ChooseRow(m_dlg, rack_ao::IDC_CHANNEL, 0);
    Tick(m_dlg, 6);
    EXPECT_EQ(Row(rack_ao::kChannelIds[2].nRange), -1);
    EXPECT_FALSE(m_dlg.GetDlgItem(rack_ao::kChannelIds[2].nUpdate)->IsWindowEnabled());
    EXPECT_FALSE(m_dlg.GetDlgItem(rack_ao::kChannelIds[2].nSend)->IsWindowEnabled());
}
