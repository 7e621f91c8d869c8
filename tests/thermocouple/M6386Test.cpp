// The thermocouple dialog over ASCII against simulated thermocouple modules.
#include "M6386Fixture.h"

#include "ScriptedLine.h"
#include "SpoiltLine.h"

#include <algorithm>
#include <climits>

// A mask of 0x81 sets bits 0 and 7, so CH0 and CH7 are enabled in the module and CH1 is not; the
// checkbox and value checks below follow from those two bits.
TEST_F(M6386, EightChannelModelReadsTheMaskThenPolls)
{
    AddEightChannels(0x81);
    // The block's address is hex: "10" is 1×16 = 16, which is why the address field shows "16".
    Open({"10", "06", "0", "0F", "0", "6386"});
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_TC_ADDRESS), "16");
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_TC_MODEL), "6386");
    EXPECT_EQ(Row(IDC_TC_RANGE), 8);
    EXPECT_EQ(Row(IDC_TC_BAUD), 3);
    EXPECT_EQ(Row(IDC_TC_CHECKSUM), 1);
    EXPECT_EQ(Row(IDC_TC_PROTOCOL), 0);
    for (int id : {IDC_TC_RANGE, IDC_TC_PROTOCOL, IDC_TC_CALIBRATE, IDC_TC_CJC_ZERO})
        EXPECT_TRUE(Enabled(id)) << id;
    for (int id : {IDC_TC_CH_NUMBER, IDC_TC_FOLLOW_CH0, IDC_TC_ZERO, IDC_TC_SPAN, IDC_TC_HIGH_LIMIT,
                   IDC_TC_ALARM_MODE, IDC_TC_ALARMH_LABEL, IDC_TC_CJC_OFFSET, IDC_TC_CHANNEL})
        EXPECT_FALSE(Enabled(id)) << id;
    // The poll timer is already running once the dialog is created, before any tick.
    EXPECT_TRUE(m_dlg.IsTimerActive(kPollTimer));

    // Four ticks give five requests because the mask read "$106" goes out at open, and then one
    // "#10" poll goes out per tick.
    Tick(m_dlg, 4);
    EXPECT_EQ(TakeRequests(), (Requests{"$106", "#10", "#10", "#10", "#10"}));
    EXPECT_EQ(Value(0), "+0100.0");
    EXPECT_EQ(Value(7), "+0800.0");
    // Bit 1 of 0x81 is clear, so the reply carries nothing for CH1 and its field stays empty.
    EXPECT_EQ(Value(1), "") << "disabled in the module";
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(kTcCheckIds[0]), 1u);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(kTcCheckIds[1]), 0u);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(kTcCheckIds[7]), 1u);
}

TEST_F(M6386, RequestsCarryTheChecksumExceptAtAddressZero)
{
    // Here the module wants checksums, and the block's third field "4" turns them on in the
    // dialog, so every request in the first half carries the checksum digits.
    AddEightChannels().SetChecksum(true);
    Open({"10", "06", "4", "0F", "0", "4386"});
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(),
              (Requests{WithChecksum("$106"), WithChecksum("#10"), WithChecksum("#10")}));
    EXPECT_EQ(Value(3), "+0400.0");

    // A second bus is attached on the same port, so the dialog opened at "00" talks to this module
    // rather than to the first one.
    CSimBus bus;
    bus.Add("6386", 5, 9600).SetInit(true);
    m_link.Attach(1, bus);
    auto& dlg = OpenAnother({"00", "06", "4", "0F", "0", "6386"});
    EXPECT_FALSE(dlg.GetDlgItem(IDC_TC_PROTOCOL)->IsWindowEnabled());
    // At address "00" the checksum box shows row 0 even though the block says "4". The requests
    // below carry no checksum, and the protocol box is disabled.
    EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_TC_CHECKSUM)->GetCurSel(), 0);
    Tick(dlg);
    EXPECT_EQ(TakeRequests(), (Requests{"$006", "#00"}));
    // The second dialog is cancelled so its timer does not go on polling after the test.
    dlg.OnCancel();
}

