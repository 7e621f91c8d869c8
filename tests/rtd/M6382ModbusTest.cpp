// The six-channel RTD and thermistor dialogs over Modbus RTU against simulated modules.
#include "ModuleFixture.h"
#include "PerChannelIds.h"
#include "RtuFrame.h"
#include "rtd/M6382TModbus.h"
#include "rtd/M6382pModbus.h"
#include "rtd/RtdIds.h"

#include "SimSixChannelTemp.h"
#include "SpoiltLine.h"
#include "UiDriver.h"

#include <climits>
#include <optional>

namespace {

// Fixture shared by both six-channel dialogs, with Dialog as the class under test. The module
// helpers fill m_bus, Open hands the dialog its parameter block, and the remaining helpers read
// the dialog's controls back as strings and rows so tests can compare them whole.
template <class Dialog> class SixChannelModbus : public CModuleFixture {
protected:
    CSimAnalogInput8& AddModule(const char* model, int address = 1)
    {
        // Every module is added at 9600 baud speaking RTU. The reference dynamic_cast throws
        // std::bad_cast if the model's simulation is not a CSimAnalogInput8, so a wrong model name
        // fails the test at once.
        return dynamic_cast<CSimAnalogInput8&>(m_bus.Add(model, address, 9600, ESimProtocol::Rtu));
    }
    CSimRtd6BurnOut& AddRtd(int address = 1)
    {
        return dynamic_cast<CSimRtd6BurnOut&>(AddModule("6382", address));
    }
    // The block is stored on the frame before Create because the dialog shows its address and
    // boxes as soon as it opens. The defaults are address "01", checksum "0" and format "0".
    void Open(UINT templateId, ModuleParamBlock block = {"01", "06", "0", "FF", "0", "4382"})
    {
        m_frame.m_strSixChannelTempParams = block;
        m_dlg.Create(templateId);
    }
    std::vector<std::string> Values()
    {
        std::vector<std::string> values;
        // Assumes the six value fields have consecutive ids starting at IDC_PC_VALUE0.
        for (int ch = 0; ch < 6; ++ch) values.push_back(m_dlg.GetDlgItemText(IDC_PC_VALUE0 + ch));
        return values;
    }
    std::string Checked()
    {
        std::string marks;
        // Channel 0 comes first, so the low mask bit is the leftmost character: mask 0x07 reads
        // "111000".
        for (int ch = 0; ch < 6; ++ch)
            marks += m_dlg.IsDlgButtonChecked(kPcCheckIds[ch]) ? '1' : '0';
        return marks;
    }
    int TypeRow(int ch)
    {
        // The template keyword is needed because m_dlg depends on Dialog. GetCurSel gives -1 when
        // no row is selected, which the tests check for codes that have no row.
        return m_dlg.template GetDlgItemAs<CComboBox>(IDC_PC_TYPE0 + ch)->GetCurSel();
    }
    std::vector<std::string> Rows() { return ui::Rows(m_dlg, IDC_PC_LIST); }
    bool Enabled(int id) { return m_dlg.GetDlgItem(id)->IsWindowEnabled(); }

    Dialog m_dlg;
};

using M6382pModbus = SixChannelModbus<CM6382pModbus>;
using M6382TModbus = SixChannelModbus<CM6382TModbus>;

// Raw value of an input at fraction raw / 65535 of a range low .. low + span.
double At(int raw, double low, double span)
{
    // For example, At(65535, -30, 150) is the top of the range, 120, and At(0, -50, 200) is -50.
    return InputOfRaw(raw, low, span);
}

} // namespace

