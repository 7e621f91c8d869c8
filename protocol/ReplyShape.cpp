/*
 * Builds the reply shapes the dialogs await and matches a reply against one. Each builder starts
 * from Lead or Exactly and sets one more field. ReplyOfShape tries the shape's leads in order and
 * answers for the first lead whose data passes the length test and then fits.
 */
#include "ReplyShape.h"

#include "AsciiCommand.h"
#include "AsciiReply.h"

SReplyShape Lead(char lead)
{
    SReplyShape shape;
    // Any lead other than '>' or '?' becomes "!".
    shape.leads = lead == '>' ? ">" : lead == '?' ? "?" : "!";
    return shape;
}

SReplyShape Exactly(char lead, size_t length)
{
    SReplyShape shape = Lead(lead);
    shape.nLength = length;
    return shape;
}

SReplyShape Shaped(char lead, std::function<bool(const std::string&)> fits)
{
    SReplyShape shape = Lead(lead);
    shape.fits = std::move(fits);
    return shape;
}

SReplyShape Ack()
{
    return Exactly('!', 0);
}

SReplyShape Prompt()
{
    return Exactly('>', 0);
}

SReplyShape AckOrPrompt()
{
    SReplyShape shape = Ack();
    shape.leads = "!>";
    return shape;
}

SReplyShape AnyReply()
{
    SReplyShape shape;
    shape.leads = ">!?";
    return shape;
}

SReplyShape Refusal()
{
    return Exactly('?', 0);
}

SReplyShape MaskDigits()
{
    SReplyShape shape = Exactly('!', 2);
    // Reading data[0] and data[1] relies on ReplyOfShape checking the length of 2 before it calls
    // fits.
    shape.fits = [](const std::string& data) { return IsHexDigit(data[0]) && IsHexDigit(data[1]); };
    return shape;
}

SReplyShape Reading(char lead, size_t width, EReadingSign sign)
{
    SReplyShape shape = Exactly(lead, width);
    shape.fits = [sign](const std::string& data) { return IsValueOfSign(data, sign); };
    return shape;
}

SReplyShape Whole(char lead)
{
    SReplyShape shape = Lead(lead);
    shape.bWhole = true;
    return shape;
}

SReplyShape At(SReplyShape shape, const std::string& address)
{
    shape.address = address;
    return shape;
}

std::optional<std::string> ReplyOfShape(std::string_view reply, const SReplyShape& shape,
                                        std::string_view address)
{
    // A shape's own address, as At sets it, takes precedence over the one the module answers at.
    std::string_view at = shape.address ? std::string_view(*shape.address) : address;
    for (char lead : shape.leads) {
        std::optional<std::string> data = AsciiReplyData(reply, lead, at);
        if (!data) continue;
        if (shape.nLength != kAnyLength && data->size() != shape.nLength) continue;
        if (shape.fits && !shape.fits(*data)) continue;
        return shape.bWhole ? std::string(reply) : *data;
    }
    return std::nullopt;
}
