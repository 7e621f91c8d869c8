// The rack's writes that report their outcome and close the dialog after one send: the main unit's
// parity write and the configuration after it, its slot enables, the digital slot's watchdog
// pattern, the analog input slot's configuration and enable mask, the speed input slot's enable
// mask and a trim's save. Each is judged by the core's rule: only the unit's acknowledgement is
// success. Under every fault of the line or the module it goes out once and no more, and the
// dialog tells its failure (for the parity, the configuration's outcome) and closes; on a line that
// answers it tells its success and the module holds the value.
#include "RackFixture.h"
#include "SimRackAnalog.h"
#include "WriteFaults.h"
#include "rack/RackIds.h"
#include "rack/SlotAo.h"
#include "rack/Trim.h"

#include "ModuleDialogs.h"
#include "Presses.h"
#include "UiDriver.h"

#include <functional>
#include <memory>
#include <ostream>

namespace {

struct SOneShot {
    const char* pszName;
    const char* pszAddress; // the main unit's
    // The slot dialog's block (none: the main unit's dialog, which opens the line itself).
    ModuleParamBlock CMainFrame::*pBlock = nullptr;
    ModuleParamBlock block = {};
    const char* pszClass = nullptr; // registered dialog; none: a trim
    UINT nTemplate = 0;
    int nOpenTicks = 0;
    std::function<void(CDialog&)> ask;
    const char* pszWrite;
    const char* pszHeard;
    const char* pszFailed;
    std::function<bool(CSimRack&)> done;
    // A write that goes out after another acknowledged write: that write's late reply has the
    // same shape as its own ("!AA"), so a stale reply is no fault it can tell.
    bool bAfterAnotherWrite = false;
    // The write before it is the unit's own repeat, which a line silent or slow as a whole holds
    // (its own test tries it there).
    bool bAfterARepeat = false;
    // Its reply is not looked at: the write after it alone decides what the dialog says, so a
    // fault of its own exchange leaves that write's success.
    bool bDecidedByTheNext = false;
};

void PrintTo(const SOneShot& shot, std::ostream* os)
{
    *os << shot.pszName;
}

CSimAnalogSlotBase& AnalogSlot(CSimRack& rack, int slot)
{
    return rack.SlotAs<CSimAnalogSlotBase>(slot);
}

// Clicks a box, then a button.
std::function<void(CDialog&)> TickAndClick(int box, int button)
{
    return [box, button](CDialog& dlg) {
        ASSERT_TRUE(ui::Click(dlg, box));
        ASSERT_TRUE(ui::Click(dlg, button));
    };
}

const SOneShot kOneShots[] = {
    {.pszName = "MainConfiguration",
     .pszAddress = "00",
     .pszClass = "CV1333E",
     .nTemplate = IDD_RACK_MAIN,
     .nOpenTicks = 6,
     .ask = ChooseAndClick(rack_main::IDC_BAUD, 4, rack_main::IDC_UPDATE),
     .pszWrite = "%00",
     .pszHeard = kConfigurationOk,
     .pszFailed = kConfigurationError,
     .done = [](CSimRack& m) { return m.Baud() == 19200; },
     .bAfterAnotherWrite = true},
    {.pszName = "MainParity",
     .pszAddress = "00",
     .pszClass = "CV1333E",
     .nTemplate = IDD_RACK_MAIN,
     .nOpenTicks = 6,
     // A unit in ASCII mode: the parity goes out as it was read, the configuration after it.
     .ask = ChooseAndClick(rack_main::IDC_BAUD, 4, rack_main::IDC_UPDATE),
     .pszWrite = "#00OU",
     .pszHeard = kConfigurationOk,
     .pszFailed = kConfigurationError,
     .done = [](CSimRack& m) { return m.Baud() == 19200; },
     .bDecidedByTheNext = true},
    {.pszName = "MainSlotEnables",
     .pszAddress = "50",
     .pszClass = "CV1333E",
     .nTemplate = IDD_RACK_MAIN,
     .nOpenTicks = 6,
     .ask = TickAndClick(rack_main::kWdtBoxIds[1], rack_main::IDC_REFRESH),
     .pszWrite = "$50XEW",
     .pszHeard = "Update WDT Setting OK!",
     .pszFailed = "Update WDT Setting Fail!",
     .done = [](CSimRack& m) { return m.WatchdogEnables() == 0x02; },
     .bAfterAnotherWrite = true,
     .bAfterARepeat = true},
    {.pszName = "DigitalWatchdogPattern",
     .pszAddress = "50",
     .pBlock = &CMainFrame::m_strSlotDioParams,
     .block = {"50", "", "0", "", "", "1327"},
     .pszClass = "CV1327",
     .nTemplate = IDD_RACK_DIO,
     .nOpenTicks = 4,
     .ask = TickAndClick(rack_dio::kWdtBoxIds[2], rack_dio::IDC_UPDATA),
     .pszWrite = "$50XS0D",
     .pszHeard = "Update WDT Setting OK!",
     .pszFailed = "Update WDT Setting Fail!",
     .done = [](CSimRack& m) { return m.Slot(0)->WatchdogPattern() == 0x0004; }},
    {.pszName = "AnalogInputConfiguration",
     .pszAddress = "00",
     .pBlock = &CMainFrame::m_strSlotAiParams,
     .block = {"", "1384", "1", "", "", ""},
     .pszClass = "CV1300",
     .nTemplate = IDD_RACK_AI,
     .nOpenTicks = 6,
     .ask = ChooseAndClick(rack_ai::IDC_VOLTAGE_RANGE, 1, rack_ai::IDC_UPDATE_SETTING),
     .pszWrite = "$00S1A",
     .pszHeard = kConfigurationOk,
     .pszFailed = kConfigurationError,
     .done = [](CSimRack& m) { return m.SlotAs<CSimAnalogInputSlot>(1).strRange == "09"; }},
    {.pszName = "AnalogInputEnableMask",
     .pszAddress = "50",
     .pBlock = &CMainFrame::m_strSlotAiParams,
     .block = {"", "1384", "1", "", "", ""},
     .pszClass = "CV1300",
     .nTemplate = IDD_RACK_AI,
     .nOpenTicks = 6,
     .ask = TickAndClick(rack_analog::kChannelIds[1].nEnable, rack_analog::IDC_UPDATE_ENABLE),
     .pszWrite = "$50S15",
     .pszHeard = "Setting WDT OK!",
     .pszFailed = "Setting WDT Error!",
     .done = [](CSimRack& m) { return AnalogSlot(m, 1).EnableMask() == 0xFD; }},
    {.pszName = "SpeedInputEnableMask",
     .pszAddress = "50",
     .pBlock = &CMainFrame::m_strSlotAiParams,
     .block = {"", "1384H", "3", "", "", ""},
     .pszClass = "CV1384H",
     .nTemplate = IDD_RACK_SPEED,
     .nOpenTicks = 16,
     .ask = TickAndClick(rack_analog::kChannelIds[1].nEnable, rack_analog::IDC_UPDATE_ENABLE),
     .pszWrite = "$50S35",
     .pszHeard = "Update WDT Succeeded!",
     .pszFailed = "Update WDT Error!",
     .done = [](CSimRack& m) { return AnalogSlot(m, 3).EnableMask() == 0xFD; }},
    {.pszName = "TrimSave",
     .pszAddress = "50",
     .pBlock = &CMainFrame::m_strSlotAoParams,
     .block = {"50", "", "1", "", "", "0"},
     .nTemplate = IDD_RACK_TRIM4,
     .nOpenTicks = 1,
     .ask = Clicks(rack_trim::IDC_SAVE),
     .pszWrite = "$50S1C00",
     .pszHeard = "4mA Calibration Succeeded!",
     .pszFailed = "4mA Calibration Error!",
     .done =
         [](CSimRack& m) { return m.SlotAs<CSimAnalogOutputSlot>(1).Channel(0).nTrim4mA == 3; }},
};

class OneShotWrites : public CRackFixture, public ::testing::WithParamInterface<SOneShot> {
protected:
    OneShotWrites() : CRackFixture("27,84,FF,4H,FF,FF,FF,FF", GetParam().pszAddress) {}
    // The row's dialog on a module prepared afresh, after its opening ticks.
    std::unique_ptr<CDialog> Open()
    {
        const SOneShot& shot = GetParam();
        m_pRack->Faults() = {};
        m_pRack->SetInit(std::string(shot.pszAddress) == "00");
        m_pRack->SetSlot(1, "84");
        m_pRack->SetSlot(3, "4H");
        m_pRack->SetSlot(0, "27");
        m_pRack->SetBaud(9600);
        m_pRack->SetWatchdogEnables(0);
        Link().Close_ComAscii(1);
        if (shot.pBlock) {
            OpenLine();
            m_frame.*shot.pBlock = shot.block;
        }
        std::unique_ptr<CDialog> dlg;
        if (shot.pszClass) {
            dlg = CreateModuleDialog(shot.pszClass);
        } else {
            m_pRack->SetSlot(1, "59");
            m_pRack->SlotAs<CSimAnalogOutputSlot>(1).Channel(0).nTrimSteps = 3;
            dlg = std::make_unique<CTrim>(kTrim4mA);
        }
        dlg->Create(shot.nTemplate);
        Tick(*dlg, shot.nOpenTicks);
        TakeRequests();
        m_boxes.m_boxes.clear();
        return dlg;
    }
};

} // namespace

