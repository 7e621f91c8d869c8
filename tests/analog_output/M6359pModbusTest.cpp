// The Modbus RTU dialog of the four-channel output module with digital inputs against a
// simulated module.
#include "analog_output/M6359pModbus.h"
#include "ModuleFixture.h"
#include "analog_output/OutputDiIds.h"

#include "DeafLine.h"
#include "Resource.h"
#include "RtuFrame.h"
#include "SimOutputDi.h"
#include "SpoiltLine.h"

#include <string>

namespace {

using Requests = std::vector<std::string>;

const ModuleParamBlock kBlock = {"07", "06", "0", "8", "0", "4359A"};

class M6359pModbus : public CModuleFixture {
protected:
    CSimOutputDi& AddModule()
    {
        return static_cast<CSimOutputDi&>(m_bus.Add("9359", 7, 9600, ESimProtocol::Rtu));
    }
    void Open(const ModuleParamBlock& block = kBlock)
    {
        m_frame.m_strAnalogOutputParams = block;
        m_dlg.Create(IDD_M6359P_MODBUS);
    }
    std::string Text(int id) { return m_dlg.GetDlgItemText(id); }
    int Row(int id) { return m_dlg.GetDlgItemAs<CComboBox>(id)->GetCurSel(); }
    std::vector<std::string> List() { return ui::Rows(m_dlg, IDC_ODI_LIST); }
    // The operator drags the slider to position and lets go of it.
    void Release(int position)
    {
        ASSERT_TRUE(ui::DragSlider(m_dlg, IDC_ODI_SLIDER_MODBUS, position));
    }

    CM6359pModbus m_dlg;
};

} // namespace

TEST_F(M6359pModbus, ReadsTheRangesThenAlternatesOutputsAndInputs)
{
    CSimOutputDi& module = AddModule();
    module.SetChannelType(1, 0x31);
    module.SetChannelType(3, 0x32);
    module.SetInput(1, 12.0);
    module.SetDigitalInput(2, true);
    Open();
    EXPECT_FALSE(m_dlg.GetDlgItem(IDC_ODI_OUTPUT)->IsWindowEnabled());
    EXPECT_FALSE(m_dlg.GetDlgItem(IDC_ODI_BAUD)->IsWindowEnabled());
    EXPECT_EQ(Text(IDC_ODI_CODE), "0");
    EXPECT_TRUE(List().empty());
    Tick(m_dlg, 3);
    EXPECT_EQ(TakeRequests(),
              RtuFrames({"070300C80004", "070300000004", "070100000004", "070300000004"}));
    EXPECT_EQ(Row(kOdiRangeIds[0]), 0);
    EXPECT_EQ(Row(kOdiRangeIds[1]), 1);
    EXPECT_EQ(Row(kOdiRangeIds[3]), 2);
    EXPECT_EQ(Text(IDC_ODI_CHANNEL), "CH0");
    EXPECT_TRUE(m_dlg.GetDlgItem(IDC_ODI_OUTPUT)->IsWindowEnabled());
    EXPECT_EQ(Text(kOdiCurrentIds[1]), "12.001954"); // 2048 x 16 / 4095 + 4
    EXPECT_EQ(Text(kOdiCurrentIds[3]), "0.002442");  // 2048 x 20 / 4095 - 10
    EXPECT_EQ(m_dlg.GetDlgItemAs<CStatic>(kOdiLampIds[2])->GetIcon(), IDI_LAMP_ON);
    EXPECT_EQ(List(), (std::vector<std::string>{
                          "40001       CH0          0", "40002       CH1          2048",
                          "40003       CH2          0", "40004       CH3          2048",
                          "10001       CH0          0", "10002       CH1          0",
                          "10003       CH2          1", "10004       CH3          0"}));
}

TEST_F(M6359pModbus, RangeAndOutputWritesGoOutAndThePollResumes)
{
    CSimOutputDi& module = AddModule();
    module.SetChannelType(1, 0x31);
    Open();
    Tick(m_dlg, 2);
    TakeRequests();
    ui::ChooseRow(m_dlg, kOdiRangeIds[2], 2);
    Tick(m_dlg, 2);
    ui::ChooseRow(m_dlg, IDC_ODI_CHANNEL, 1); // 4-20 mA: a span of 16000
    Release(8000);
    EXPECT_EQ(Text(IDC_ODI_CODE), "2047");
    ui::Click(m_dlg, IDC_ODI_OUTPUT);
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(),
              RtuFrames({"070600CA0032", "070300000004", "0706000107FF", "070100000004"}));
    EXPECT_EQ(module.ChannelType(2), 0x32);
    EXPECT_EQ(module.OutputCode(1), 2047);
}

