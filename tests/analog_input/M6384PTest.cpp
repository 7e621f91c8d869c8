// The per-channel-type analog-input dialog over ASCII against a simulated module.
#include "analog_input/M6384P.h"
#include "ModuleFixture.h"
#include "analog_input/AnalogInputIds.h"

#include "AsciiCommand.h"
#include "ModuleDialogs.h"
#include "QuotedLine.h"
#include "SimAnalogInput.h"
#include "Strings.h"
#include "UiDriver.h"

#include <QPushButton>

namespace {

// Channel types as the search reads them, codes 07 to 0D in order and then 07 again for channel 7.
// A code's row in a type list is its offset from 07: "0A" is row 3, and channel 7's "07" is row 0
// again, which is why the opening test expects row ch % 7.
const ChannelTypeList kTypes = {"07", "08", "09", "0A", "0B", "0C", "0D", "07"};

class M6384P : public CModuleFixture {
protected:
    // The cast relies on the module added under "6384P" being a CSimAnalogInputPerChannel; the
    // ASCII protocol is left to the bus's default, as this dialog speaks ASCII.
    CSimAnalogInputPerChannel& AddModule(int address, DWORD baud = 9600)
    {
        return static_cast<CSimAnalogInputPerChannel&>(m_bus.Add("6384P", address, baud));
    }
    // Opens the dialog on a block (address, baud code, check, script, format, model) and the
    // channel types the search read.
    void Open(ModuleParamBlock block, ChannelTypeList types = kTypes)
    {
        // Both blocks are filled before Create, since the dialog takes its settings and channel
        // types from the frame when it opens.
        m_frame.m_strAnalogInputParams = block;
        m_frame.m_strChannelTypes6384P = types;
        m_dlg.Create(IDD_M6384P);
    }
    // Relies on the eight value fields having consecutive ids starting at IDC_PC_VALUE0.
    std::string Value(int ch) { return m_dlg.GetDlgItemText(IDC_PC_VALUE0 + ch); }
    // All eight fields in channel order; a channel not enabled, or not read, shows an empty
    // string.
    std::vector<std::string> Values()
    {
        std::vector<std::string> values;
        for (int ch = 0; ch < 8; ++ch) values.push_back(Value(ch));
        return values;
    }
    // One character per box in kPcCheckIds order, CH0 first, so bit k of the module's mask is
    // character k: the mask 0x81 reads "10000001".
    std::string Checked()
    {
        std::string marks;
        for (int id : kPcCheckIds) marks += m_dlg.IsDlgButtonChecked(id) ? '1' : '0';
        return marks;
    }
    CComboBox* Combo(int id) { return m_dlg.GetDlgItemAs<CComboBox>(id); }
    bool Enabled(int id) { return m_dlg.GetDlgItem(id)->IsWindowEnabled(); }
    std::string Respond() { return m_dlg.GetDlgItemText(IDC_PC_RESPOND); }

    CM6384P m_dlg;
};

} // namespace