TEST_F(M6386, PerChannelModelReadsItsChannelTypeOnceThenTheColdJunction)
{
    CSimModule& module = m_bus.Add("4386A", 0x11, 19200);
    module.SetChannelType(0, 0x07);
    module.SetInput(0, 12.0);
    // On the 4386A the format digit "5" is binary 101: bit 2 selects the protocol row 1, and the
    // low bits select format row 1, as the two checks below show.
    Open({"11", "07", "0", "FF", "5", "4386A"});
    // The range code "FF" selects row 18, the same row the code table in the test below gives it.
    EXPECT_EQ(Row(IDC_TC_RANGE), 18);
    EXPECT_EQ(Row(IDC_TC_FORMAT), 1);
    EXPECT_EQ(Row(IDC_TC_PROTOCOL), 1);
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_TC_CH_NUMBER), "CH0");
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_TC_CJC_OFFSET), "+00.00");
    for (int id : {IDC_TC_CH_TYPE, IDC_TC_FOLLOW_CH0, IDC_TC_ZERO, IDC_TC_SPAN, IDC_TC_CJC_TEMP,
                   IDC_TC_CJC_OFFSET, IDC_TC_READ, IDC_TC_PROTOCOL})
        EXPECT_TRUE(Enabled(id)) << id;
    for (int id :
         {IDC_TC_RANGE, IDC_TC_CJC_ZERO, IDC_TC_READ_CJC, IDC_TC_HIGH_LIMIT, IDC_TC_ALARM_MODE})
        EXPECT_FALSE(Enabled(id)) << id;

    // Five ticks give six requests. "$116" is sent at open, and "$118C0" reads CH0's type once.
    // After that, "#11" polls alternate with "$113" cold-junction reads.
    Tick(m_dlg, 5);
    EXPECT_EQ(TakeRequests(), (Requests{"$116", "$118C0", "#11", "$113", "#11", "$113"}));
    // The type code 0x07 set on the simulated channel shows as "4-20mA".
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_TC_CH_TYPE), "4-20mA");
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_TC_CJC_TEMP), "+025.00");
    EXPECT_EQ(Value(0), "+12.000");
}

// The opening read of the channel type met by a reply that is not its own (a late poll reply, a
// misfit) or by silence is asked again between the polls until the type shows; misfits end it at
// the third try, and the cold-junction reads go on; the read, lost, comes back once the module has
// answered another request (then once every 5 s).
TEST_F(M6386, PerChannelModelAsksItsLostChannelTypeAgain)
{
    // For each spoil kind, the first two "$118C0" exchanges are spoilt, so the type must arrive on
    // the third try within the ten ticks.
    for (ESpoil spoil : {ESpoil::Late, ESpoil::Misfit, ESpoil::Silent}) {
        SCOPED_TRACE(SpoilName(spoil));
        CSimBus bus;
        CSimModule& module = bus.Add("4386A", 0x11, 9600);
        module.SetChannelType(0, 0x07);
        m_link.Attach(1, bus);
        CSpoiltLine line(spoil, "$118C0", 2);
        auto& dlg = OpenAnother({"11", "06", "0", "FF", "5", "4386A"});
        Tick(dlg, 10);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_TC_CH_TYPE), "4-20mA");
        dlg.OnCancel();
    }
    CSimBus bus;
    bus.Add("4386A", 0x11, 9600).SetChannelType(0, 0x07);
    m_link.Attach(1, bus);
    // With INT_MAX the type read is spoilt every time, which exercises the give-up and come-back
    // path rather than eventual success.
    CSpoiltLine line(ESpoil::Misfit, "$118C0", INT_MAX);
    auto& dlg = OpenAnother({"11", "06", "0", "FF", "5", "4386A"});
    TakeRequests();
    Tick(dlg, 12);
    Requests wire = TakeRequests();
    // Four type reads are expected: the three opening tries, plus the one that comes back after
    // the module has answered another request.
    EXPECT_EQ(std::ranges::count(wire, "$118C0"), 4);
    ASSERT_GE(wire.size(), 4u);
    // The last four requests form the steady pattern, two "#11" polls and two "$113" cold-junction
    // reads, so the lost type read does not stop the polling.
    Requests last(wire.end() - 4, wire.end());
    EXPECT_EQ(std::ranges::count(last, "$113"), 2) << "the cold-junction reads go on";
    EXPECT_EQ(std::ranges::count(last, "#11"), 2);
    dlg.OnCancel();
}

TEST_F(M6386, PerChannelModelCodesSelectTheirOwnRows)
{
    struct Case {
        const char* script;
        int row;
    } cases[] = {{"00", 7}, {"0E", 7}, {"07", 17}, {"0f", 8}, {"FF", 18}, {"12", 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto& dlg = OpenAnother({"11", "06", "0", c.script, "0", "4386A"});
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_TC_RANGE)->GetCurSel(), c.row);
        dlg.OnCancel();
    }
}

