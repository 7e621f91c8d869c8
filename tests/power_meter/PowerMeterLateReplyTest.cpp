// Both power-meter dialogs against a meter whose every reply comes after its request's time-out,
// 1.2 to 2.9 time-outs late, from the opening on (whose first request has the shorter time-out)
// or once every group has shown: groups B, C and D read as many registers, so a late reply taken
// by the next request would show one group's values in another's boxes. No box ever shows another
// group's value: each shows its own, or nothing once the meter has missed its group three times;
// once the replies come in time again, every box shows its own value.
#include "ModuleFixture.h"
#include "counter_power/CounterPowerIds.h"
#include "counter_power/M63508.h"
#include "counter_power/M6530rtu.h"
#include "counter_power/PowerMeterReadings.h"

#include "LateLine.h"
#include "Resource.h"
#include "WriteFaults.h"

#include <memory>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

struct SMeterCase {
    const char* what;
    bool bRtu;
    const char* model;
};

const SMeterCase kMeters[] = {
    {"ASCII 6530", false, "6530"},
    {"ASCII 4539", false, "4539"},
    {"RTU 6530", true, "6530"},
    {"RTU 6539", true, "6539"},
};

const double kLatenesses[] = {1.2, 1.5, 1.9, 2.0, 2.1, 2.5, 2.9};
const size_t kLamps = 3;

class PowerMeterLateReplies : public CModuleFixture {
protected:
    // The case's dialog on a meter of its own at address 01.
    std::unique_ptr<CDialog> Open(CSimBus& bus, const SMeterCase& c)
    {
        bus.Add(c.model[0] == '4' ? "6539" : c.model, 1, 9600,
                c.bRtu ? ESimProtocol::Rtu : ESimProtocol::Ascii);
        m_link.Attach(1, bus);
        std::unique_ptr<CDialog> dlg;
        if (c.bRtu) {
            m_frame.m_strPowerMeterParams = {c.model, "01", "9600", "", "", ""};
            dlg = std::make_unique<CM6530rtu>();
            dlg->Create(IDD_M6530RTU);
        } else {
            m_frame.m_strPowerMeterParams = {"01", "06", "0", "01", "0", c.model};
            dlg = std::make_unique<CM63508>();
            dlg->Create(IDD_M63508);
        }
        return dlg;
    }
    // Every reading box, group by group, then the input and output lamps (R, W or G).
    static Texts Shown(CDialog& dlg)
    {
        Texts texts;
        for (const SPmGroup& group : kPmGroups) {
            for (const SPmField& field : group.fields)
                texts.push_back(dlg.GetDlgItemText(field.nBox));
        }
        for (int lamp : {IDC_PM_INPUT, IDC_PM_OUTPUT1, IDC_PM_OUTPUT0})
            texts.push_back(LampShown(dlg, lamp)());
        return texts;
    }
    // What the case's dialog shows of a meter that answers in time.
    Texts OwnValues(const SMeterCase& c)
    {
        CSimBus bus;
        std::unique_ptr<CDialog> dlg = Open(bus, c);
        Tick(*dlg, 16);
        Texts own = Shown(*dlg);
        dlg->OnCancel();
        return own;
    }
};

// What a box shows nothing of yet: an empty box, a grey lamp (a disabled one keeps its icon).
bool Unknown(const std::string& shown)
{
    return shown.empty() || shown == "G";
}

} // namespace

TEST_F(PowerMeterLateReplies, NoBoxShowsAnotherGroupsValue)
{
    for (const SMeterCase& c : kMeters) {
        Texts own = OwnValues(c);
        for (double lateness : kLatenesses) {
            for (bool fromOpening : {true, false}) {
                SCOPED_TRACE(std::string(c.what) + " " + std::to_string(lateness) +
                             (fromOpening ? " from the opening" : " once shown"));
                CSimBus bus;
                CLateLine line(lateness);
                if (fromOpening) line.SetLate(true);
                std::unique_ptr<CDialog> dlg = Open(bus, c);
                if (!fromOpening) {
                    Tick(*dlg, 16);
                    ASSERT_EQ(Shown(*dlg), own);
                    line.SetLate(true);
                }
                for (int i = 0; i < 30; ++i) {
                    Tick(*dlg);
                    Texts shown = Shown(*dlg);
                    for (size_t k = 0; k < shown.size(); ++k) {
                        if (!Unknown(shown[k])) {
                            EXPECT_EQ(shown[k], own[k]) << "tick " << i << " box " << k;
                        }
                    }
                }
                // Every read missed three times in a row shows nothing: the boxes are empty and
                // the 6539's lamps grey (the lamps of the others are disabled, as they were).
                Texts shown = Shown(*dlg);
                bool lamps = !c.bRtu && c.model[0] == '4';
                for (size_t k = 0; k < shown.size(); ++k) {
                    if (k < shown.size() - kLamps || lamps) {
                        EXPECT_TRUE(Unknown(shown[k])) << "box " << k;
                    } else {
                        EXPECT_EQ(shown[k], own[k]) << "lamp " << k;
                    }
                }
                line.SetLate(false);
                Tick(*dlg, 16);
                EXPECT_EQ(Shown(*dlg), own) << "every group comes back";
                dlg->OnCancel();
            }
        }
    }
}
