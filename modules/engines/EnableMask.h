// The channel enable boxes' marks: the module's mask as its read reported it, with the operator's
// clicks, or the boxes' unread look while the module's mask is not known; and the mask of the write
// in hand. What the module reported is the core's alone: a write is the module's reported mask with
// the dialog's channels as the operator left their boxes. The dialog shows the boxes and sends the
// writes; this holds only the marks.
#pragma once

#include "ModuleCodes.h"

#include <array>
#include <optional>
#include <string>

class CEnableMask {
public:
    using Marks = std::array<bool, 8>;

    // unread: the boxes while the module's mask is not known; channels: the dialog's boxes, CH0 on.
    explicit CEnableMask(Marks unread = {}, int channels = 8)
        : m_bBoxes(unread), m_bUnread(unread), m_nChannels(channels)
    {
    }

    // A click on channel k's box.
    void Toggle(int k) { m_bBoxes[static_cast<size_t>(k)] = !m_bBoxes[static_cast<size_t>(k)]; }
    // The write goes out: the mask the module reported, with the dialog's channels as their boxes
    // stand now (the boxes showed the reported mask, so only the clicked ones differ).
    std::string Send(const Marks& reported)
    {
        for (size_t k = 0; k < m_bSent.size(); ++k)
            m_bSent[k] = Mine(k) ? m_bBoxes[k] : reported[k];
        return ChannelMaskText(m_bSent);
    }
    // The boxes show the module's mask (the dialog's channels; the others stay clear), or their
    // unread look while it is not known.
    void Show(const std::optional<Marks>& module)
    {
        if (!module) {
            m_bBoxes = m_bUnread;
            return;
        }
        for (size_t k = 0; k < m_bBoxes.size(); ++k) m_bBoxes[k] = (*module)[k] && Mine(k);
    }
    const Marks& Sent() const { return m_bSent; }

    Marks m_bBoxes{}; // bound to the boxes

private:
    bool Mine(size_t k) const { return k < static_cast<size_t>(m_nChannels); }

    Marks m_bUnread{};
    int m_nChannels;
    Marks m_bSent{};
};
