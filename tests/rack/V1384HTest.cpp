// The speed input slot dialog against the 1384H in slot 3 of a simulated rack.
#include "rack/V1384H.h"
#include "AnalogSlotFixture.h"
#include "rack/V1333E.h"

#include "DeafLine.h"
#include "SpoiltLine.h"
#include "UiDriver.h"

namespace {

class V1384H : public CAnalogSlotFixture {
protected:
    explicit V1384H(const char* address = "50") : CAnalogSlotFixture(address)
    {
        const char ranges[] = "0179AB23";
        for (int ch = 0; ch < 8; ++ch) Module().Channel(ch).cRange = ranges[ch];
        OpenSlot("1384H", 3);
    }
    CSimSpeedInputSlot& Module() { return m_pRack->SlotAs<CSimSpeedInputSlot>(3); }
    void Open()
    {
        m_dlg.Create(IDD_RACK_SPEED);
        Tick(m_dlg, 14);
        TakeRequests();
    }
    int RangeRow(int ch) { return Row(m_dlg, rack_analog::kChannelIds[ch].nSpeedRange); }

    CV1384H m_dlg;
};

class V1384HAtAddress00 : public V1384H {
protected:
    V1384HAtAddress00() : V1384H("00") {}
};

} // namespace

TEST_F(V1384H, StartUpReadsFormatMaskRangesAndAlarmsThenPollsEachChannel)
{
    Module().cFormat = '2';
    m_dlg.Create(IDD_RACK_SPEED);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"$50S3B"});
    EXPECT_EQ(Row(m_dlg, rack_speed::IDC_INTEGRATION), 0);
    EXPECT_FALSE(Enabled(m_dlg, rack_speed::IDC_FORMAT));
    std::vector<std::string> expected = {"$50S36"};
    for (int ch = 0; ch < 8; ++ch) expected.push_back("$50S3C" + std::to_string(ch) + "B");
    expected = Join(expected, {"$50S36", "$50S3C0AH", "$50S3C0RHU", "$50S3C0AL", "$50S3C0RLU"});
    expected = Join(expected, PollLoop(3, 0, 7));
    expected.push_back("#50S3C0");
    EXPECT_EQ(TickRequests(m_dlg, static_cast<int>(expected.size())), expected);
    EXPECT_EQ(Row(m_dlg, rack_speed::IDC_FORMAT), 1);
    EXPECT_EQ(m_dlg.m_nTypeReads, 8);
    EXPECT_EQ(m_dlg.GetDlgItemAs<CComboBox>(rack_alarm::IDC_CHANNEL)->GetCount(), 8);
}

TEST_F(V1384H, RangesAndUnitsFromTheRangeReads)
{
    Open();
    // "V" for rows 0 to 7, "mV" for the others: the mA rows read "mV" as the module's dialog has
    // it.
    struct Case {
        int row;
        const char* unit;
    } cases[] = {{0, "V"},   {1, "V"},   {7, "V"}, {9, "mV"},
                 {10, "mV"}, {11, "mV"}, {2, "V"}, {3, "V"}};
    for (int ch = 0; ch < 8; ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(RangeRow(ch), cases[ch].row);
        EXPECT_EQ(Text(m_dlg, rack_analog::kChannelIds[ch].nUnit), cases[ch].unit);
    }
}

// A range read whose replies come but do not fit is asked twice more, then the reads go on; a
// refused one is the module's answer. Channel 1 shows seven characters of its value.
TEST_F(V1384H, ARangeThatNeverReadsIsAskedTwiceMoreAndChannel1ShowsSevenCharacters)
{
    Module().Channel(1).dValue = 1.2345;
    Module().Channel(0).dValue = -12.5;
    {
        CSpoiltLine line(ESpoil::Misfit, "$50S3C2B", INT_MAX);
        m_dlg.Create(IDD_RACK_SPEED);
        TakeRequests();
        EXPECT_EQ(TickRequests(m_dlg, 7),
                  (std::vector<std::string>{"$50S36", "$50S3C0B", "$50S3C1B", "$50S3C2B",
                                            "$50S3C2B", "$50S3C2B", "$50S3C3B"}));
    }
    Tick(m_dlg, 40);
    EXPECT_EQ(Text(m_dlg, rack_analog::kChannelIds[0].nValue), "-012.500");
    EXPECT_EQ(Text(m_dlg, rack_analog::kChannelIds[1].nValue), "+001.23");
    m_dlg.OnCancel();

    Module().refused.insert("C2B");
    CV1384H refused;
    refused.Create(IDD_RACK_SPEED);
    TakeRequests();
    EXPECT_EQ(TickRequests(refused, 5),
              (std::vector<std::string>{"$50S36", "$50S3C0B", "$50S3C1B", "$50S3C2B", "$50S3C3B"}));
}

