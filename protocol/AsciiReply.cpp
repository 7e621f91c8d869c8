/*
 * Strips a reply's lead character, and the module address after '!' or '?', then checks the shape
 * of a channel-code reply. When the shape fits, it hands back the reply's two hex digits in upper
 * case.
 */
#include "AsciiReply.h"

#include "AsciiCommand.h"

std::optional<std::string> AsciiReplyData(std::string_view reply, char lead,
                                          std::string_view address)
{
    std::string head(1, lead);
    // Other leads carry no address, so only the lead character itself is matched.
    if (lead == '!' || lead == '?') head += address;
    if (!reply.starts_with(head)) return std::nullopt;
    return std::string(reply.substr(head.size()));
}

std::optional<std::string> ChannelCodeOfReplyData(std::string_view data, int channel)
{
    std::string asked = "C" + std::to_string(channel) + "R";
    constexpr size_t kCodeLength = 2;
    if (data.size() != asked.size() + kCodeLength || !data.starts_with(asked)) return std::nullopt;
    std::string_view code = data.substr(asked.size());
    if (!IsHexDigit(code[0]) || !IsHexDigit(code[1])) return std::nullopt;
    // For channel 3, "C3R0a" gives "0A": the digits are re-encoded, so their case never reaches
    // the caller.
    return ByteToHexPair(HexPairAt(std::string(code), 0));
}

std::optional<std::string> ChannelCodeOfAsciiReply(std::string_view reply, std::string_view address,
                                                   int channel)
{
    std::optional<std::string> data = AsciiReplyData(reply, '!', address);
    if (!data) return std::nullopt;
    return ChannelCodeOfReplyData(*data, channel);
}
