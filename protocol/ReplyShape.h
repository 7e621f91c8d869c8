// The shape of the ASCII reply a request awaits, as the module dialogs read replies: its lead,
// the address for "!" and "?", and what its data must be. One reader in the dialogs' core reads
// every reply by one of these.
#pragma once

#include "AsciiReply.h"
#include "ReadingFields.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

inline constexpr size_t kAnyLength = std::string::npos;

struct SReplyShape {
    // The leads it may open with: "!" and the address, ">" or "?" and the address; "!>" takes
    // either of the first two.
    std::string_view leads = "!";
    // Exactly this many characters of data after the head (kAnyLength: any number).
    size_t nLength = kAnyLength;
    // A further test of the data; none: any data of the length.
    std::function<bool(const std::string&)> fits;
    // The address "!" and "?" replies carry; none: the one the module answers at.
    std::optional<std::string> address;
    // The reader gives the whole reply (lead, address and data) rather than its data.
    bool bWhole = false;
};

// A reply with this lead, whatever data it carries.
SReplyShape Lead(char lead);
// A reply with this lead and exactly length characters of data.
SReplyShape Exactly(char lead, size_t length);
// A reply with this lead whose data passes fits.
SReplyShape Shaped(char lead, std::function<bool(const std::string&)> fits);
// "!" and the address, nothing more: the acknowledgement of most writes.
SReplyShape Ack();
// ">" alone: a slot module's acknowledgement.
SReplyShape Prompt();
// "!" and the address, or ">", nothing more: the acknowledgement of a write whose reply the
// module's documentation does not fix.
SReplyShape AckOrPrompt();
// The module's own reply to whatever request: ">" and data, or "!" or "?" and the address.
SReplyShape AnyReply();
// "?" and the address: the module's refusal.
SReplyShape Refusal();
// "!" and the address, then an enable mask's two upper-case hex digits, nothing more.
SReplyShape MaskDigits();
// A value reply: width characters after the lead, of the sign rule.
SReplyShape Reading(char lead, size_t width, EReadingSign sign);
// The whole reply (lead, address and data) when it has this lead.
SReplyShape Whole(char lead);
// The same shape with another address for its "!" or "?".
SReplyShape At(SReplyShape shape, const std::string& address);

// Where reply (without checksum digits) has the shape, for a module answering at address: its
// data, or the whole reply where the shape asks for it; nothing for any other reply.
std::optional<std::string> ReplyOfShape(std::string_view reply, const SReplyShape& shape,
                                        std::string_view address);