TEST_F(V1384H, ChoosingARangeWritesItAndRereadsFromThatChannel)
{
    Open();
    ASSERT_TRUE(ui::ChooseRow(m_dlg, rack_analog::kChannelIds[5].nSpeedRange, 10));
    EXPECT_EQ(
        TickRequests(m_dlg, 9),
        (std::vector<std::string>{"$50S3C5A0AFF", "$50S3C5B", "$50S3C6B", "$50S3C7B", "$50S36",
                                  "$50S3C0AH", "$50S3C0RHU", "$50S3C0AL", "$50S3C0RLU"}));
    EXPECT_EQ(Module().Channel(5).cRange, 'A');
    EXPECT_EQ(Text(m_dlg, rack_analog::kChannelIds[5].nUnit), "mV");
}

// The alarm channel chosen while a range write awaits its answer: the answer is still read, so a
// range the module did not hear goes out again once it answers a poll, and the alarm read follows.
TEST_F(V1384H, ARangeWriteInFlightWhenTheAlarmChannelIsChosenStillGetsItsAnswer)
{
    Open();
    const std::string write = "$50S3C5A0AFF";
    std::vector<std::string> wire;
    {
        CDeafLine deaf(*m_pRack, CDeafLine::EReply::Silent, write, 1);
        ASSERT_TRUE(ui::ChooseRow(m_dlg, rack_analog::kChannelIds[5].nSpeedRange, 10));
        EXPECT_EQ(TickRequests(m_dlg, 1), std::vector<std::string>{write});
        ASSERT_TRUE(ui::ChooseRow(m_dlg, rack_alarm::IDC_CHANNEL, 1));
        wire = TickRequests(m_dlg, 8);
    }
    EXPECT_EQ(wire, (std::vector<std::string>{"$50S3C1AH", write, "$50S3C5B", "$50S3C6B",
                                              "$50S3C7B", "$50S36", "$50S3C1AH", "$50S3C1RHU"}));
    EXPECT_EQ(Module().Channel(5).cRange, 'A');
    EXPECT_EQ(RangeRow(5), 10);
}

TEST_F(V1384HAtAddress00, FormatWriteReportsAndLeavesTheDialogIdle)
{
    Open();
    EXPECT_TRUE(Enabled(m_dlg, rack_speed::IDC_FORMAT));
    EXPECT_TRUE(Enabled(m_dlg, rack_speed::IDC_UPDATE_SETTING));
    ui::ChooseRow(m_dlg, rack_speed::IDC_FORMAT, 1);
    ui::Click(m_dlg, rack_speed::IDC_UPDATE_SETTING);
    EXPECT_EQ(TickRequests(m_dlg, 4), (std::vector<std::string>{"$00S3AFF02", "", "", ""}));
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Update Setting Succeeded!"});
    EXPECT_EQ(Module().cFormat, '2');
    EXPECT_TRUE(m_dlg.IsRunning());
}

// A format the list has no row for: the Update names the list and writes nothing.
TEST_F(V1384HAtAddress00, FormatUpdateWithoutARowNamesTheListAndWritesNothing)
{
    Module().cFormat = '1';
    Open();
    ASSERT_EQ(Row(m_dlg, rack_speed::IDC_FORMAT), -1);
    ui::Click(m_dlg, rack_speed::IDC_UPDATE_SETTING);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Choose the Data Format!"});
    for (const std::string& r : TickRequests(m_dlg, 4))
        EXPECT_EQ(r.find("AFF"), std::string::npos) << r;
    EXPECT_EQ(Module().cFormat, '1');
}

TEST_F(V1384H, MaskWriteClosesWhateverTheAnswer)
{
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        m_boxes.m_boxes.clear();
        Module().SetEnableMask(0x0F);
        CV1384H dlg;
        dlg.Create(IDD_RACK_SPEED);
        Tick(dlg, 2);
        ui::Click(dlg, rack_analog::kChannelIds[7].nEnable);
        if (refused) m_pRack->Faults().nSilentAfter = 0;
        TakeRequests();
        ui::Click(dlg, rack_analog::IDC_UPDATE_ENABLE);
        EXPECT_EQ(TickRequests(dlg, 2), (std::vector<std::string>{"$50S358F", ""}));
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{refused ? "Update WDT Error!"
                                                                    : "Update WDT Succeeded!"});
        EXPECT_FALSE(dlg.IsRunning());
    }
}