TEST_F(M6386, SingleChannelModelReadsItsAlarmsAndOutputs)
{
    CSimModule& module = m_bus.Add("4388", 0x12, 9600);
    module.SetInput(0, 500.0);
    Open({"12", "06", "0", "0F", "0", "4388"});
    for (int id : {IDC_TC_HIGH_LIMIT, IDC_TC_ALARMH_SETTING, IDC_TC_CLEAR_ALARM, IDC_TC_ALARM_MODE})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(kTcCheckIds[0]));
    EXPECT_FALSE(Enabled(kTcValueIds[1]));
    EXPECT_FALSE(Enabled(IDC_TC_ZERO));
    // Before polling starts, the high limit is set and the alarm is enabled straight on the bus,
    // and each is acknowledged with "!12". The dialog then has limits to read back.
    for (const char* request : {"@12HI+0400.0", "@12EAL"})
        ASSERT_EQ(m_bus.Exchange(ESimProtocol::Ascii, {}, request, 0)->strBytes, "!12\r");
    // This clears the open request "#12" and the two direct exchanges, so the list below starts at
    // the first tick. It matches the 4388 sequence in the checksum test shifted by one.
    TakeRequests();

    Tick(m_dlg, 8);
    EXPECT_EQ(TakeRequests(),
              (Requests{"@12DI", "#12", "@12RH", "@12RL", "#12", "@12DI", "#12", "@12DI"}));
    // Row 2 of the alarm mode box reflects the "@12EAL" sent above.
    EXPECT_EQ(Row(IDC_TC_ALARM_MODE), 2);
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_TC_HIGH_LIMIT), "+0400.0");
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_TC_LOW_LIMIT), "+0000.0");
    EXPECT_EQ(Value(0), "+0500.0");
    // The reading +0500.0 lies above the +0400.0 high limit that "@12RH" read back, so the high
    // lamp is lit and the low lamp is not.
    EXPECT_TRUE(m_dlg.m_bDoState[1]);  // the high-limit lamp
    EXPECT_FALSE(m_dlg.m_bDoState[0]); // the low-limit lamp
    // The status field shows the "@12DI" reply as received.
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_TC_STATUS), "!1220200");
}

TEST_F(M6386, AnUnacknowledgedAlarmReadIsAskedAgain)
{
    CSimModule& module = m_bus.Add("4388", 0x12, 9600);
    Open({"12", "06", "0", "0F", "0", "4388"});
    // The module is silent from the start, so the "#12" sent at open and every "@12DI" after it go
    // unanswered. The dialog keeps re-asking "@12DI" and never returns to "#12".
    module.Faults().nSilentAfter = 0;
    Tick(m_dlg, 3);
    EXPECT_EQ(TakeRequests(), (Requests{"#12", "@12DI", "@12DI", "@12DI"}));
    EXPECT_EQ(Value(0), "") << "the reading is never polled";
}

TEST_F(M6386, HexReadingsTakeEightEqualGroupsAndAShortReplyShowsAsSilence)
{
    CSimModule& module = AddEightChannels();
    // Format 0x02 makes the module reply in hex, matching the block's format digit "2"; each
    // reading is then four hex digits.
    module.SetFormat(0x02);
    Open({"10", "06", "0", "0F", "2", "6386"});
    Tick(m_dlg, 2);
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(Value(ch).size(), 4u) << ch;
    EXPECT_EQ(Value(0), "12B0");

    // The row says eight channels; the module on the line has one. Its one reading is no reply
    // of eight: every field shows what silence shows.
    CSimBus bus;
    // A single-channel module at the same address answers "#10" with one reading, which cannot be
    // split into eight equal groups.
    bus.Add("4388", 0x10, 9600).SetInput(0, 300.0);
    m_link.Attach(1, bus);
    // The fields are filled with "old" so the check can show that the misfit clears them rather
    // than leaving them alone.
    for (int ch = 0; ch < 8; ++ch) m_dlg.SetDlgItemText(kTcValueIds[ch], "old");
    Tick(m_dlg, 2);
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(Value(ch), "") << ch;

    m_link.Attach(1, m_bus);
    DWORD before = GetTickCount();
    Tick(m_dlg);
    // With the eight-channel bus back, an answered exchange adds nothing to the simulated clock.
    EXPECT_EQ(GetTickCount() - before, 0u) << "no pause after an answered exchange";
    module.Faults().nSilentAfter = 0;
    before = GetTickCount();
    Tick(m_dlg);
    // An unanswered exchange costs the 300 time-out plus the 150 pause, 450 in all.
    EXPECT_EQ(GetTickCount() - before, 300u + 150u) << "the time-out, then the pause";
    Tick(m_dlg);
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(Value(ch), "") << "a failed exchange empties all";
}