// The module takes a 12-bit code: a typed number outside 0 to 4095, or no number, is refused with
// a message and nothing is sent.
TEST_F(M6359pModbus, OnlyCodesTheModuleTakesGoOut)
{
    AddModule();
    Open();
    Tick(m_dlg);
    for (const char* typed : {"4096", "-1", "70000", "12a", ""}) {
        SCOPED_TRACE(typed);
        m_boxes.m_boxes.clear();
        TakeRequests();
        ui::Type(m_dlg, IDC_ODI_CODE, typed);
        ui::Click(m_dlg, IDC_ODI_OUTPUT);
        EXPECT_EQ(m_boxes.Texts(),
                  std::vector<std::string>{"Output code must be a number from 0 to 4095!"});
        Tick(m_dlg);
        for (const std::string& r : TakeRequests()) EXPECT_NE(r.substr(0, 5), "07 06") << r;
    }
}

TEST_F(M6359pModbus, RefreshDropsAWriteThatHasNotGoneOut)
{
    AddModule();
    Open();
    Tick(m_dlg);
    ui::Type(m_dlg, IDC_ODI_CODE, "100");
    ui::Click(m_dlg, IDC_ODI_OUTPUT);
    ui::Click(m_dlg, IDC_ODI_REFRESH);
    TakeRequests();
    Tick(m_dlg, 2);
    for (const std::string& r : TakeRequests()) EXPECT_NE(r.substr(0, 5), "07 06") << r;
}

// Refresh waits for the tick like every other request: the reply to the range read is still read.
TEST_F(M6359pModbus, RefreshBeforeTheFirstReplyKeepsTheRangeRead)
{
    CSimOutputDi& module = AddModule();
    module.SetChannelType(1, 0x31);
    Open();
    ui::Click(m_dlg, IDC_ODI_REFRESH);
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), RtuFrames({"070300C80004", "070300000004"}));
    EXPECT_EQ(Row(kOdiRangeIds[1]), 1);
    EXPECT_EQ(Text(IDC_ODI_CHANNEL), "CH0");
}

// A first reply that does not bring the ranges still chooses CH0 and enables Setting; the polls go
// on, and the ranges are asked again between them: three times in a row at most whatever the fault
// (the channels then show no scaled value), then once more as the given-up read comes back after
// an answered poll (the next time 5 s later); after the module's refusal once more after an
// answered poll too. A miss keeps the values shown.
TEST_F(M6359pModbus, AFirstReplyWithoutTheRangesLeavesThemUnsetAndAMissKeepsTheValues)
{
    struct Case {
        ESpoil spoil;
        int count;
        int sends;
        const char* scaled;
    } cases[] = {
        {ESpoil::Cut, 1000, 4, ""},
        {ESpoil::Silent, 2, 2, "10.002442"},
        {ESpoil::Refused, 1000, 2, ""},
    };
    for (const Case& c : cases) {
        ESpoil spoil = c.spoil;
        SCOPED_TRACE(SpoilName(spoil));
        CSimBus bus;
        auto& module = static_cast<CSimOutputDi&>(bus.Add("9359", 7, 9600, ESimProtocol::Rtu));
        module.SetInput(0, 10.0);
        m_link.Attach(1, bus);
        CSpoiltLine line(spoil, "07 03 00 C8", c.count);
        CM6359pModbus dlg;
        m_frame.m_strAnalogOutputParams = kBlock;
        dlg.Create(IDD_M6359P_MODBUS);
        Tick(dlg);
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(kOdiRangeIds[0])->GetCurSel(), -1);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_ODI_CHANNEL), "CH0");
        EXPECT_TRUE(dlg.GetDlgItem(IDC_ODI_OUTPUT)->IsWindowEnabled());
        Tick(dlg, 9);
        EXPECT_EQ(line.Spoilt(), c.sends) << "asked again between the polls";
        EXPECT_EQ(ui::Rows(dlg, IDC_ODI_LIST)[0], "40001       CH0          2048");
        // A range read: the value scaled by it; none: no scaling.
        EXPECT_EQ(dlg.GetDlgItemText(kOdiCurrentIds[0]), c.scaled);
        module.Faults().nSilentAfter = 0;
        Tick(dlg, 2);
        EXPECT_EQ(ui::Rows(dlg, IDC_ODI_LIST)[0], "40001       CH0          2048");
        dlg.OnCancel();
    }
}

TEST_F(M6359pModbus, OpenComErrorLeavesItWithoutTraffic)
{
    m_link.Detach(1);
    Open();
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Open Com Error!"});
    EXPECT_FALSE(m_dlg.IsTimerActive(kPollTimer));
    EXPECT_TRUE(m_link.Requests().empty());
}