// Channels 0 and 7 are enabled, so channel 1's input of 3.0 must not show although the module has
// it.
TEST_F(M6384P, OpensWithTheMaskReadThenPollsTheEnabledChannels)
{
    CSimAnalogInputPerChannel& module = AddModule(0x12);
    module.SetEnableMask(0x81);
    module.SetChannelType(0, 0x07); // 4 to 20 mA
    module.SetInput(0, 12.0);
    module.SetInput(1, 3.0);
    module.SetInput(7, -2.25);
    Open({"12", "06", "0", "FF", "0", "4384P"});

    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_PC_ADDRESS), "18");
    // Each channel's list shows the type kTypes gives it, with channel 7 back on row 0.
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(Combo(IDC_PC_TYPE0 + ch)->GetCurSel(), ch % 7) << ch;
    EXPECT_EQ(Combo(IDC_PC_BAUD)->GetCurSel(), 3);
    EXPECT_EQ(Combo(IDC_PC_CHECKSUM)->GetCurSel(), 1);
    EXPECT_EQ(Combo(IDC_PC_PROTOCOL)->GetCurSel(), 0);
    EXPECT_EQ(Combo(IDC_PC_FORMAT)->GetCurSel(), 0);
    for (int id : {IDC_PC_BAUD, IDC_PC_CHECKSUM, IDC_PC_PROTOCOL, IDC_PC_ZERO, IDC_PC_SPAN,
                   IDC_PC_CJC, IDC_PC_RESPOND}) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
    // The mask read for address 0x12 goes out as the dialog opens, before any tick.
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"$126"});

    Tick(m_dlg); // reads the mask; the reply in hand holds no readings
    EXPECT_EQ(Checked(), "10000001");
    EXPECT_EQ(Values(), std::vector<std::string>(8, ""));
    Tick(m_dlg);
    // Readings show with a sign, two integer digits and three decimals; disabled channels stay
    // empty.
    EXPECT_EQ(Values(), (std::vector<std::string>{"+12.000", "", "", "", "", "", "", "-02.250"}));
    // Both ticks send a data read: the first one's reply comes in hand only at the next tick.
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"#12", "#12"}));
}

// The model name in the block, even empty or unknown, does not change the first requests: the mask
// read, then a poll.
TEST_F(M6384P, EveryNameStartsWithTheMaskRead)
{
    for (const char* name : {"6384P", "4384P", "", "XYZ"}) {
        SCOPED_TRACE(name);
        CSimBus bus;
        bus.Add("6384P", 1, 9600);
        m_link.Attach(1, bus);
        CM6384P dlg;
        m_frame.m_strAnalogInputParams = {"01", "06", "0", "FF", "0", name};
        dlg.Create(IDD_M6384P);
        Tick(dlg);
        EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$016", "#01"}));
        // IsDlgButtonChecked returns an unsigned value, hence the 1u.
        EXPECT_EQ(dlg.IsDlgButtonChecked(kPcCheckIds[7]), 1u);
        dlg.OnCancel();
    }
}

