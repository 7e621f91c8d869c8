// The single-channel analog-input module with one digital input and two digital outputs, over
// Modbus RTU: the value scaled by the module's input range, three lamps, the four Modbus
// references with their raw values, output switching by clicks on the output lamps, and the
// switch of the module to ASCII. It writes nothing back to the result list.
#pragma once

#include "AnalogInputIds.h"
#include "Lamps.h"
#include "ModuleDlg.h"

#include <array>

class C6385pModbus : public CModuleDlg {
public:
    explicit C6385pModbus(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PollStep() override;
    // Every way of closing ends here (the Cancel button, Esc, the close box, the switch to ASCII).
    // A plain left click on an output lamp switches that output.
    void OnLButtonDown(UINT nFlags, CPoint point) override;

    void OnAsciiBox();
    void OnUpdata();
    void OnRefresh();

    // The engineering value of the input register by the row of the range list; nothing when the
    // list shows no range.
    std::optional<float> RawToEngineering(int raw, int row) const;

    int m_nPollPhase = 0; // the next request of the poll cycle: 0 value, 1 input, 2 outputs
    // The switch state of DIO0 and DIO1 as the lamps show it: as the module reported it (off while
    // not known), or as the operator's click asked while its write is pending.
    std::array<bool, 2> m_bOutputOn{};
    bool m_bAscii = false; // the box "ASCII" arms "&Updata"
    std::string m_strRespond;

    DECLARE_MESSAGE_MAP()

private:
    // The dialog's steps. Command(): kCmdWriteCoil0 + output, each output's coil is written on
    // its own; kCmdReadRange, the range read (also its name for ReadAnswer). LastCommand(): whose
    // reply the next step checks (a coil write or a read of the cycle: its command).
    enum : int {
        kCmdStart = -1,
        kCmdPoll = 0,
        kCmdToAscii = 3,
        kCmdReadRange = 5,
        kCmdReadValue = 6, // the cycle's reads, in its order
        kCmdReadInput = 7,
        kCmdReadOutputs = 8,
        kCmdWriteCoil0 = 10,
        kNothing = 0,
        kSwitched = 3,
        kRangeAwaited = 4,
    };

    static bool IsCoilWrite(int command)
    {
        return command == kCmdWriteCoil0 || command == kCmdWriteCoil0 + 1;
    }
    void CheckReply();
    void ReadCoilWrite(int output);
    // The low nibble of the byte of coils a read reported; nothing while it is not known.
    std::optional<int> ReportedCoils(int nRead) const;
    // The input register as the module last reported it.
    std::optional<int> RawValue() const;
    // The lamps, the references and the value as the module last reported them.
    void ShowPolled();
    void ShowReferences();

    // The state each output's last write went out with.
    std::array<bool, 2> m_bOutputSent{};
    CLamps m_outputLamps; // DIO0, DIO1
    CLamps m_inputLamp;
};