// A decimal reading has the width its data format gives ("+04.567"): a reply whose readings are
// each a digit short ("+04.56") is a misfit, shown as silence is, on the 4386 and the 4386A alike.
TEST_F(M6386, ADecimalReadingShorterThanItsFormatIsAMisfit)
{
    struct Case {
        const char* reading; // every channel's
        bool shown;
    } cases[] = {{"+04.567", true}, {"+04.56", false}, {"+0300.0", true}, {"+300.0", false}};
    for (const char* model : {"6386", "4386A"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(model) + " " + c.reading);
            CSimBus bus;
            // All eight channels are enabled, so each field is expected to show the scripted
            // reading, or nothing when the reading is a misfit.
            static_cast<CSimAnalogInput8&>(bus.Add(model, 0x10, 9600)).SetEnableMask(0xFF);
            m_link.Attach(1, bus);
            std::string reply = ">";
            for (int ch = 0; ch < 8; ++ch) reply += c.reading;
            CScriptedLine line(CScriptedLine::Answering("#10", reply));
            CM6386& dlg = OpenAnother({"10", "06", "0", "0F", "0", model});
            Tick(dlg, 4);
            for (int ch = 0; ch < 8; ++ch)
                EXPECT_EQ(dlg.GetDlgItemText(kTcValueIds[ch]), c.shown ? c.reading : "") << ch;
            dlg.OnCancel();
        }
    }
    // The fixture's own bus is reattached so that later checks in the fixture see it again.
    m_link.Attach(1, m_bus);
}

// The mask is asked again at the next tick, and the readings poll follows its reply.
TEST_F(M6386, AnUnansweredMaskReadTicksNoBoxUntilItIsAskedAgain)
{
    CSimModule& module = AddEightChannels(0xFF);
    // The "$106" sent at open goes unanswered; the module answers again from the first tick
    // onward.
    module.Faults().nSilentAfter = 0;
    Open({"10", "06", "0", "0F", "0", "6386"});
    module.Faults().nSilentAfter = -1;
    TakeRequests();
    Tick(m_dlg);
    for (int ch = 0; ch < 8; ++ch) {
        // Until the mask is read, no box is ticked and no reading is shown.
        EXPECT_EQ(m_dlg.IsDlgButtonChecked(kTcCheckIds[ch]), 0u) << ch;
        EXPECT_EQ(Value(ch), "") << ch;
    }
    Tick(m_dlg, 2);
    // The open request was taken earlier, so the first tick re-asks "$106" and the next two ticks
    // poll "#10".
    EXPECT_EQ(TakeRequests(), (Requests{"$106", "#10", "#10"}));
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(m_dlg.IsDlgButtonChecked(kTcCheckIds[ch]), 1u) << ch;
    EXPECT_NE(Value(0), "");
}

TEST_F(M6386, TickingAChannelWritesTheMask)
{
    // A mask of 0xF0 enables CH4 to CH7 and leaves CH0 to CH3 off.
    CSimModule& module = AddEightChannels(0xF0);
    Open({"10", "06", "0", "0F", "0", "6386"});
    Tick(m_dlg, 2);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(kTcCheckIds[3]), 0u);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(kTcCheckIds[4]), 1u);
    TakeRequests();
    ASSERT_TRUE(ui::Click(m_dlg, kTcCheckIds[0]));
    ASSERT_TRUE(ui::Click(m_dlg, kTcCheckIds[1]));
    Tick(m_dlg, 2);
    // Clicking CH0 and CH1 sets bits 0 and 1: 0xF0 | 0x03 = 0xF3. Both clicks go out as one
    // "$105F3" write on the next tick, followed by a poll.
    EXPECT_EQ(TakeRequests(), (Requests{"$105F3", "#10"}));
    EXPECT_EQ(static_cast<CSimAnalogInput8&>(module).EnableMask(), 0xF3);
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_TC_CJC_STATUS), "Ready!");
}

TEST_F(M6386, SettingWritesBackSendsThePercentRequestAndCloses)
{
    CSimModule& module = AddEightChannels();
    Open({"10", "06", "0", "0F", "0", "6386"});
    Tick(m_dlg, 2);
    ui::ChooseRow(m_dlg, IDC_TC_RANGE, 14);
    ui::ChooseRow(m_dlg, IDC_TC_FORMAT, 2);
    DWORD before = GetTickCount();
    Setting("20");
    // The click itself advances the simulated clock by 200 before anything is sent.
    EXPECT_EQ(GetTickCount() - before, 200u);
    EXPECT_FALSE(m_frame.m_bThermocoupleInputChanged) << "nothing has gone out yet";
    TakeRequests();
    Tick(m_dlg);
    // The request carries the old address 10, the new address 14 (decimal 20), range 15, baud 06
    // and format 02, the same values the module and the write-back end up with.
    EXPECT_EQ(TakeRequests(), Requests{"%1014150602"});
    EXPECT_TRUE(m_frame.m_bThermocoupleInputChanged);
    EXPECT_EQ(m_frame.m_strNewRowText, (RowTexts{"6386", "14", "9600", "Disable", "T/C N-Type"}));
    // Element 5 is compared with itself, so any model text is accepted here.
    EXPECT_EQ(m_frame.m_strNewParams,
              (ModuleParamBlock{"14", "06", "0", "15", "2", m_frame.m_strNewParams[5]}));
    // This records whether the poll timer fires while a message box is up; the check below expects
    // that it does not.
    WatchTimerAtBoxes(m_dlg);
    Tick(m_dlg);
    EXPECT_EQ(m_boxes.Texts(), Texts{"Setting Configuration OK!"});
    EXPECT_EQ(m_boxes.m_boxes[0].caption, "Setting");
    EXPECT_FALSE(m_bTimerRanUnderBox);
    EXPECT_FALSE(m_dlg.IsRunning());
    // Once the setting succeeds, the dialog stops and the ASCII port is closed.
    EXPECT_FALSE(m_link.IsAsciiOpen());
    EXPECT_EQ(module.Address(), 0x14);
    EXPECT_EQ(module.Type(), 0x15);
}