TEST_F(M6384P, TheMaskReplyMarksItsChannelsAndNothingElseDoes)
{
    struct Case {
        const char* model; // "6385" refuses the mask read with "?01"
        BYTE mask;
        bool silent;
        const char* checked;
    } cases[] = {
        {"6384P", 0xFF, false, "11111111"}, {"6384P", 0x0F, false, "11110000"},
        {"6384P", 0xF0, false, "00001111"}, {"6384P", 0xA5, false, "10100101"},
        {"6385", 0, false, "00000000"},     {"6384P", 0xFF, true, "00000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Format("%s %02X", c.model, c.mask));
        CSimBus bus;
        CSimModule& module = bus.Add(c.model, 1, 9600);
        // Only a per-channel module has an enable mask to set; the "6385" case keeps its own
        // behaviour and refuses the read.
        if (auto* perChannel = dynamic_cast<CSimAnalogInputPerChannel*>(&module)) {
            perChannel->SetEnableMask(c.mask);
        }
        // A silent module answers no mask, so no box is marked, as with the refusal.
        if (c.silent) module.Faults().nSilentAfter = 0;
        m_link.Attach(1, bus);
        CM6384P dlg;
        m_frame.m_strAnalogInputParams = {"01", "06", "0", "FF", "0", "4384P"};
        dlg.Create(IDD_M6384P);
        Tick(dlg);
        std::string marks;
        for (int id : kPcCheckIds) marks += dlg.IsDlgButtonChecked(id) ? '1' : '0';
        EXPECT_EQ(marks, c.checked);
        dlg.OnCancel();
    }
}

// A mask reply's digits are hex digits of either case: "!01a5" is the mask A5, and a click on CH1
// then writes A5 with CH1 added. Any other character makes the reply no mask, to the read's last
// try and after: no box is marked, and while the mask is not known a click leaves the box and
// writes nothing.
TEST_F(M6384P, AMaskReplyIsHexOfEitherCaseAndAnyOtherCharacterIsNoMask)
{
    struct Case {
        const char* reply;
        const char* checked;
        const char* afterClick; // the boxes once CH1 was clicked
        const char* write;      // the mask write the click makes; empty: none
        BYTE moduleMask;
    } cases[] = {
        {"!01a5", "10100101", "11100101", "$015A7", 0xA7},
        {"!01A5", "10100101", "11100101", "$015A7", 0xA7},
        {"!01x3", "00000000", "00000000", "", 0xA5},
        {"!01a", "00000000", "00000000", "", 0xA5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        CSimBus bus;
        auto& module = static_cast<CSimAnalogInputPerChannel&>(bus.Add("6384P", 1, 9600));
        module.SetEnableMask(0xA5);
        m_link.Attach(1, bus);
        // The mask read "$016" is answered with the case's reply instead of the module's own.
        CQuotedLine line("$016", c.reply, 1000);
        CM6384P dlg;
        m_frame.m_strAnalogInputParams = {"01", "06", "0", "FF", "0", "4384P"};
        dlg.Create(IDD_M6384P);
        Tick(dlg, 8); // past the read's last try
        std::string marks;
        for (int id : kPcCheckIds) marks += dlg.IsDlgButtonChecked(id) ? '1' : '0';
        EXPECT_EQ(marks, c.checked);
        ui::Click(dlg, kPcCheckIds[1]);
        TakeRequests();
        Tick(dlg, 2);
        marks.clear();
        for (int id : kPcCheckIds) marks += dlg.IsDlgButtonChecked(id) ? '1' : '0';
        EXPECT_EQ(marks, c.afterClick);
        std::vector<std::string> writes;
        for (const std::string& r : TakeRequests())
            if (r.starts_with("$015")) writes.push_back(r);
        // An empty write in the case means no mask write may go out; otherwise the click adds
        // CH1's bit to the read mask, 0xA5 | 0x02 = 0xA7.
        EXPECT_EQ(writes,
                  *c.write ? std::vector<std::string>{c.write} : std::vector<std::string>{});
        // With no mask known the module keeps its 0xA5, so nothing was written behind the
        // operator's back.
        EXPECT_EQ(module.EnableMask(), c.moduleMask);
        dlg.OnCancel();
    }
}

TEST_F(M6384P, ReadingsAreCutBySizeAndLoseTheChecksumDigits)
{
    struct Case {
        BYTE format;
        bool checksum;
        const char* ch1;
    } cases[] = {
        {0x00, false, "+02.500"}, // 57 characters: seven a channel
        {0x00, true, "+02.500"},  // 59: the last two are the module's checksum
        {0x01, false, "+025.00"},
        {0x02, false, "2000"}, // 33: ">" and eight groups of four hex digits
        {0x02, true, "2000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Format("%d %d", c.format, c.checksum));
        CSimBus bus;
        auto& module = static_cast<CSimAnalogInputPerChannel&>(bus.Add("6384P", 1, 9600));
        module.SetFormat(c.format);
        module.SetChecksum(c.checksum);
        module.SetEnableMask(0x03);
        module.SetInput(1, 2.5);
        m_link.Attach(1, bus);
        CM6384P dlg;
        // The check entry is "4" with the checksum on and "0" without; the format goes in as a
        // decimal digit.
        m_frame.m_strAnalogInputParams = {
            "01", "06", c.checksum ? "4" : "0", "FF", Format("%d", c.format), "4384P"};
        dlg.Create(IDD_M6384P);
        Tick(dlg, 2);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_PC_VALUE0 + 1), c.ch1);
        EXPECT_FALSE(dlg.GetDlgItemText(IDC_PC_VALUE0).empty());
        EXPECT_EQ(dlg.GetDlgItemText(IDC_PC_VALUE0 + 2), ""); // disabled: not shown
        dlg.OnCancel();
    }
}

// Unlike the Modbus dialog, this one empties every field once a poll goes unanswered rather than
// keeping the last readings.
TEST_F(M6384P, NoReplyWhilePollingEmptiesTheFields)
{
    CSimAnalogInputPerChannel& module = AddModule(1);
    Open({"01", "06", "0", "FF", "0", "4384P"});
    Tick(m_dlg, 2);
    ASSERT_FALSE(Value(0).empty());
    module.Faults().nSilentAfter = 0;
    Tick(m_dlg, 2);
    EXPECT_EQ(Values(), std::vector<std::string>(8, ""));
}

TEST_F(M6384P, ATypeChangeIsWrittenAndStoredOnceAcknowledged)
{
    CSimAnalogInputPerChannel& module = AddModule(1);
    Open({"01", "06", "0", "FF", "0", "4384P"});
    Tick(m_dlg, 2);
    TakeRequests();
    ASSERT_TRUE(ui::ChooseRow(m_dlg, IDC_PC_TYPE0 + 3, 2)); // "+/-5V"
    Tick(m_dlg);
    // Address 01, channel 3, type 09: row 2 of the list is 07 + 2. The stored type stays "0A"
    // until the module acknowledges.
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"$017C3R09"});
    EXPECT_EQ(m_frame.m_strChannelTypes6384P[3], "0A");
    Tick(m_dlg);
    EXPECT_EQ(Respond(), "Change Successful");
    EXPECT_EQ(m_frame.m_strChannelTypes6384P[3], "09");
    EXPECT_EQ(module.ChannelType(3), 0x09);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"#01"}); // back to polling

    // Not heard: the write waits for the module, reported neither way, its list keeping the
    // operator's choice.
    module.Faults().nSilentAfter = 0;
    ASSERT_TRUE(ui::ChooseRow(m_dlg, IDC_PC_TYPE0 + 4, 0));
    Tick(m_dlg, 2);
    // Not heard, so the dialog reports neither success nor failure, and the stored type keeps
    // kTypes[4].
    EXPECT_EQ(Respond(), "");
    EXPECT_EQ(m_frame.m_strChannelTypes6384P[4], "0B");
    EXPECT_EQ(Combo(IDC_PC_TYPE0 + 4)->GetCurSel(), 0);
}