TEST_F(M6382pModbus, ReadsMaskTypesAndBurnOutOnceThenShowsReadings)
{
    CSimRtd6BurnOut& module = AddRtd();
    // Mask 0x07 enables channels 0 to 2, so channel 3 gets a list row but no value field.
    module.SetEnableMask(0x07);
    const BYTE types[6] = {0x20, 0x24, 0x2B, 0x2D, 0x21, 0x22};
    for (int ch = 0; ch < 6; ++ch) module.SetChannelType(ch, types[ch]);
    module.SetInput(0, At(0, -50, 200));
    module.SetInput(2, At(65535, -30, 150));
    module.SetInput(3, At(32768, 0, 100)); // disabled: in the list only
    module.SetBurnOut(1, true);
    Open(IDD_M6382P_MODBUS);

    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_PC_ADDRESS), "1");
    for (int id : {IDC_PC_BAUD, IDC_PC_CHECKSUM, IDC_PC_FORMAT, IDC_PC_PROTOCOL, IDC_PC_RESPOND})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_PC_PROTOCOL), "Modbus RTU");
    // The first request goes out on Create, before any tick: function 3 reads one holding register
    // at 0x00DC, which is the mask that later writes go to.
    EXPECT_EQ(TakeRequests(), RtuFrames({"010300DC0001"}));
    Tick(m_dlg);
    EXPECT_EQ(Checked(), "111000");
    Tick(m_dlg);
    // The row is the type code minus 0x20, so 0x2B selects row 11, the same row chosen in the next
    // test.
    for (int ch = 0; ch < 6; ++ch) EXPECT_EQ(TypeRow(ch), types[ch] - 0x20) << ch;
    Tick(m_dlg); // the burn-out bits; the reply is not shown as readings
    EXPECT_TRUE(Rows().empty());
    Tick(m_dlg);
    // Burnt-out channel 1 shows "Burn-Out" instead of a number, while its list row carries 65535.
    EXPECT_EQ(Values(),
              (std::vector<std::string>{"-50.000000", "Burn-Out", "120.000000", "", "", ""}));
    std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 6u);
    // Each row holds the register number (40001 plus the channel), the channel name and the raw
    // value, in fixed-width columns.
    EXPECT_EQ(rows[0], "40001         CH0             0");
    EXPECT_EQ(rows[1], "40002         CH1             65535");
    EXPECT_EQ(rows[3], "40004         CH3             32768");
    EXPECT_EQ(ui::ClippedRows(m_dlg, IDC_PC_LIST), std::vector<std::string>{}) << "whole rows";
    // The full order after the mask read: six type registers at 0xC8, six coils at 0xC8 (function
    // 1, the burn-out bits), then the readings from register 0, repeated on each tick.
    EXPECT_EQ(TakeRequests(),
              RtuFrames({"010300C80006", "010100C80006", "010300000006", "010300000006"}));
}

TEST_F(M6382pModbus, BoxesWriteTheMaskAndTypeListsTheirRegister)
{
    CSimRtd6BurnOut& module = AddRtd();
    module.SetEnableMask(0x05);
    Open(IDD_M6382P_MODBUS);
    // Four ticks take the dialog past the mask, types and burn-out reads and into polling.
    Tick(m_dlg, 4);
    EXPECT_EQ(Checked(), "101000");
    TakeRequests();
    ASSERT_TRUE(ui::Click(m_dlg, kPcCheckIds[5]));
    Tick(m_dlg, 2);
    // Checking box 5 ORs in bit 5: 0x05 | 0x20 = 0x25, written with function 6 to 0x00DC.
    EXPECT_EQ(module.EnableMask(), 0x25);
    ASSERT_TRUE(ui::ChooseRow(m_dlg, IDC_PC_TYPE0 + 3, 11)); // "BALCO 500  -30℃ to 120℃"
    Tick(m_dlg, 3);
    // Channel 3's type goes to register 0xC8 + 3 = 0xCB. Each write sits between ordinary reading
    // polls.
    EXPECT_EQ(module.ChannelType(3), 0x2B);
    EXPECT_EQ(TakeRequests(), RtuFrames({"010600DC0025", "010300000006", "010600CB002B",
                                         "010300000006", "010300000006"}));
}

TEST_F(M6382pModbus, AChannelWithoutATypeRowShowsNoValue)
{
    // A thermistor module's codes are none of the RTD rows: the lists stay empty.
    CSimAnalogInput8& module = AddModule("6382T");
    module.SetEnableMask(0x3F);
    Open(IDD_M6382P_MODBUS);
    Tick(m_dlg, 4);
    for (int ch = 0; ch < 6; ++ch) EXPECT_EQ(TypeRow(ch), -1);
    EXPECT_EQ(Values(), std::vector<std::string>(6, ""));
    std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_GT(rows[0].size(), 30u) << "the raw value is still listed";
}

TEST_F(M6382pModbus, SilenceAndExceptionsWhilePolling)
{
    CSimRtd6BurnOut& module = AddRtd();
    module.SetBurnOut(4, true);
    Open(IDD_M6382P_MODBUS);
    Tick(m_dlg, 4);
    ASSERT_EQ(Values()[4], "Burn-Out");
    ASSERT_FALSE(Values()[0].empty());
    module.Faults().nSilentAfter = 0;
    Tick(m_dlg, 2);
    // Fields are emptied; a channel burnt out at the start stays so.
    EXPECT_EQ(Values(), (std::vector<std::string>{"", "", "", "", "Burn-Out", ""}));
    EXPECT_EQ(Rows()[2], "40003         CH2             ");
}

