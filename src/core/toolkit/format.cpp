/*
 * Formats text in the manner of printf from arguments that know their own type. VFormat walks the
 * format once, parses flags, width, precision and length, and takes arguments in order as they are
 * needed. Numbers are widened and printed by snprintf through Append with a rebuilt conversion,
 * while texts go through AppendPadded. The As methods convert an argument when its type differs
 * from what the conversion asks for. Text arguments are held as views, so their strings must live
 * until formatting is done.
 */
#include "core/toolkit/format.h"

#include <algorithm>
#include <cstdio>

// Texts and pointers give 0, which is why VFormat checks for a text before asking for a number. A
// real loses its fraction towards zero.
long long FormatArg::AsSigned() const
{
    switch (m_kind) {
    case Kind::Signed:
        return m_signed;
    case Kind::Unsigned:
        return static_cast<long long>(m_unsigned);
    case Kind::Real:
        return static_cast<long long>(m_real);
    default:
        return 0;
    }
}

unsigned long long FormatArg::AsUnsigned() const
{
    switch (m_kind) {
    case Kind::Unsigned:
        return m_unsigned;
    case Kind::Signed:
        // A negative int shown with %u or %x reads as its own width's bit pattern, as in C.
        if (m_size < sizeof(unsigned long long))
            return static_cast<unsigned long long>(m_signed) & ((1ULL << (8 * m_size)) - 1);
        // A full-width value needs no mask, and shifting by 64 bits to build one would be
        // undefined.
        return static_cast<unsigned long long>(m_signed);
    case Kind::Real:
        // The step through long long matters for negative reals: converting them straight to an
        // unsigned type is undefined.
        return static_cast<unsigned long long>(static_cast<long long>(m_real));
    case Kind::Pointer:
        return reinterpret_cast<std::uintptr_t>(m_pointer);
    default:
        return 0;
    }
}

double FormatArg::AsReal() const
{
    switch (m_kind) {
    case Kind::Real:
        return m_real;
    case Kind::Signed:
        return static_cast<double>(m_signed);
    case Kind::Unsigned:
        return static_cast<double>(m_unsigned);
    default:
        return 0.0;
    }
}

std::string FormatArg::AsText() const
{
    switch (m_kind) {
    case Kind::Text:
        return std::string(m_text);
    case Kind::Signed:
        return std::to_string(m_signed);
    case Kind::Unsigned:
        return std::to_string(m_unsigned);
    case Kind::Real:
        return std::to_string(m_real);
    case Kind::Pointer: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%p", m_pointer);
        return buf;
    }
    }
    return {};
}

namespace {

// snprintf measured first, so no length is ever too short.
template <class T> void Append(std::string& out, const std::string& spec, T value)
{
    int n = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (n <= 0)
        return;
    std::size_t at = out.size();
    // snprintf also writes a terminating zero, so one extra byte is reserved and cut off
    // afterwards. Appending 42 to "ab" grows the string to 5 bytes, then shrinks it to 4.
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::snprintf(out.data() + at, static_cast<std::size_t>(n) + 1, spec.c_str(), value);
    out.resize(at + static_cast<std::size_t>(n));
}

// A negative precision means no cut, and a width of 0 or less means no padding. "abc" with width 5
// and precision 2 becomes three spaces and "ab". Lengths count bytes, not characters.
void AppendPadded(std::string& out, std::string text, int width, int precision, bool left)
{
    if (precision >= 0 && static_cast<std::size_t>(precision) < text.size())
        text.resize(static_cast<std::size_t>(precision));
    std::size_t pad = width > 0 && static_cast<std::size_t>(width) > text.size()
                          ? static_cast<std::size_t>(width) - text.size()
                          : 0;
    if (!left)
        out.append(pad, ' ');
    out += text;
    if (left)
        out.append(pad, ' ');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Widths and precisions beyond this are taken as a mistake, not as a request for gigabytes.
constexpr int kMaxField = 4096;

} // namespace

std::string VFormat(std::string_view format, std::span<const FormatArg> args)
{
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t next = 0;
    // Returns null once the arguments run out, without moving on. A star for width or precision
    // uses up an argument before the value itself does.
    auto take = [&]() -> const FormatArg* { return next < args.size() ? &args[next++] : nullptr; };

    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i >= format.size()) {
            out += '%';
            break;
        }
        if (format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Position of the percent sign, kept so that an incomplete or unknown conversion can be
        // copied out as written.
        std::size_t start = i - 1;
        std::string flags;
        // A leading zero is taken here as a flag, so "%05d" has flag 0 and width 5.
        while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos)
            flags += format[i++];
        int width = -1;
        if (i < format.size() && format[i] == '*') {
            ++i;
            const FormatArg* a = take();
            width = a ? static_cast<int>(a->AsSigned()) : 0;
            // As in C, a negative width from an argument means left alignment: -8 acts like "-8"
            // written in the format.
            if (width < 0) {
                flags += '-';
                width = -width;
            }
        } else if (i < format.size() && IsDigit(format[i])) {
            width = 0;
            // Capping on each digit keeps the product small, so a long run of digits cannot
            // overflow.
            while (i < format.size() && IsDigit(format[i]))
                width = std::min(kMaxField, width * 10 + (format[i++] - '0'));
        }
        int precision = -1;
        if (i < format.size() && format[i] == '.') {
            ++i;
            // A point without digits means precision 0, as in C. A negative precision from an
            // argument is left out of the rebuilt conversion, as if none had been given.
            precision = 0;
            if (i < format.size() && format[i] == '*') {
                ++i;
                const FormatArg* a = take();
                precision = a ? static_cast<int>(a->AsSigned()) : 0;
            } else {
                while (i < format.size() && IsDigit(format[i]))
                    precision = std::min(kMaxField, precision * 10 + (format[i++] - '0'));
            }
        }
        // Values taken from arguments bypass the capped digit loops, so the limit is applied to
        // them here.
        width = std::min(width, kMaxField);
        precision = std::min(precision, kMaxField);
        std::string length;
        while (i < format.size() && std::string_view("hlLqjzt").find(format[i]) != std::string_view::npos)
            length += format[i++];
        if (i >= format.size()) {
            out.append(format.substr(start));
            break;
        }
        char conv = format[i++];