// The acknowledgement is matched to the channel of the request it answers, not to the list changed
// last: channel 5's choice, made before channel 3's reply was checked, is stored only at its own
// acknowledgement.
TEST_F(M6384P, AnAcknowledgedTypeIsStoredForTheChannelItWasSentFor)
{
    CSimAnalogInputPerChannel& module = AddModule(1);
    Open({"01", "06", "0", "FF", "0", "4384P"});
    Tick(m_dlg, 2);
    TakeRequests();
    ui::ChooseRow(m_dlg, IDC_PC_TYPE0 + 3, 2);
    Tick(m_dlg);                               // $017C3R09 goes out
    ui::ChooseRow(m_dlg, IDC_PC_TYPE0 + 5, 3); // before its reply is checked
    Tick(m_dlg);
    EXPECT_EQ(m_frame.m_strChannelTypes6384P[3], "09");
    EXPECT_EQ(m_frame.m_strChannelTypes6384P[5], "0C");
    Tick(m_dlg);
    EXPECT_EQ(m_frame.m_strChannelTypes6384P[5], "0A");
    // Channel 5's row 3 gives type 0A, sent only after channel 3's write was answered, and polling
    // resumes after it.
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"$017C3R09", "$017C5R0A", "#01"}));
    EXPECT_EQ(module.ChannelType(5), 0x0A);
}

