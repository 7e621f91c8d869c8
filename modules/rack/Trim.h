// The 4 mA and 20 mA trim dialogs of the 1359 slot module, one class with the two variants: the
// operator nudges the output with four step buttons while watching a meter, then saves the trim.
// A step goes out once per click: each send moves the output, so one not heard is not sent again.
// No button takes the keyboard focus, so that a stray Return presses none of them.
#pragma once

#include "RackDlg.h"
#include "SlotAo.h"

class CTrim : public CRackDlg {
public:
    // The steps of Command() and LastCommand().
    enum : int { kDown10 = 1, kDown1 = 2, kUp1 = 3, kUp10 = 4, kSave = 5 };

    explicit CTrim(const STrimVariant& variant);

    BOOL OnInitDialog() override;
    // Return carries out nothing: a step or a save goes only by a click on its button.
    void OnOK() override {}

    template <int step> void OnStep() { Choose(step); }

    std::string m_strChannel;

    DECLARE_MESSAGE_MAP()

private:
    void Choose(int step);
    bool ReadReply(int step) override;
    std::string StepRequest() override;

    const STrimVariant& m_variant;
};
