// The two digital outputs a lamp click writes (the counter's and the 6539 meter's): the outputs the
// operator switched by their lamps, the others as the module reports them when the write goes out.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

class CAskedOutputs {
public:
    // Output k is to show the other state than it shows now.
    void Switch(size_t k, bool shown) { m_asked[k] = !shown; }
    void Clear() { m_asked = {}; }
    // The outputs as reported, with those the operator switched.
    std::array<bool, 2> Over(const std::array<bool, 2>& reported) const
    {
        return {m_asked[0].value_or(reported[0]), m_asked[1].value_or(reported[1])};
    }

private:
    std::array<std::optional<bool>, 2> m_asked;
};