TEST_P(OneShotWrites, GoOutOnceAndOnlyTheUnitsAcknowledgementIsSuccess)
{
    const SOneShot& shot = GetParam();
    {
        std::unique_ptr<CDialog> dlg = Open();
        shot.ask(*dlg);
        Tick(*dlg, 6);
        EXPECT_EQ(
            std::ranges::count_if(
                TakeRequests(), [&](const std::string& r) { return r.starts_with(shot.pszWrite); }),
            1);
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{shot.pszHeard});
        EXPECT_FALSE(dlg->IsRunning());
        EXPECT_TRUE(shot.done(*m_pRack));
    }
    for (const SWriteFault& fault : WriteFaults(ELinkKind::Ascii)) {
        bool lineWide =
            fault.eKind == EWriteFault::LineSilent || fault.eKind == EWriteFault::LineSlow;
        bool stale = fault.eKind == EWriteFault::SpoiltReply && fault.eSpoil == ESpoil::Stale;
        if (fault.bChecksum || (lineWide && shot.bAfterARepeat) ||
            (stale && shot.bAfterAnotherWrite))
            continue;
        SCOPED_TRACE(fault.pszName);
        std::unique_ptr<CDialog> dlg = Open();
        SWriteRun run = RunWrite(*dlg, *m_pRack, m_link, fault, shot.pszWrite, ELinkKind::Ascii,
                                 [&] { shot.ask(*dlg); });
        EXPECT_EQ(run.nDuring + run.nAfter, 1) << "one send, never again";
        bool failed = lineWide || !shot.bDecidedByTheNext;
        EXPECT_EQ(m_boxes.Texts(),
                  std::vector<std::string>{failed ? shot.pszFailed : shot.pszHeard});
        EXPECT_FALSE(dlg->IsRunning());
    }
}

INSTANTIATE_TEST_SUITE_P(, OneShotWrites, ::testing::ValuesIn(kOneShots),
                         [](const ::testing::TestParamInfo<SOneShot>& info) {
                             return std::string(info.param.pszName);
                         });