// A refused burn-out read marks nothing; it comes back like a lost one, once after an answered
// poll and then once every 5 s, and its channels show "Burn-Out" once it is answered. A lost one is
// asked again between the polls alike.
TEST_F(M6382pModbus, AFailedBurnOutReadMarksNothingUntilItIsAnswered)
{
    {
        CSimRtd6BurnOut& module = AddRtd();
        module.SetBurnOut(0, true);
        // Only the coil read, the burn-out request, is refused, and it is refused every time.
        // Spoilt counts how often it was sent.
        std::optional<CSpoiltLine> line(std::in_place, ESpoil::Refused, "01 01 00 C8", INT_MAX);
        Open(IDD_M6382P_MODBUS);
        Tick(m_dlg, 8);
        EXPECT_EQ(line->Spoilt(), 2) << "once more after an answered poll";
        EXPECT_NE(Values()[0], "Burn-Out");
        EXPECT_FALSE(Values()[2].empty()) << "the other channels show their readings";
        Tick(m_dlg, 18);
        EXPECT_EQ(line->Spoilt(), 2) << "not again within 5 s";
        Tick(m_dlg, 8);
        EXPECT_EQ(line->Spoilt(), 3) << "then once every 5 s";
        EXPECT_NE(Values()[0], "Burn-Out");
        // Ending the spoiling lets the next periodic retry be answered within the 30 ticks that
        // follow.
        line.reset();
        Tick(m_dlg, 30);
        EXPECT_EQ(Values()[0], "Burn-Out") << "answered at last";
        m_dlg.OnCancel();
    }
    m_bus = CSimBus{};
    CSimRtd6BurnOut& module = AddRtd();
    module.SetBurnOut(0, true);
    // The module answers exactly two requests and then falls silent, so the burn-out read is lost.
    // Setting -1 lets it answer again.
    module.Faults().nSilentAfter = 2; // mask and types answered
    CM6382pModbus dlg;
    dlg.Create(IDD_M6382P_MODBUS);
    Tick(dlg, 3);
    module.Faults().nSilentAfter = -1;
    Tick(dlg, 2);
    EXPECT_NE(dlg.GetDlgItemText(IDC_PC_VALUE0), "Burn-Out");
    Tick(dlg, 3);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PC_VALUE0), "Burn-Out");
    dlg.OnCancel();
}

TEST_F(M6382pModbus, AtAddressZeroBaudAndChecksumAreOpen)
{
    AddModule("6382", 0);
    // Address "00" opens the baud and checksum boxes. Checksum code "4" shows "Enable", and format
    // code "3" has no row, so it shows -1.
    Open(IDD_M6382P_MODBUS, {"00", "06", "4", "FF", "3", "4382"});
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_PC_ADDRESS), "0");
    EXPECT_TRUE(Enabled(IDC_PC_BAUD));
    EXPECT_TRUE(Enabled(IDC_PC_CHECKSUM));
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_PC_CHECKSUM), "Enable");
    EXPECT_EQ(m_dlg.template GetDlgItemAs<CComboBox>(IDC_PC_FORMAT)->GetCurSel(), -1);
}

TEST_F(M6382TModbus, ThermistorTypesScaleZeroToHundredWithoutBurnOut)
{
    CSimAnalogInput8& module = AddModule("6382T");
    // Code 0x31 selects row 1. Channel 0 keeps the simulator's default type, which shows as row 0.
    module.SetChannelType(1, 0x31);
    module.SetInput(0, At(32768, 0, 100));
    module.SetInput(1, 100.0);
    Open(IDD_M6382T_MODBUS);
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_PC_PROTOCOL), "Modbus RTU");
    Tick(m_dlg, 3);
    EXPECT_EQ(TypeRow(0), 0);
    EXPECT_EQ(TypeRow(1), 1);
    // 32768 / 65535 of 0..100 is 50.000763, one count above half scale.
    EXPECT_EQ(Values()[0], "50.000763");
    EXPECT_EQ(Values()[1], "100.000000");
    EXPECT_EQ(Rows().at(1), "40002         CH1             65535");
    EXPECT_EQ(ui::ClippedRows(m_dlg, IDC_PC_LIST), std::vector<std::string>{}) << "whole rows";
    EXPECT_EQ(TakeRequests(),
              RtuFrames({"010300DC0001", "010300C80006", "010300000006", "010300000006"}));
}

