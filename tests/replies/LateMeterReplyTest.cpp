// A power meter that answers after the time-out: the ratio read's late reply ("!AA" and four hex
// digits) is dropped before the request after it goes out. It is never the acknowledgement of a
// Setting, nor of the outputs.
#include "EveryDialog.h"

#include "LateLine.h"
#include "ModuleDialogs.h"
#include "ModuleDlg.h"
#include "UiDriver.h"
#include "counter_power/CounterPowerIds.h"

#include <algorithm>

namespace {

class LateMeterReply : public CEveryDialogFixture {
protected:
    void SetUp() override
    {
        const std::vector<SDialogRow>& rows = EveryDialogRows();
        m_row = *std::find_if(rows.begin(), rows.end(),
                              [](const SDialogRow& row) { return row.name == "CM63508"; });
    }
    // Opens the dialog, makes the line late, clicks Read PT and lets that read go out.
    std::unique_ptr<CDialog> OpenWithPtReadOut()
    {
        std::unique_ptr<CDialog> dlg = Open(m_row);
        Tick(*dlg, 3);
        m_line.SetLate(true);
        ui::Click(*dlg, IDC_PM_READ_PT);
        Tick(*dlg); // sends "$013", whose reply comes with the next request
        return dlg;
    }

    CLateLine m_line;
    SDialogRow m_row;
};

TEST_F(LateMeterReply, ARatioReplyNeverConfirmsTheSetting)
{
    std::unique_ptr<CDialog> dlg = OpenWithPtReadOut();
    m_boxes.m_boxes.clear();
    ui::Click(*dlg, m_row.nSettingButton);
    Tick(*dlg, 3);
    EXPECT_FALSE(m_boxes.Texts().empty());
    for (const std::string& box : m_boxes.Texts()) EXPECT_NE(box, kConfigurationOk);
    if (dlg->IsRunning()) dlg->OnCancel();
}

// An output write after a ratio read whose "!AA" and ratio come late is not acknowledged by them:
// it stays pending, says nothing meanwhile, and goes out again once the meter answers. The read,
// late at each of its sends, is given up and says so.
TEST_F(LateMeterReply, ARatioReplyIsNoAcknowledgementOfTheOutputs)
{
    m_row.bus = "6539 1 9600 ascii";
    m_row.block[kModule] = "6539";
    std::unique_ptr<CDialog> dlg = Open(m_row);
    Tick(*dlg, 8); // the cycle up to its second @01S: the outputs as the meter reports them
    m_line.SetLate(true);
    Tick(*dlg, 2);
    ui::Click(*dlg, IDC_PM_READ_PT);
    ui::ClickAt(*dlg, ui::CentreOf(*dlg, IDC_PM_OUTPUT0));
    TakeRequests();
    // "$013" goes out, then "@01O1", both unanswered in time; the read goes out again.
    Tick(*dlg, 3);
    ASSERT_EQ(TakeRequests(), (std::vector<std::string>{"$013", "@01O1", "$013"}));
    Tick(*dlg);
    EXPECT_EQ(dlg->GetDlgItemText(IDC_PM_STATUS), "");
    m_line.SetLate(false);
    Tick(*dlg, 12);
    EXPECT_EQ(std::ranges::count(TakeRequests(), "@01O1"), 1) << "not heard: it goes out again";
    EXPECT_EQ(dlg->GetDlgItemText(IDC_PM_STATUS), "Read Error!");
    dlg->OnCancel();
}

} // namespace
