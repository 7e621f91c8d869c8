// Replies that come after their request's time-out, timed on the program's clock as a real line
// times them: a late reply arrives lateness time-outs after its request went out. The link drops
// what arrived before a request goes out (its purge), and a reply that arrives within a request's
// time-out is what that request receives, whichever request it answers.
#pragma once

#include "Clock.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Half a time-out after the time-out.
inline constexpr double kLateness = 1.5;

// While it exists, the program's clock counts the pauses asked of it and does not take them: the
// exchange it holds is charged afterwards with the time the line really took.
class CHeldClock : public IClock {
public:
    CHeldClock() : m_outer(Clock()) { SetClock(this); }
    ~CHeldClock() override { SetClock(&m_outer); }
    CHeldClock(const CHeldClock&) = delete;
    CHeldClock& operator=(const CHeldClock&) = delete;

    DWORD TickCount() override { return m_outer.TickCount(); }
    void Pause(DWORD ms) override { m_dwHeld += ms; }
    std::tm LocalTime() override { return m_outer.LocalTime(); }
    DWORD Held() const { return m_dwHeld; }

private:
    IClock& m_outer;
    DWORD m_dwHeld = 0;
};

// The late replies on their way on one line, ASCII texts or Modbus frames.
template <class Reply> class CLateReplies {
public:
    // How long after its request a late reply starts to arrive, and how long its bytes take to
    // come, from the request's time-out.
    using Delay = std::function<DWORD(WORD timeoutMs)>;

    explicit CLateReplies(double lateness = kLateness)
        : CLateReplies(
              [lateness](WORD timeoutMs) { return static_cast<DWORD>(lateness * timeoutMs); })
    {
    }
    explicit CLateReplies(Delay delay, Delay spread = {})
        : m_delay(std::move(delay)), m_spread(std::move(spread))
    {
    }

    // One request on the line. exchange carries it to the modules and gives their reply (nothing:
    // none came), asking the clock for the time it takes; late says that this reply comes after
    // the time-out. Gives what arrives within the request's time-out (a late reply of an earlier
    // request, else its own reply when that is not late) with the clock at its arrival; nothing,
    // with the clock at the time-out, when nothing whole does. A reply whose first bytes came
    // before the request went out was cut by the link's purge: the request gets the rest. One
    // whose last bytes come after the time-out is cut there: the request gets nothing, and the
    // rest comes later.
    template <class Send> std::optional<Reply> Exchange(WORD timeoutMs, bool late, Send exchange)
    {
        DWORD sentAt = GetTickCount();
        std::optional<Reply> own;
        DWORD took = 0;
        {
            CHeldClock held;
            own = exchange();
            took = held.Held();
        }
        // What arrived before the request went out is dropped by the link's purge.
        Arrived(sentAt);
        if (own && late) {
            DWORD at = sentAt + m_delay(timeoutMs);
            m_pending.push_back({std::move(*own), at, at + (m_spread ? m_spread(timeoutMs) : 0)});
            own.reset();
        }
        auto first = std::ranges::min_element(m_pending, {}, &SPending::dwAt);
        if (first != m_pending.end() && first->dwAt - sentAt <= timeoutMs) {
            if (first->dwEnd - sentAt > timeoutMs) {
                Sleep(timeoutMs);
                Arrived(sentAt + timeoutMs);
                return std::nullopt;
            }
            Sleep(first->dwEnd - sentAt);
            Reply reply = std::move(first->reply);
            m_pending.erase(first);
            return reply;
        }
        Sleep(own ? took : std::max<DWORD>(took, timeoutMs));
        return own;
    }
    // No late reply is on its way any more.
    void Clear() { m_pending.clear(); }
    // What has arrived by now, read off the line and dropped (the link's Drop_Input_*): the
    // number of replies whose bytes came.
    DWORD Drop() { return Arrived(GetTickCount()); }

private:
    struct SPending {
        Reply reply;
        DWORD dwAt;  // when its first byte arrives
        DWORD dwEnd; // and its last
    };
    // Drops what arrived by now: a reply whole, or the part of one still coming, whose rest then
    // comes from now on. The number of replies of which something arrived.
    DWORD Arrived(DWORD now)
    {
        DWORD arrived = 0;
        std::erase_if(m_pending, [now, &arrived](SPending& p) {
            if (p.dwAt > now) return false;
            ++arrived;
            if (p.dwEnd <= now) return true;
            size_t rest = p.reply.size() * (p.dwEnd - now) / (p.dwEnd - p.dwAt);
            p.reply = Reply(p.reply.end() - static_cast<long>(rest), p.reply.end());
            p.dwAt = now;
            return p.reply.empty();
        });
        return arrived;
    }

    Delay m_delay;
    Delay m_spread;
    std::vector<SPending> m_pending;
};

// What a request received, handed to the program as the links hand it: the reply (empty when none
// came) and the link's result, 0 for a reply.
inline WORD HandAsciiReply(const std::optional<std::string>& text, char* reply, WORD* length)
{
    std::string got = text.value_or("");
    std::memcpy(reply, got.c_str(), got.size() + 1);
    if (length) *length = static_cast<WORD>(got.size());
    return text ? 0 : 1;
}
// The same over Modbus RTU: the frame and a zero byte after it, and 1 for a reply.
inline int HandRtuReply(const std::optional<std::vector<BYTE>>& bytes, BYTE* reply, WORD* length)
{
    std::vector<BYTE> got = bytes.value_or(std::vector<BYTE>{});
    std::ranges::copy(got, reply);
    reply[got.size()] = 0;
    *length = static_cast<WORD>(got.size());
    return bytes ? 1 : 0;
}