TEST_F(M6382TModbus, UpdateWritesTheNewAddressToTheOldOneThenCloses)
{
    CSimAnalogInput8& module = AddModule("6382T");
    Open(IDD_M6382T_MODBUS);
    Tick(m_dlg, 3);
    TakeRequests();
    ui::Type(m_dlg, IDC_PC_ADDRESS, "5");
    ui::Click(m_dlg, IDC_PC_UPDATE);
    EXPECT_EQ(m_frame.m_strNewParams, ModuleParamBlock{}) << "nothing has gone out yet";
    Tick(m_dlg);
    // Function 6 sent to the old address 01 writes the new address 5 into register 0x0812.
    EXPECT_EQ(TakeRequests(), RtuFrames({"010608120005"}));
    // The texts as it goes out; no flag, so the row stays as it is.
    EXPECT_EQ(m_frame.m_strNewRowText, (RowTexts{"", "05", "9600", "Disable", ""}));
    // The address is written back as two hex digits, "05". The baud and checksum codes keep their
    // block values.
    EXPECT_EQ(m_frame.m_strNewParams, (ModuleParamBlock{"05", "06", "0", "", "0", ""}));
    EXPECT_FALSE(m_frame.m_bSixChannelTempChanged);
    EXPECT_EQ(module.Address(), 5);
    // On the tick after the write, the box appears and the dialog ends without sending anything
    // more.
    Tick(m_dlg);
    EXPECT_TRUE(TakeRequests().empty());
    ASSERT_EQ(m_boxes.Texts(), std::vector<std::string>{"Setting OK!"});
    EXPECT_EQ(m_boxes.m_boxes[0].caption, "talvik4333");
    EXPECT_EQ(m_boxes.m_boxes[0].nType, static_cast<UINT>(MB_OK));
    EXPECT_FALSE(m_dlg.IsRunning());
}

TEST_F(M6382TModbus, AddressZeroAndNonNumbersAreRefusedAndNothingIsSent)
{
    AddModule("6382T");
    Open(IDD_M6382T_MODBUS);
    Tick(m_dlg, 3);
    // Both spellings of zero are refused at the click, so no write is ever queued.
    for (const char* typed : {"0", "00"}) {
        m_boxes.m_boxes.clear();
        ui::Type(m_dlg, IDC_PC_ADDRESS, typed);
        ui::Click(m_dlg, IDC_PC_UPDATE);
        ASSERT_EQ(m_boxes.Texts(), std::vector<std::string>{"地址不可设置为0"}) << typed;
        EXPECT_EQ(m_boxes.m_boxes[0].caption, "talvik4333");
    }
    TakeRequests();
    Tick(m_dlg, 2);
    // Polling goes on untouched, with only the reading requests.
    EXPECT_EQ(TakeRequests(), RtuFrames({"010300000006", "010300000006"}));
    EXPECT_EQ(m_frame.m_strNewParams, ModuleParamBlock{});
}

// A new address that the module answers with anything but its refusal (noise in place of the
// echo, or silence) is taken, as from a module that moved to it at once: "Setting OK!" and the
// dialog closes. The refusal takes nothing: the dialog has no text for it, shows none and polls on.
TEST_F(M6382TModbus, AnythingButARefusalTakesANewAddress)
{
    enum class EAnswer { Noise, Silence, Refusal };
    struct Case {
        int address;
        EAnswer answer;
        const char* text; // none: nothing shown, and the dialog stays open
    } cases[] = {{1, EAnswer::Noise, "Setting OK!"},
                 {2, EAnswer::Silence, "Setting OK!"},
                 {3, EAnswer::Refusal, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Each case adds a module at its own address to the same bus, which keeps the three cases
        // apart without clearing m_bus.
        CSimModule& module = AddModule("6382T", c.address);
        m_frame.m_strSixChannelTempParams = {
            Format("%02X", c.address), "06", "0", "FF", "0", "6382T"};
        m_boxes.m_boxes.clear();
        CM6382TModbus dlg;
        dlg.Create(IDD_M6382T_MODBUS);
        Tick(dlg, 3);
        ui::Type(dlg, IDC_PC_ADDRESS, "7");
        ui::Click(dlg, IDC_PC_UPDATE);
        // The fault is set after the click but before the tick, because the address write only
        // goes out on the next tick.
        if (c.answer == EAnswer::Noise) module.Faults().nGarbage = 6;
        if (c.answer == EAnswer::Silence) module.Faults().nSilentAfter = 0;
        if (c.answer == EAnswer::Refusal) module.Faults().bRefuseSettings = true;
        Tick(dlg, 2);
        EXPECT_EQ(m_boxes.Texts(),
                  c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
        EXPECT_EQ(dlg.IsRunning(), !c.text);
        // A refused case leaves the dialog open, so it is cancelled here before the next case
        // creates another.
        if (dlg.IsRunning()) dlg.OnCancel();
    }
}