TEST_F(M6386, SettingIsFramedWithTheChecksumInForceBeforeTheClick)
{
    AddEightChannels().SetChecksum(true);
    Open({"10", "06", "4", "0F", "0", "6386"});
    // Choosing checksum row 1 after opening does not change the framing: the request still carries
    // the checksum that was in force from the block's "4". Row 1 is written back as "0".
    ui::ChooseRow(m_dlg, IDC_TC_CHECKSUM, 1);
    Setting("16");
    TakeRequests();
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), Requests{WithChecksum("%10100F0600")});
    EXPECT_EQ(m_frame.m_strNewParams[2], "0");
}

TEST_F(M6386, SwitchToModbusGoesToTheCurrentAddressAndWritesBackNothingItDidNotSend)
{
    CSimModule& module = AddEightChannels();
    Open({"10", "06", "0", "0F", "0", "6386"});
    // The row text is preset so the test can show that a switch to Modbus leaves it untouched.
    const RowTexts rowBefore = {"6386", "16(10)ASC", "9600", "Disable", "T/C K-Type"};
    m_frame.m_strNewRowText = rowBefore;
    ui::ChooseRow(m_dlg, IDC_TC_PROTOCOL, 1);
    // The typed "40" is not used; the switch goes to the module's current address 10, and nothing
    // is written back to the row or the parameters.
    Setting("40");
    EXPECT_EQ(m_frame.m_strNewRowText, rowBefore);
    EXPECT_EQ(m_frame.m_strNewParams[0], "");
    TakeRequests();
    Tick(m_dlg, 2);
    // After the switch, the module answers in RTU and stays silent to ASCII, so "$10R1" is sent
    // only once.
    EXPECT_EQ(m_link.Requests(), Requests{"$10R1"}) << "no repeat once the module fell silent";
    EXPECT_EQ(m_boxes.Texts(), Texts{"Setting MODBUS/RTU OK!"});
    EXPECT_EQ(module.Protocol(), ESimProtocol::Rtu);
    EXPECT_EQ(module.Address(), 0x10);
}

TEST_F(M6386, AnAnsweredSwitchIsRepeatedWithoutChecksum)
{
    // This module acknowledges the switch request, which drives the dialog into repeating it.
    m_bus.Add(std::make_unique<CSimAckingSwitch>()).SetAddress(0x10);
    m_bus.Module(0).SetChecksum(true);
    Open({"10", "06", "4", "0F", "0", "6386"});
    ui::ChooseRow(m_dlg, IDC_TC_PROTOCOL, 1);
    Setting("16");
    TakeRequests();
    DWORD before = GetTickCount();
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), (Requests{WithChecksum("$10R1"), "$10R1"}));
    // The checksummed request is answered, and the repeat without a checksum is not heard, which
    // costs the 150 pause plus the 300 time-out.
    EXPECT_EQ(GetTickCount() - before, 150u + 300u) << "the repeat was not heard";
    Tick(m_dlg);
    EXPECT_EQ(m_boxes.Texts(), Texts{"Setting MODBUS/RTU OK!"});
}

TEST_F(M6386, PerChannelModelSwitchesWithThePercentRequestThenTheDollarRequest)
{
    CSimModule& module = m_bus.Add("4386A", 0x11, 9600);
    Open({"11", "06", "0", "FF", "0", "4386A"});
    ui::ChooseRow(m_dlg, IDC_TC_PROTOCOL, 1);
    Setting("18");
    TakeRequests();
    Tick(m_dlg, 2);
    // The "%" request moves the 4386A to 12 (decimal 18) with format 04, setting bit 2, the
    // protocol bit. "$12R1" then goes to the new address.
    EXPECT_EQ(m_link.Requests(), (Requests{"%1112FF0604", "$12R1"}));
    EXPECT_EQ(m_frame.m_strNewParams[3], "FF");
    EXPECT_EQ(m_frame.m_strNewParams[4], "4");
    EXPECT_EQ(m_boxes.Texts(), Texts{"Setting MODBUS/RTU OK!"});
    EXPECT_EQ(module.Protocol(), ESimProtocol::Rtu);
    EXPECT_EQ(module.Address(), 0x12);
}