TEST_F(M6384P, TickingABoxWritesTheMask)
{
    for (bool checksum : {false, true}) {
        SCOPED_TRACE(checksum);
        CSimBus bus;
        auto& module = static_cast<CSimAnalogInputPerChannel&>(bus.Add("6384P", 1, 9600));
        module.SetChecksum(checksum);
        m_link.Attach(1, bus);
        CM6384P dlg;
        m_frame.m_strAnalogInputParams = {"01", "06", checksum ? "4" : "0", "FF", "0", "4384P"};
        dlg.Create(IDD_M6384P);
        Tick(dlg, 2);
        TakeRequests();
        ASSERT_TRUE(ui::Click(dlg, kPcCheckIds[0]));
        Tick(dlg, 2);
        std::vector<std::string> sent = TakeRequests();
        // Exactly two requests: the mask write, then one poll.
        ASSERT_EQ(sent.size(), 2u);
        // With the checksum on, two hex digits follow the command; here 45 is the low byte of the
        // ASCII sum of "$015FE" (0x145).
        EXPECT_EQ(sent[0], checksum ? "$015FE45" : "$015FE");
        EXPECT_EQ(module.EnableMask(), 0xFE);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_PC_RESPOND), "Enable/Disable Channels Successful");
        Tick(dlg);
        // CH0 is now off, so the next poll leaves its field empty while CH1 still shows.
        EXPECT_EQ(dlg.GetDlgItemText(IDC_PC_VALUE0), "");
        EXPECT_FALSE(dlg.GetDlgItemText(IDC_PC_VALUE0 + 1).empty());
        dlg.OnCancel();
    }
}

// A type chosen while the mask write's reply is pending is queued, not lost: the write is
// acknowledged (0xFF without bit 7 is 0x7F) and the type write for channel 1, row 6 = 0D, follows.
TEST_F(M6384P, AnOperatorsRequestAfterAWriteIsNotDropped)
{
    CSimAnalogInputPerChannel& module = AddModule(1);
    Open({"01", "06", "0", "FF", "0", "4384P"});
    Tick(m_dlg, 2);
    ui::Click(m_dlg, kPcCheckIds[7]);
    Tick(m_dlg); // the mask write goes out
    ui::ChooseRow(m_dlg, IDC_PC_TYPE0 + 1, 6);
    TakeRequests();
    Tick(m_dlg);
    EXPECT_EQ(Respond(), "Enable/Disable Channels Successful");
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"$017C1R0D"});
    EXPECT_EQ(module.EnableMask(), 0x7F);
}