// An output code refused, or given up after its last try, shows the module's code again in the
// code field and in the slider.
TEST_F(M6359pModbus, AFailedOutputShowsTheModulesCodeInTheFieldAndTheSlider)
{
    using R = CDeafLine::EReply;
    for (R reply : {R::Refused, R::Misfit}) {
        SCOPED_TRACE(reply == R::Refused ? "refused" : "misfit");
        CSimBus bus;
        auto& module = static_cast<CSimOutputDi&>(bus.Add("9359", 7, 9600, ESimProtocol::Rtu));
        module.SetInput(0, 10.0); // code 2048
        m_link.Attach(1, bus);
        CM6359pModbus dlg;
        m_frame.m_strAnalogOutputParams = kBlock;
        dlg.Create(IDD_M6359P_MODBUS);
        Tick(dlg, 4);
        CDeafLine line(module, reply, "07 06 00 00", 1000);
        ASSERT_TRUE(ui::DragSlider(dlg, IDC_ODI_SLIDER_MODBUS, 15000));
        ASSERT_EQ(dlg.GetDlgItemText(IDC_ODI_CODE), "3071");
        ui::Click(dlg, IDC_ODI_OUTPUT);
        Tick(dlg, 12);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_ODI_CODE), "2048");
        EXPECT_EQ(dlg.GetDlgItemAs<CSliderCtrl>(IDC_ODI_SLIDER_MODBUS)->GetPos(), 10003);
        dlg.OnCancel();
    }
}

// The polls the module answered, then refuses or leaves unanswered three times in a row, are
// unknown: the codes, values and inputs they fed show blank and the lamps grey, while the other
// poll's still show; they come back once the module answers.
TEST_F(M6359pModbus, APollRefusedOrMissedAfterItsAnswerShowsBlankUntilAnsweredAgain)
{
    for (bool inputs : {false, true}) {
        for (ESpoil spoil : {ESpoil::Refused, ESpoil::Silent}) {
            SCOPED_TRACE(std::string(inputs ? "inputs " : "codes ") + SpoilName(spoil));
            CSimBus bus;
            auto& module = static_cast<CSimOutputDi&>(bus.Add("9359", 7, 9600, ESimProtocol::Rtu));
            module.SetInput(0, 10.0);
            module.SetDigitalInput(1, true);
            m_link.Attach(1, bus);
            CM6359pModbus dlg;
            m_frame.m_strAnalogOutputParams = kBlock;
            dlg.Create(IDD_M6359P_MODBUS);
            Tick(dlg, 4);
            auto lamp = [&](int k) { return dlg.GetDlgItemAs<CStatic>(kOdiLampIds[k])->GetIcon(); };
            auto rows = [&] { return ui::Rows(dlg, IDC_ODI_LIST); };
            ASSERT_EQ(rows()[0], "40001       CH0          2048");
            ASSERT_EQ(rows()[5], "10002       CH1          1");
            ASSERT_EQ(lamp(1), IDI_LAMP_ON);
            {
                CSpoiltLine line(spoil, inputs ? "07 01 00 00" : "07 03 00 00", INT_MAX);
                Tick(dlg, 8);
                EXPECT_EQ(rows()[0],
                          inputs ? "40001       CH0          2048" : "40001       CH0          ");
                EXPECT_EQ(dlg.GetDlgItemText(kOdiCurrentIds[0]), inputs ? "10.002442" : "");
                EXPECT_EQ(rows()[5],
                          inputs ? "10002       CH1          " : "10002       CH1          1");
                EXPECT_EQ(lamp(1), inputs ? IDI_LAMP_UNUSED : IDI_LAMP_ON);
            }
            Tick(dlg, 4);
            EXPECT_EQ(rows()[0], "40001       CH0          2048");
            EXPECT_EQ(rows()[5], "10002       CH1          1");
            EXPECT_EQ(lamp(1), IDI_LAMP_ON);
            dlg.OnCancel();
        }
    }
}

// A range write given up may have been taken: the channel's range is unknown (no row, its value
// unscaled) until the ranges are read again, and then the list shows what the module holds.
TEST_F(M6359pModbus, ARangeWriteGivenUpLeavesTheRangeUnknownUntilItIsReadAgain)
{
    CSimOutputDi& module = AddModule();
    Open();
    Tick(m_dlg, 3);
    CSpoiltLine silent(ESpoil::Silent, "07 06 00 CA", 3);
    ASSERT_TRUE(ui::ChooseRow(m_dlg, kOdiRangeIds[2], 2));
    for (int i = 0; i < 12 && silent.Spoilt() < 3; ++i) Tick(m_dlg);
    ASSERT_EQ(module.ChannelType(2), 0x32) << "the module took it";
    TakeRequests();
    Tick(m_dlg); // its third send is given up
    EXPECT_EQ(Row(kOdiRangeIds[2]), -1);
    EXPECT_EQ(TakeRequests(), RtuFrames({"070300C80004"})) << "read again";
    Tick(m_dlg);
    EXPECT_EQ(Row(kOdiRangeIds[2]), 2);
}