TEST_F(M6386, ARefusedPercentRequestIsNeverReportedAsModbusSuccess)
{
    struct Case {
        const char* model;
        int protocolRow;
    } cases[] = {{"4386A", 1}, {"4386A", 0}, {"6386", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " protocol row " + std::to_string(c.protocolRow));
        CSimBus bus;
        bus.Add(c.model, 0x11, 9600);
        m_link.Attach(1, bus);
        auto& dlg = OpenAnother({"11", "06", "0", "0F", "0", c.model});
        m_boxes.m_boxes.clear();
        ui::ChooseRow(dlg, IDC_TC_PROTOCOL, c.protocolRow);
        // Changing the baud rate is refused by a module that is not in INIT, so the "%" request
        // fails in all three cases.
        ui::ChooseRow(dlg, IDC_TC_BAUD, 4); // a new rate outside INIT is refused
        ui::Click(dlg, IDC_TC_SETTING);
        Tick(dlg, 2);
        // Whichever protocol row is chosen, a refused "%" request yields the INIT text and never
        // the Modbus success text, and the dialog stops.
        EXPECT_EQ(m_boxes.Texts(), Texts{kInitText});
        EXPECT_FALSE(dlg.IsRunning());
    }
}

TEST_F(M6386, AnUnansweredConfigurationGetsTheInitText)
{
    CSimModule& module = AddEightChannels();
    Open({"10", "06", "0", "0F", "0", "6386"});
    // With the module silent, the configuration is never answered; that also ends in the INIT
    // text.
    module.Faults().nSilentAfter = 0;
    Setting("16");
    Tick(m_dlg, 2);
    EXPECT_EQ(m_boxes.Texts(), Texts{kInitText});
}

TEST_F(M6386, AddressZeroIsRefusedAndPollingGoesOn)
{
    AddEightChannels();
    Open({"10", "06", "0", "0F", "0", "6386"});
    Tick(m_dlg);
    // Address 0 is refused before anything is sent. The box has no caption and an exclamation
    // icon, and the dialog keeps running.
    Setting("0");
    EXPECT_EQ(m_boxes.Texts(), Texts{"重新设置时地址不能为0!"});
    EXPECT_EQ(m_boxes.m_boxes[0].caption, "");
    EXPECT_EQ(m_boxes.m_boxes[0].nType, MB_ICONEXCLAMATION);
    EXPECT_TRUE(m_dlg.IsRunning());
    EXPECT_FALSE(m_frame.m_bThermocoupleInputChanged);

    // "00" is an address, but not together with a new baud rate.
    m_boxes.m_boxes.clear();
    // Choosing baud row 4 makes "00" an address that cannot be set, so the same box appears.
    ui::ChooseRow(m_dlg, IDC_TC_BAUD, 4);
    Setting("00");
    EXPECT_EQ(m_boxes.Texts(), Texts{"重新设置时地址不能为0!"});
    EXPECT_FALSE(m_frame.m_bThermocoupleInputChanged);
    TakeRequests();
    Tick(m_dlg, 2);
    // The polls stay at the module's own address 10, because nothing was changed.
    EXPECT_EQ(TakeRequests(), (Requests{"#10", "#10"})) << "still the module's own address";
}

TEST_F(M6386, TypedAddressesGoThroughTheCheck)
{
    AddEightChannels();
    Open({"10", "06", "0", "0F", "0", "6386"});
    // "256" and "300" are above 255, "-1" is negative, "1A" is not decimal, and "" is empty; each
    // gets the range box.
    for (const char* typed : {"256", "300", "-1", "1A", ""}) {
        SCOPED_TRACE(typed);
        m_boxes.m_boxes.clear();
        Setting(typed);
        EXPECT_EQ(m_boxes.Texts(), Texts{"Address must be 0 to 255!"});
    }
    EXPECT_FALSE(m_frame.m_bThermocoupleInputChanged);
    Tick(m_dlg, 3);
    // No request beginning with "%" is ever sent for a refused address.
    for (const std::string& r : m_link.Requests()) EXPECT_NE(r[0], '%');
}