        // The length letters are left out on purpose. Integers are passed as 64-bit values and get
        // "ll" below, and reals are passed as double, so snprintf reads exactly the type it is
        // given whatever the format said.
        std::string spec = "%" + flags;
        if (width >= 0)
            spec += std::to_string(width);
        if (precision >= 0)
            spec += "." + std::to_string(precision);

        const FormatArg* a = nullptr;
        switch (conv) {
        case 'd':
        case 'i':
            // With no argument left, the conversion prints nothing, not even its padding.
            if ((a = take()) == nullptr)
                break;
            if (a->kind() == FormatArg::Kind::Text) {
                AppendPadded(out, a->AsText(), width, -1, flags.find('-') != std::string::npos);
            } else {
                long long v = a->AsSigned();
                // Only the short lengths change the value, by cutting it to their width: 70000
                // with "%hd" prints 4464.
                if (length == "h")
                    v = static_cast<short>(v);
                else if (length == "hh")
                    v = static_cast<signed char>(v);
                Append(out, spec + "lld", v);
            }
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            if ((a = take()) == nullptr)
                break;
            if (a->kind() == FormatArg::Kind::Text) {
                AppendPadded(out, a->AsText(), width, -1, flags.find('-') != std::string::npos);
            } else {
                // An int of -1 arrives as ffffffff in hexadecimal, and "%hhx" cuts that to ff.
                unsigned long long v = a->AsUnsigned();
                if (length == "h")
                    v = static_cast<unsigned short>(v);
                else if (length == "hh")
                    v = static_cast<unsigned char>(v);
                Append(out, spec + "ll" + conv, v);
            }
            break;
        case 'c':
            if ((a = take()) == nullptr)
                break;
            if (a->kind() == FormatArg::Kind::Text) {
                // An empty text gives an empty piece here, so just the padding is written.
                std::string t = a->AsText();
                AppendPadded(out, t.substr(0, 1), width, -1, flags.find('-') != std::string::npos);
            } else {
                // A value of 0 adds a real zero byte to the result, because Append goes by the
                // measured length.
                Append(out, spec + "c", static_cast<int>(static_cast<unsigned char>(a->AsSigned())));
            }
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if ((a = take()) == nullptr)
                break;
            if (a->kind() == FormatArg::Kind::Text)
                AppendPadded(out, a->AsText(), width, -1, flags.find('-') != std::string::npos);
            else
                Append(out, spec + conv, a->AsReal());
            break;
        case 's':
            if ((a = take()) == nullptr)
                break;
            AppendPadded(out, a->AsText(), width, precision, flags.find('-') != std::string::npos);
            break;
        case 'p':
            if ((a = take()) == nullptr)
                break;
            // An argument that is not a pointer prints as a null pointer.
            Append(out, spec + "p", a->AsPointer());
            break;
        default:
            // Not a conversion: keep the text as written.
            out.append(format.substr(start, i - start));
            break;
        }
    }
    return out;
}

// The inserted text is not scanned again, so a "%1" inside arg stays. There is no escape either:
// "%10" becomes arg followed by 0, and "%%1" becomes a percent sign followed by arg.
std::string SubstituteArg1(std::string_view text, std::string_view arg)
{
    std::string out;
    out.reserve(text.size() + arg.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '1') {
            out += arg;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
