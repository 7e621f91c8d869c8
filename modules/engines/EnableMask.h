// The channel enable mask as a dialog keeps it: the boxes, the mask of the write in hand and the
// mask the module was last known to hold. Whether the module's mask is known at all, and what it
// reported, is the core's: a write is the module's reported mask with the operator's changes only.
// The dialog shows the boxes and sends the writes; this holds only the state.
#pragma once

#include "ModuleCodes.h"

#include <array>
#include <string>

class CEnableMask {
public:
    using Marks = std::array<bool, 8>;

    // start: the boxes, and the module's mask as far as the dialog takes it without a read.
    explicit CEnableMask(Marks start = {}) : m_bBoxes(start), m_bModule(start) {}

    // A click on channel k's box.
    void Toggle(int k) { m_bBoxes[static_cast<size_t>(k)] = !m_bBoxes[static_cast<size_t>(k)]; }
    // The write goes out: the mask the module reported, with the channels whose boxes the operator
    // changed as the boxes stand now.
    std::string Send(const Marks& reported)
    {
        for (size_t k = 0; k < m_bSent.size(); ++k)
            m_bSent[k] = reported[k] != (m_bBoxes[k] != m_bModule[k]);
        return ChannelMaskText(m_bSent);
    }
    // The module heard the write: its mask is the one sent.
    void Heard() { m_bModule = m_bSent; }
    // The module refused the write, or it was given up: the boxes show its mask again.
    void Refused() { m_bBoxes = m_bModule; }
    // The module's mask, as a read gave it: the marks of the first channels (the dialog's), the
    // others clear.
    void Read(const Marks& bits, int channels = 8)
    {
        for (size_t k = 0; k < bits.size(); ++k)
            m_bBoxes[k] = bits[k] && k < static_cast<size_t>(channels);
        m_bModule = m_bBoxes;
    }
    const Marks& Module() const { return m_bModule; }
    const Marks& Sent() const { return m_bSent; }

    Marks m_bBoxes{}; // bound to the boxes

private:
    Marks m_bSent{};
    Marks m_bModule{};
};