TEST_F(M6386, AListWithoutARowKeepsTheModulesCodeOrRefuses)
{
    AddEightChannels();
    Open({"10", "06", "0", "0F", "0", "6386"});
    // Row 18 carries no range of its own, so the setting keeps the module's code "0F".
    ui::ChooseRow(m_dlg, IDC_TC_RANGE, 18); // an empty row: no range of its own
    Setting("16");
    TakeRequests();
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), Requests{"%10100F0600"}) << "the module keeps its range";

    struct Case {
        ModuleParamBlock block;
        const char* box;
    } refused[] = {
        {{"10", "06", "0", "07", "0", "6386"}, "Choose the Input Range!"},
        {{"10", "06", "0", "", "0", "6386"}, "Choose the Input Range!"},
        {{"10", "", "0", "0F", "0", "6386"}, "Choose the Baudrate!"},
        {{"10", "06", "0", "0F", "5", "6386"}, "Choose the Data Format!"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.box);
        m_frame.m_bThermocoupleInputChanged = false;
        auto& dlg = OpenAnother(c.block);
        m_boxes.m_boxes.clear();
        ui::Click(dlg, IDC_TC_SETTING);
        TakeRequests();
        Tick(dlg, 2);
        EXPECT_EQ(m_boxes.Texts(), Texts{c.box});
        EXPECT_FALSE(m_frame.m_bThermocoupleInputChanged);
        // A refused setting sends no "%" request, although polling continues.
        for (const std::string& r : TakeRequests()) EXPECT_NE(r[0], '%');
        dlg.OnCancel();
    }
}

// The Format digit is read as every thermocouple dialog reads it: "3" has no row but is the
// module's code and is kept. Only on the 4386A is bit 2 the protocol; on the other models "5" is
// no format code at all.
TEST_F(M6386, TheFormatDigitMeansTheProtocolOnlyOnThe4386A)
{
    struct Case {
        const char* model;
        const char* format;
        int formatRow;
        int protocolRow;
        const char* written; // the format digit written back; null: refused
    } cases[] = {
        {"6386", "3", -1, 0, "3"}, {"4386A", "3", -1, 0, "3"}, {"6386", "5", -1, 0, nullptr},
        {"4386A", "5", 1, 1, "5"}, {"6386", "1", 1, 0, "1"},   {"4386A", "1", 1, 0, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.format);
        m_boxes.m_boxes.clear();
        m_frame.m_strNewParams = {};
        auto& dlg = OpenAnother({"10", "06", "0", "0F", c.format, c.model});
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_TC_FORMAT)->GetCurSel(), c.formatRow);
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_TC_PROTOCOL)->GetCurSel(), c.protocolRow);
        ui::Type(dlg, IDC_TC_ADDRESS, "16");
        ui::Click(dlg, IDC_TC_SETTING);
        if (c.written) {
            EXPECT_TRUE(m_boxes.Texts().empty());
            // The format digit is written back only when the setting goes out, which takes the
            // ticks.
            Tick(dlg, 3); // written back as the setting goes out
            EXPECT_EQ(m_frame.m_strNewParams[4], c.written);
        } else {
            EXPECT_EQ(m_boxes.Texts(), Texts{"Choose the Data Format!"});
            EXPECT_EQ(m_frame.m_strNewParams, ModuleParamBlock{});
        }
        dlg.OnCancel();
    }
}

TEST_F(M6386, OpenComErrorKeepsTheDialogPolling)
{
    // Detaching the port makes the open fail. The error box is shown with its caption, but the
    // poll timer still runs, and the fields stay empty.
    m_link.Detach(1);
    Open({"10", "06", "0", "0F", "0", "6386"});
    EXPECT_EQ(m_boxes.Texts(), Texts{"Open Com Error!"});
    EXPECT_EQ(m_boxes.m_boxes[0].caption, "talvik4333");
    EXPECT_TRUE(m_dlg.IsTimerActive(kPollTimer));
    Tick(m_dlg, 2);
    EXPECT_EQ(Value(0), "");
}

// What was never read is never written: a box clicked before the opening "$AA6" is answered stays
// as it was and writes nothing; once the mask is read a click writes the module's mask with that
// channel changed.
TEST_F(M6386, ABoxClickedBeforeTheMaskIsReadWritesNothing)
{
    // A mask of 0x0F enables CH0 to CH3 only.
    CSimModule& module = AddEightChannels(0x0F);
    Open({"10", "06", "0", "0F", "0", "6386"});
    ASSERT_TRUE(ui::Click(m_dlg, kTcCheckIds[7]));
    // A click made before the mask is read is undone, so the box stays unticked and the status
    // says why.
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(kTcCheckIds[7]), 0u);
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_TC_CJC_STATUS), "Channel mask not read yet!");
    Tick(m_dlg, 3);
    // The three ticks are polls only; no mask write goes out for that early click.
    EXPECT_EQ(TakeRequests(), (Requests{"$106", "#10", "#10", "#10"}));
    EXPECT_EQ(static_cast<CSimAnalogInput8&>(module).EnableMask(), 0x0F);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(kTcCheckIds[0]), 1u);
    ASSERT_TRUE(ui::Click(m_dlg, kTcCheckIds[7]));
    Tick(m_dlg, 2);
    // After the read, clicking CH7 sets bit 7: 0x0F | 0x80 = 0x8F, which is written as "$1058F".
    EXPECT_EQ(TakeRequests(), (Requests{"$1058F", "#10"}));
    EXPECT_EQ(static_cast<CSimAnalogInput8&>(module).EnableMask(), 0x8F);
}

