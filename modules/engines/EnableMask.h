// The channel enable mask as a dialog keeps it: the boxes, the mask of the write in hand, the mask
// the module was last known to hold, and whether that mask is known at all. A write is built only
// from a known mask: what the module never reported is never written. The dialog shows the boxes
// and sends the writes; this holds only the state.
#pragma once

#include "ModuleCodes.h"

#include <array>
#include <string>

class CEnableMask {
public:
    using Marks = std::array<bool, 8>;

    // start: the boxes, and the module's mask as far as the dialog takes it without a read.
    explicit CEnableMask(Marks start = {}) : m_bBoxes(start), m_bModule(start) {}

    // A click on channel k's box: false, the box unchanged, while the module's mask is not known
    // (a write would change channels nobody touched).
    bool Toggle(int k)
    {
        if (!m_bKnown) return false;
        m_bBoxes[static_cast<size_t>(k)] = !m_bBoxes[static_cast<size_t>(k)];
        return true;
    }
    // The write goes out with the boxes as they stand: the module's mask and the clicks since.
    std::string Send()
    {
        m_bSent = m_bBoxes;
        return ChannelMaskText(m_bSent);
    }
    // The module heard the write: its mask is the one sent.
    void Heard() { m_bModule = m_bSent; }
    // The module refused the write, or it was given up: the boxes show its mask again.
    void Refused() { m_bBoxes = m_bModule; }
    // The module's mask is to be read: it is not known until a read of it is answered.
    void Await() { m_bKnown = false; }
    // The module's mask, as a read gave it: the marks of the first channels (the dialog's), the
    // others clear.
    void Read(const Marks& bits, int channels = 8)
    {
        for (size_t k = 0; k < bits.size(); ++k)
            m_bBoxes[k] = bits[k] && k < static_cast<size_t>(channels);
        m_bModule = m_bBoxes;
        m_bKnown = true;
    }
    // The module refused the read: it reports no mask, and the boxes as they stand are the
    // operator's to write.
    void ReadRefused()
    {
        m_bModule = m_bBoxes;
        m_bKnown = true;
    }
    bool Known() const { return m_bKnown; }
    const Marks& Module() const { return m_bModule; }

    Marks m_bBoxes{}; // bound to the boxes

private:
    Marks m_bSent{};
    Marks m_bModule{};
    bool m_bKnown = true;
};