TEST_F(M6384P, UpdateSendsTheSettingAndTheFlagFollowsTheAcknowledgement)
{
    struct Case {
        bool answered;
        const char* box;
        int flag;
    } cases[] = {{true, "Setting Configuration OK!", 1},
                 {false, "Setting Configuration Error! \r\n Please Connect Init* to GND!", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        CSimBus bus;
        auto& module = static_cast<CSimAnalogInputPerChannel&>(bus.Add("6384P", 1, 19200));
        module.SetChecksum(true);
        m_link.Attach(1, bus);
        CM6384P dlg;
        m_frame.m_strAnalogInputParams = {"01", "07", "4", "FF", "0", "4384P"};
        m_frame.m_bAnalogInputChanged = false;
        // The "keep" entries mark what Update must leave alone: the fifth row text and the fourth
        // parameter.
        m_frame.m_strNewRowText = {"", "", "", "", "keep"};
        m_frame.m_strNewParams = {"", "", "", "keep", "", ""};
        m_boxes.m_boxes.clear();
        dlg.Create(IDD_M6384P);
        Tick(dlg, 2);
        TakeRequests();
        ASSERT_TRUE(ui::Type(dlg, IDC_PC_ADDRESS, "10"));
        ASSERT_TRUE(ui::ChooseRow(dlg, IDC_PC_FORMAT, 1)); // "% of FSR"
        ASSERT_TRUE(ui::Click(dlg, IDC_PC_UPDATE));
        // Clicking Update only queues the setting; the frame is not told of a change until the
        // module answers.
        EXPECT_FALSE(m_frame.m_bAnalogInputChanged);
        if (!c.answered) module.Faults().nSilentAfter = 0;
        Tick(dlg);
        EXPECT_EQ(TakeRequests(),
                  std::vector<std::string>{"%010AFF0741" + AppendChecksum("%010AFF0741")});
        Tick(dlg);
        ASSERT_EQ(m_boxes.m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes.m_boxes[0].text, c.box);
        EXPECT_EQ(m_boxes.m_boxes[0].caption, "Setting");
        EXPECT_EQ(m_frame.m_bAnalogInputChanged, c.flag);
        // The texts come with the flag, on the acknowledgement.
        if (c.flag) {
            EXPECT_EQ(m_frame.m_strNewRowText,
                      (RowTexts{"4384P", "0A", "19200", "Enable", "keep"}));
            // The new block keeps the fourth entry as it was and carries no model name.
            EXPECT_EQ(m_frame.m_strNewParams, (ModuleParamBlock{"0A", "07", "4", "keep", "1", ""}));
        }
        // Either way the dialog closes and the ASCII line is shut once the box has shown.
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_FALSE(m_link.IsAsciiOpen());
    }
}

// At address 00 the dialog asks address 00 and sends no checksum, even with the block's check
// digit 4.
TEST_F(M6384P, AtAddressZeroTheSwitchToModbusGoesToAddress00WithoutChecksum)
{
    CSimAnalogInputPerChannel& module = AddModule(7);
    module.SetChecksum(true);
    module.SetInit(true);
    Open({"00", "06", "4", "FF", "0", "4384P"});
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"$006"});
    EXPECT_EQ(Combo(IDC_PC_CHECKSUM)->GetCurSel(), 0); // shows "Enable" all the same
    // At address zero baud, checksum and protocol can be changed.
    for (int id : {IDC_PC_BAUD, IDC_PC_CHECKSUM, IDC_PC_PROTOCOL}) EXPECT_TRUE(Enabled(id));
    Tick(m_dlg);
    ui::Type(m_dlg, IDC_PC_ADDRESS, "5");
    ui::ChooseRow(m_dlg, IDC_PC_PROTOCOL, 1);
    ui::Click(m_dlg, IDC_PC_UPDATE);
    TakeRequests();
    Tick(m_dlg);
    // New address 05, baud 06, check 0, and format digit 4: protocol row 1 adds 4 to the format
    // row 0.
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"%0005FF0604"});
    module.SetInit(false);
    // The module with Init set took the change and now speaks Modbus RTU at address 5.
    EXPECT_EQ(module.Protocol(), ESimProtocol::Rtu);
    EXPECT_EQ(module.Address(), 5);
}

TEST_F(M6384P, TheFormatDigitSelectsProtocolAndFormat)
{
    struct Case {
        const char* format;
        int protocolRow;
        int formatRow;
    } cases[] = {{"0", 0, 0}, {"5", 1, 1}, {"6", 1, 2}, {"3", 0, -1}, {"7", 1, -1}, {"x", 0, -1}};
    AddModule(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        CM6384P dlg;
        m_frame.m_strAnalogInputParams = {"01", "06", "0", "FF", c.format, "4384P"};
        dlg.Create(IDD_M6384P);
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_PC_PROTOCOL)->GetCurSel(), c.protocolRow);
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_PC_FORMAT)->GetCurSel(), c.formatRow);
        dlg.OnCancel();
    }
}

TEST_F(M6384P, UpdateWithoutAFormatRowKeepsTheModulesFormatAndANonHexCheckReadsAsZero)
{
    AddModule(1);
    // The check entry "x" is not hex and the format "3" has no row in the list.
    Open({"01", "06", "x", "FF", "3", "4384P"});
    Tick(m_dlg);
    ui::Type(m_dlg, IDC_PC_ADDRESS, "2");
    ui::Click(m_dlg, IDC_PC_UPDATE);
    TakeRequests();
    Tick(m_dlg);
    // The check digit "0" and the module's format "3" go out (and are what an acknowledgement
    // writes back).
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"%0102FF0603"});
}