TEST_F(V1384H, EachAnalogSlotRowOfTheRackDialogOpensItsDialogOnTheRacksLine)
{
    Link().Close_ComAscii(1); // the rack dialog opens it
    Module().Channel(0).dValue = 3.5;
    struct Case {
        int row;
        UINT nTemplate;
        int ticks;
        const char* value;
    } cases[] = {
        {0, IDD_RACK_AI, 7, "+000.00"},
        {2, IDD_RACK_AI, 7, "+000.00"},
        {3, IDD_RACK_SPEED, 16, "+003.500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        std::string value;
        UINT opened = 0;
        ui::CModalDriver driver([&](CDialog& dlg) {
            opened = dlg.GetTemplateID();
            Tick(dlg, c.ticks);
            value = Text(dlg, rack_analog::kChannelIds[0].nValue);
            ui::Click(dlg, rack_analog::IDC_CANCEL);
        });
        CV1333E rack;
        rack.Create(IDD_RACK_MAIN);
        Tick(rack, 6);
        ASSERT_TRUE(ui::DoubleClickRow(rack, rack_main::IDC_LIST, c.row));
        EXPECT_EQ(opened, c.nTemplate);
        EXPECT_EQ(value, c.value);
        EXPECT_TRUE(m_link.IsAsciiOpen());
        rack.OnCancel();
    }
    EXPECT_TRUE(m_boxes.Texts().empty());
}

// A range read lost at the opening comes back once the module has answered other requests, alone:
// the reads after it in the opening (the other ranges, the mask, the alarm group) do not run again,
// and the value loop goes on.
TEST_F(V1384H, ALostRangeComesBackAloneAndTheOpeningDoesNotRunAgain)
{
    {
        CSpoiltLine misfits(ESpoil::Misfit, "$50S3C3B", 3);
        m_dlg.Create(IDD_RACK_SPEED);
        Tick(m_dlg, 40);
    }
    std::vector<std::string> wire = TakeRequests();
    EXPECT_EQ(std::ranges::count(wire, "$50S3C3B"), 4);
    for (const char* read : {"$50S3B", "$50S3C4B", "$50S3C0AH"})
        EXPECT_EQ(std::ranges::count(wire, read), 1) << read;
    EXPECT_EQ(std::ranges::count(wire, "$50S36"), 2);
    EXPECT_EQ(RangeRow(3), 9);
    Tick(m_dlg, 60);
    for (const std::string& r : TakeRequests()) EXPECT_FALSE(r.ends_with("B")) << r;
}

// A range write the module heard makes the range read before it hold no longer: with the read
// after it unanswered, the list never shows the old range again; once answered, it shows the new.
TEST_F(V1384H, AHeardRangeWriteLeavesTheOldRangeUnknown)
{
    Open();
    ASSERT_EQ(RangeRow(5), 11);
    {
        CDeafLine deaf(*m_pRack, CDeafLine::EReply::Silent, "$50S3C5B", 2);
        ASSERT_TRUE(ui::ChooseRow(m_dlg, rack_analog::kChannelIds[5].nSpeedRange, 10));
        for (int tick = 0; tick < 3; ++tick) {
            Tick(m_dlg);
            EXPECT_NE(RangeRow(5), 11) << "tick " << tick;
        }
        EXPECT_EQ(Module().Channel(5).cRange, 'A');
    }
    Tick(m_dlg, 4);
    EXPECT_EQ(RangeRow(5), 10);
}

// A channel's range read, answered and then refused (after a range write the module took), makes
// the range unknown: its list shows none until the module answers the read again.
TEST_F(V1384H, ARangeReadRefusedAfterItsAnswerShowsNoRange)
{
    Open();
    ASSERT_EQ(RangeRow(5), 11);
    {
        CSpoiltLine refused(ESpoil::Refused, "$50S3C5B", INT_MAX);
        ASSERT_TRUE(ui::ChooseRow(m_dlg, rack_analog::kChannelIds[5].nSpeedRange, 10));
        Tick(m_dlg, 3);
        EXPECT_EQ(Module().Channel(5).cRange, 'A');
        EXPECT_EQ(RangeRow(5), -1);
    }
    Tick(m_dlg, 60); // the refused read comes back
    EXPECT_EQ(RangeRow(5), 10);
}