TEST_F(M6386, EachModelGroupsRequestSequenceWithAndWithoutTheChecksum)
{
    struct Case {
        const char* model;
        BYTE address;
        Requests bodies; // without checksum digits, from the request sent at open
    } cases[] = {
        {"6386", 0x10, {"$106", "#10", "#10", "#10", "#10", "#10"}},
        {"4386A", 0x11, {"$116", "$118C0", "#11", "$113", "#11", "$113"}},
        {"4388", 0x12, {"#12", "@12DI", "#12", "@12RH", "@12RL", "#12", "@12DI", "#12"}},
    };
    for (const Case& c : cases) {
        for (bool checksum : {false, true}) {
            SCOPED_TRACE(std::string(c.model) + (checksum ? " with checksum" : ""));
            CSimBus bus;
            bus.Add(c.model, c.address, 9600).SetChecksum(checksum);
            m_link.Attach(1, bus);
            // The address is formatted as two hex digits, so 0x10 becomes "10". The third field
            // "4" turns the checksum on.
            auto& dlg = OpenAnother(
                {Format("%02X", c.address), "06", checksum ? "4" : "0", "0F", "0", c.model});
            // The first request goes out at open, so one tick fewer than the number of requests is
            // needed.
            Tick(dlg, static_cast<int>(c.bodies.size()) - 1);
            Requests want;
            for (const std::string& body : c.bodies)
                want.push_back(checksum ? WithChecksum(body) : body);
            EXPECT_EQ(TakeRequests(), want);
            dlg.OnCancel();
        }
    }
}

// A setting pressed before the first tick waits behind the start-up reads, which stay on the
// address the module answers to; the configuration then goes there, and the row is rewritten
// only once it has gone out.
TEST_F(M6386, ASettingBeforeTheFirstTickWaitsBehindTheStartupReadsOnTheCurrentAddress)
{
    CSimModule& module = m_bus.Add("4388", 0x12, 9600);
    Open({"12", "06", "0", "0F", "0", "4388"});
    TakeRequests();
    // The setting is made before any tick, so it has to wait behind the start-up reads.
    Setting("32");
    EXPECT_FALSE(m_frame.m_bThermocoupleInputChanged);
    Tick(m_dlg, 3);
    Requests sent = TakeRequests();
    ASSERT_FALSE(sent.empty());
    // Every request, including the configuration, uses the address the module answers to, "12".
    for (const std::string& r : sent) EXPECT_EQ(r.substr(1, 2), "12") << r;
    // The configuration carries the new address 20, which is decimal 32.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "%12200F0600"), sent.end());
    EXPECT_EQ(m_boxes.Texts(), Texts{"Setting Configuration OK!"});
    EXPECT_EQ(module.Address(), 0x20);
    EXPECT_TRUE(m_frame.m_bThermocoupleInputChanged);
    EXPECT_EQ(m_frame.m_strNewParams[0], "20");
}

// The switch to Modbus RTU goes to the address the module answers to and is framed by it: "00"
// typed on a checksum-on module at 05 still sends the checksum digits the module needs.
TEST_F(M6386, TheSwitchIsFramedByTheAddressItGoesToNotTheTypedOne)
{
    CSimModule& module = AddEightChannels();
    module.SetAddress(0x05);
    module.SetChecksum(true);
    Open({"05", "06", "4", "0F", "0", "6386"});
    ui::ChooseRow(m_dlg, IDC_TC_PROTOCOL, 1);
    // The typed "00" would mean no checksum, yet the switch goes to 05 with the checksum that the
    // module at 05 needs.
    Setting("00");
    TakeRequests();
    Tick(m_dlg, 2);
    Requests sent = m_link.Requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], WithChecksum("$05R1"));
    EXPECT_EQ(module.Protocol(), ESimProtocol::Rtu);
    // The switch leaves the module at 05, not at the typed 00.
    EXPECT_EQ(module.Address(), 0x05);
}