TEST_F(M6384P, OnlyAddressesOneTo255AreTaken)
{
    AddModule(1);
    Open({"01", "06", "0", "FF", "0", "4384P"});
    struct Case {
        const char* typed;
        const char* box;
        const char* caption;
    } cases[] = {{"0", "地址不可设置为0", "talvik4333"},
                 {"256", "Address must be 0 to 255!", ""},
                 {"-5", "Address must be 0 to 255!", ""},
                 {"abc", "地址不可设置为0", "talvik4333"}};
    // "0" and the non-number "abc" get the zero-address box with its caption; "256" and "-5" get
    // the range box with no caption.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_boxes.m_boxes.clear();
        ui::Type(m_dlg, IDC_PC_ADDRESS, c.typed);
        ui::Click(m_dlg, IDC_PC_UPDATE);
        ASSERT_EQ(m_boxes.m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes.m_boxes[0].text, c.box);
        EXPECT_EQ(m_boxes.m_boxes[0].caption, c.caption);
    }
    Tick(m_dlg, 3);
    // Every request sent is non-empty, so r[0] exists; none may start a setting with '%'.
    for (const std::string& r : TakeRequests()) EXPECT_NE(r[0], '%') << r;
    // No refused address reaches the new parameter block.
    EXPECT_EQ(m_frame.m_strNewParams[0], "");
}

// A Refresh pressed after Update waits behind it: the setting goes out first, to the address the
// module answers to.
TEST_F(M6384P, ARefreshWaitsBehindTheSetting)
{
    CSimAnalogInputPerChannel& module = AddModule(1);
    Open({"01", "06", "0", "FF", "0", "4384P"});
    Tick(m_dlg, 2);
    ui::Type(m_dlg, IDC_PC_ADDRESS, "11");
    ui::Click(m_dlg, IDC_PC_UPDATE);
    ui::Click(m_dlg, IDC_PC_REFRESH);
    TakeRequests();
    // Two ticks: the setting to address 01, then its acknowledgement; the refresh sends nothing
    // before it.
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"%010BFF0600"});
    // The module now answers to 0x0B, the decimal 11 typed.
    EXPECT_EQ(module.Address(), 0x0B);
    EXPECT_EQ(m_boxes.Texts().back(), "Setting Configuration OK!");
}

TEST_F(M6384P, TheSettingBoxComesWithTheTimerStopped)
{
    AddModule(1);
    Open({"01", "06", "0", "FF", "0", "4384P"});
    ui::Type(m_dlg, IDC_PC_ADDRESS, "2");
    ui::Click(m_dlg, IDC_PC_UPDATE);
    Tick(m_dlg);
    WatchTimerAtBoxes(m_dlg);
    Tick(m_dlg);
    EXPECT_EQ(m_boxes.m_boxes.size(), 1u);
    // The poll timer did not run while the box was up, and the dialog has closed after it.
    EXPECT_FALSE(m_bTimerRanUnderBox);
    EXPECT_FALSE(m_dlg.IsRunning());
}

// Unlike the Modbus dialogs, this one keeps its poll timer running on a line that did not open,
// and nothing gets marked or shown.
TEST_F(M6384P, OpenComErrorKeepsPollingAnUnopenedLine)
{
    m_link.Detach(1);
    Open({"01", "06", "0", "FF", "0", "4384P"});
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Open Com Error!"});
    EXPECT_TRUE(m_dlg.IsTimerActive(kPollTimer));
    Tick(m_dlg, 2);
    EXPECT_EQ(Checked(), "00000000");
    EXPECT_EQ(Values(), std::vector<std::string>(8, ""));
}

TEST_F(M6384P, SettingsBoxesRoundTrip)
{
    // The module's baud 19200 and checksum match the block's baud code 07 and check digit 4.
    AddModule(0x12, 19200).SetChecksum(true); // the module as the block has it
    m_frame.m_strAnalogInputParams = {"12", "07", "4", "FF", "2", "4384P"};
    m_frame.m_strChannelTypes6384P = kTypes;
    ExpectSettingsRoundTrip<CM6384P>(IDD_M6384P, IDC_PC_UPDATE,
                                     {{IDC_PC_BAUD, 4}, {IDC_PC_CHECKSUM, 0}, {IDC_PC_FORMAT, 2}},
                                     {"12", "07", "4", std::nullopt, "2"}, 2);
}
